// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up as the outside sees it: the caption, the bus trace from detection to the first step's
// triggers, the printed state, and the timer ticks that only "wait" and "tick" deliver.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "e2e_support.h"

namespace sidpanel::e2e {
namespace {

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
  }
  Sandbox box;
  StartUp expected = ExpectedStartUp();
};

TEST_F(StartUpTest, TraceRunsFromDetectionToTheFirstStepsTriggers) {
  const Outcome run = box.Headless("");
  ASSERT_EQ(run.status, 0) << run.err;
  // The end of the input silences the chip.
  ASSERT_NE(expected.preset1[24], 0);
  EXPECT_EQ(run.trace, Concat({expected.trace, RegisterWriteLines(24, 0)}));

  // The same, as the board sees it.
  EXPECT_EQ(
      DecodeBoard(run.trace),
      Concat({{"sleep 100", "sleep 400", "latch 3 = 0x80", "reset on", "sleep 100", "reset off",
               "sleep 100"},
              Regs(expected.preset1),
              Regs(expected.preset1),
              {Reg(4, expected.preset1[4] | 1), Reg(18, expected.preset1[18] | 1), Reg(24, 0)}}));

  // The shipped step 0 triggers voices 1 and 3, and preset 1 has the sawtooth of voice 1: its
  // trigger write is the protocol's worked example, value 0x21 to register 4, line for line.
  ASSERT_EQ(expected.preset1[4], 0x20);
  const std::vector<std::string> workedExample = {
      "out 0x37a 0x0f", "out 0x378 0x21", "out 0x37a 0x0b", "out 0x37a 0x0f",
      "out 0x37a 0x0e", "out 0x378 0xe4", "out 0x37a 0x0a", "out 0x37a 0x0e",
      "out 0x37a 0x0e", "out 0x378 0x84", "out 0x37a 0x0a", "out 0x37a 0x0e",
      "out 0x37a 0x0e", "out 0x378 0xe4", "out 0x37a 0x0a", "out 0x37a 0x0e"};
  const std::size_t triggersAt = 24 + 22 + 2 * 512;
  ASSERT_EQ(run.trace.size(), triggersAt + 3 * 16);
  EXPECT_EQ(
      std::vector<std::string>(run.trace.begin() + triggersAt, run.trace.begin() + triggersAt + 16),
      workedExample);
}

TEST_F(StartUpTest, PrintsTheStateStartUpLeaves) {
  const Outcome run = box.Headless("get Main\nstate\nreg\nsent\nstore 0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // Step 0's registers in the store are preset 1's (without the gates its triggers then opened),
  // whatever the sequence file held there; its other rows are the file's.
  std::vector<int> step0 = Column(expected.sequence, 0);
  ASSERT_NE(std::vector<int>(step0.begin(), step0.begin() + 32), expected.preset1);
  std::copy(expected.preset1.begin(), expected.preset1.end(), step0.begin());
  const auto& g = expected.countdown;
  EXPECT_EQ(run.OutLines(),
            (std::vector<std::string>{
                "Ermittle Prarallelports auf diesem Rechner...",
                "SelectedStep=0 LoadedStep=0 CurrentPreset=1 BasePort=0x378 GateCountdown=" +
                    std::to_string(g[0]) + "," + std::to_string(g[1]) + "," + std::to_string(g[2]) +
                    " LfoCounter=0 LfoPulse=0",
                Join(expected.image), Join(expected.image), Join(step0)}));
  EXPECT_EQ(g, (std::vector<int>{2, 0, 4}));
}

TEST_F(StartUpTest, ControlPropertiesPrintInTheirDocumentedForms) {
  const Outcome run = box.Headless(
      "get cLPT1\nget cLPT1.Enabled\nget cLPT2\nget cLPT2.Enabled\nget cLPT2.Caption\n"
      "get cLPT3.Enabled\nget cLPT3.Caption\nget cLPT1.Caption\n"
      "get SQQ_Led(0)\nget SQQ_Led(1).FillColor\nget LFO1S.FillColor\n"
      "get kTest.Enabled\nget kEnde.Caption\nget PS1\nget PS2\nget tMax\nget tMin.Text\n"
      "get cLFO1on\nget sVolume\nget VCO1_A\nget F00(5).Caption\nget fParallelPorts\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = run.OutLines();
  ASSERT_EQ(lines.size(), 22u) << run.out;
  const std::vector<std::string> fixed = {"1", "1", "0", "0", "LPT2:", "0", "LPT3:"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), fixed);
  // The found port's caption is its name, one space and a capability text that is never empty.
  EXPECT_EQ(lines[7].rfind("LPT1: ", 0), 0u) << lines[7];
  EXPECT_GT(lines[7].size(), std::string("LPT1: ").size());
  // Preset 1's volume nibble and voice 1's attack (inverted: a nibble of 15 - value).
  const int volume = expected.preset1[24] & 0x0f, attack = 15 - (expected.preset1[5] >> 4);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()),
            (std::vector<std::string>{"0,255,0", "0,0,0", "0,0,0", "0", "Ende", "1", "0", "15", "0",
                                      "1", std::to_string(volume), std::to_string(attack), "Step 5",
                                      "Verfügbare Parallelports auf diesem PC"}));
}

// With no port, detection finds nothing: every probe fails, the buttons stay disabled with their
// plain captions, and the board operations write nothing (no access to I/O addresses 0 and 2);
// only their waits remain. This runs in every build.
TEST(NoPortTest, DetectionFindsNothingAndTheBusWritesNothing) {
  Sandbox box;
  const Outcome run = box.Headless(
      "state\nget cLPT1.Enabled\nget cLPT1.Caption\nget cLPT3.Caption\nset sVolume 5\nreg\n",
      "none");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.trace, (std::vector<std::string>{
                           "out 0x3be 0x00", "out 0x3bc 0xff", "in 0x3bc 0xff", "out 0x3bc 0x00",
                           "in 0x3bc 0xff", "out 0x27a 0x00", "out 0x278 0xff", "in 0x278 0xff",
                           "out 0x278 0x00", "in 0x278 0xff", "out 0x37a 0x00", "out 0x378 0xff",
                           "in 0x378 0xff", "out 0x378 0x00", "in 0x378 0xff", "sleep 100",
                           "sleep 400", "sleep 100", "sleep 100"}));
  const auto lines = run.OutLines();
  ASSERT_EQ(lines.size(), 5u) << run.out;
  EXPECT_EQ(lines[0].substr(0, lines[0].find(" GateCountdown")),
            "SelectedStep=0 LoadedStep=0 CurrentPreset=1 BasePort=0x000");
  EXPECT_EQ(lines[1], "0");
  EXPECT_EQ(lines[2], "LPT1:");
  EXPECT_EQ(lines[3], "LPT3:");
  // The image still follows the panel.
  std::vector<int> image = ExpectedStartUp().image;
  image[24] = (image[24] & 0xf0) | 5;
  EXPECT_EQ(lines[4], Join(image));
}

// Ticks come only from "wait" and "tick", every 5 ms of script time while the timer runs, and the
// board's waits in start-up and "Init" deliver none. The LFO's state shows each tick.
TEST(TickTest, OnlyWaitAndTickDeliverTicks) {
  Sandbox box;
  const StartUp s = ExpectedStartUp();
  ASSERT_EQ(s.countdown, (std::vector<int>{2, 0, 4}));
  struct Step {
    const char* command;
    const char* state;  // GateCountdown, LfoCounter and LfoPulse after the command
  };
  // Rate 10 and width 2 (the window's start values); the first tick ends the pulse the window
  // starts in.
  const Step steps[] = {
      {"tick", "GateCountdown=1,0,3 LfoCounter=0 LfoPulse=-1"},
      {"tick 1", "GateCountdown=0,0,2 LfoCounter=1 LfoPulse=-1"},
      {"wait 12", "GateCountdown=0,0,0 LfoCounter=3 LfoPulse=-1"},  // ticks at 15 and 20 ms
      {"wait 3", "GateCountdown=0,0,0 LfoCounter=4 LfoPulse=-1"},   // the 25 ms tick
      {"wait 4", "GateCountdown=0,0,0 LfoCounter=4 LfoPulse=-1"},
      {"click kInit", "GateCountdown=0,0,0 LfoCounter=4 LfoPulse=-1"},  // 700 ms of board waits
      {"tick 0", "GateCountdown=0,0,0 LfoCounter=4 LfoPulse=-1"},
      {"set cLFO1on 0", "GateCountdown=0,0,0 LfoCounter=4 LfoPulse=-1"},
      {"tick 100", "GateCountdown=0,0,0 LfoCounter=4 LfoPulse=-1"},
      {"set cLFO1on 1", "GateCountdown=0,0,0 LfoCounter=4 LfoPulse=-1"},
      {"wait 4", "GateCountdown=0,0,0 LfoCounter=4 LfoPulse=-1"},  // the timer counts from "on"
      {"wait 1", "GateCountdown=0,0,0 LfoCounter=5 LfoPulse=-1"},
      {"tick 4", "GateCountdown=0,0,0 LfoCounter=9 LfoPulse=-1"},
      {"tick", "GateCountdown=0,0,0 LfoCounter=10 LfoPulse=2"},  // the pulse starts
  };
  std::string script;
  for (const Step& step : steps) script += std::string(step.command) + "\nstate\n";
  script += "get LFO1S\n";
  const Outcome run = box.Headless(script, "none");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = run.OutLines();
  ASSERT_EQ(lines.size(), std::size(steps) + 1) << run.out;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const std::string& line = lines[i];
    EXPECT_EQ(line.substr(line.find("GateCountdown=")), steps[i].state)
        << "after " << steps[i].command;
  }
  EXPECT_EQ(lines.back(), "0,255,0");
}

TEST(NamedPortTest, ADeviceThatIsNotThereNamesTheFixAndFailsTheRun) {
  // Nothing at parport97: a script must not run on as if a chip listened, and nothing is probed.
  Sandbox box;
  const Outcome run =
      box.Headless("state\nget cLPT1.Caption\nget cLPT1.Enabled\n", "ppdev:/dev/parport97");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("parport97"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("sudo modprobe parport_pc ppdev"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--port ppdev:/dev/parport97: the port cannot be used"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.trace.empty()) << run.trace.front();
}

TEST(NamedPortTest, AnAsidBoardThatCannotBeReachedFailsTheRunSayingWhy) {
  // No sequencer here (or no such port on it), and a JACK server name nobody runs.
  const std::string noServer = "sidpanel-none-" + std::to_string(::getpid());
  ASSERT_EQ(::setenv("JACK_DEFAULT_SERVER", noServer.c_str(), 1), 0);
  struct Case {
    const char* api;
    const char* why;
  };
  for (const Case& c : {Case{"jack", "no JACK server is running"}, Case{"alsa", "ALSA"}}) {
    SCOPED_TRACE(c.api);
    Sandbox box;
    const Outcome run = box.Headless("state\n", "asid:NoSuchBoard", {"--midi-api", c.api});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("--port asid:NoSuchBoard: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  ::unsetenv("JACK_DEFAULT_SERVER");
}

}  // namespace
}  // namespace sidpanel::e2e
