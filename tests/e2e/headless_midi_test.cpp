// Playing from a script: MIDI bytes and the computer keyboard reach the chip as a user's slider
// change and gate, the options pick voices, channel and tuning, and the controller map file's
// mistakes are named without stopping the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e_support.h"

namespace sidpanel::e2e {
namespace {

class HeadlessMidi : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
    // The user's own controller map must not change what these runs do.
    std::ofstream(box.root() / "midi.conf") << "7 sVolume\n";
  }
  Outcome Run(const std::string& script, std::vector<std::string> extra = {}) {
    extra.insert(extra.end(), {"--midi-map", (box.root() / "midi.conf").string()});
    return box.Headless(script, "emulated", extra);
  }
  Sandbox box;
};

// C5 on both clocks the tests use, and the shipped preset 1's frequencies.
constexpr int kC5Pal = 8910;
int PresetFrequency(int voice) {
  const StartUp start = ExpectedStartUp();
  return start.image[7 * voice] + 256 * start.image[7 * voice + 1];
}

TEST_F(HeadlessMidi, ANoteIsTheSlidersChangeThenTheGateAndTheKeyboardPlaysTheSame) {
  const Outcome run = Run(
      "midi 90 48 64\nget VCO1_F\nreg\nmidi 80 48 00\nkeydown q\nkeydown q\nget VCO2_F\nkeyup q\n"
      "midi b0 07 7f\nget sVolume\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto out = run.OutLines();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], std::to_string(kC5Pal));
  // The gate of voice 1 is open in the image, the rest of the control register as it was.
  const StartUp start = ExpectedStartUp();
  std::vector<int> image = start.image;
  image[0] = kC5Pal & 0xFF, image[1] = kC5Pal >> 8;
  image[4] |= 1;
  EXPECT_EQ(out[1], Join(image));
  EXPECT_EQ(out[2], "4455") << "q is C4";
  EXPECT_EQ(out[3], "15");
  // After start-up: a gate that step 0 left open closes first, then the frequency (low byte
  // first), then the gate opens; the note-off closes it.
  std::vector<std::string> want;
  if (start.image[4] & 1) want.push_back(Reg(4, start.image[4] & ~1));
  want.insert(want.end(), {Reg(0, kC5Pal & 0xFF), Reg(1, kC5Pal >> 8), Reg(4, image[4]),
                           Reg(4, image[4] & ~1)});
  auto board = From(DecodeBoard(run.trace), DecodeBoard(start.trace).size());
  board.resize(std::min(board.size(), want.size()));
  EXPECT_EQ(board, want);
}

TEST_F(HeadlessMidi, OptionsChooseVoicesChannelAndTuning) {
  struct Case {
    std::vector<std::string> options;
    std::string script;
    std::string answer;
  };
  const std::string c5 = std::to_string(kC5Pal);
  const Case cases[] = {
      {{"--midi-mode", "unison"}, "midi 90 48 64\nget VCO3_F\n", c5},
      {{"--midi-mode", "mono"},
       "midi 90 45 64 48 64\nget VCO1_F\nget VCO2_F\n",
       c5 + "\n" + std::to_string(PresetFrequency(1))},
      {{"--midi-channel", "2"},
       "midi 90 48 64\nget VCO1_F\nmidi 91 48 64\nget VCO1_F\n",
       std::to_string(PresetFrequency(0)) + "\n" + c5},
      {{"--clock", "ntsc"}, "midi 90 48 64\nget VCO1_F\n", "8584"},
      {{"--tuning", "432"}, "midi 90 45 64\nget VCO1_F\n", "7356"},
  };
  for (const Case& c : cases) {
    const Outcome run = Run(c.script, c.options);
    EXPECT_EQ(run.status, 0) << c.options[0] << ": " << run.err;
    std::string out = run.out;
    if (!out.empty()) out.pop_back();
    EXPECT_EQ(out, c.answer) << c.options[0];
  }
}

TEST_F(HeadlessMidi, AProgramChangeSavesTheSlotLeftLikeAClick) {
  const Outcome run = Run("set VCO1_PWM 1234\nmidi c0 04\nget PS5\nstate\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.OutLines()[0], "1");
  EXPECT_NE(run.out.find("CurrentPreset=5"), std::string::npos);
  const auto saved = ReadNumbers(box.presets() / "1.6581");
  EXPECT_EQ(saved[2], 1234 & 0xFF);
  EXPECT_EQ(saved[3], 1234 >> 8);
}

TEST_F(HeadlessMidi, ABadMapLineIsNamedAndTheOtherBindingsWork) {
  const auto map = box.root() / "midi.conf";
  std::ofstream(map) << "74 Filter_Cutoff\n74 sVolume\n20 NoSuch\n21 sVolume\n";
  const Outcome run = Run("midi b0 15 7f b0 4a 00\nget sVolume\nget Filter_Cutoff\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find(map.string() + ":2: controller 74 is already bound to Filter_Cutoff"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(map.string() + ":3: \"NoSuch\""), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "15\n0\n");
}

TEST_F(HeadlessMidi, TheClockStepsTheSequencerFromItsLowerBound) {
  const Outcome run = Run(
      "type tMin 2\nmidi fa\nstate\nmidi f8 f8 f8 f8 f8 f8 f8 f8 f8 f8 f8 f8\nstate\nmidi fc f8 f8 "
      "f8 f8 f8 f8\nstate\n",
      {"--midi-clock"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto out = run.OutLines();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].rfind("SelectedStep=2 ", 0), 0u) << out[0];
  EXPECT_EQ(out[1].rfind("SelectedStep=4 ", 0), 0u) << out[1];
  EXPECT_EQ(out[2].rfind("SelectedStep=4 ", 0), 0u) << out[2];
}

// Headless in real time the port is opened when asked for; with no MIDI system that is one
// message, and the run goes on.
TEST(MidiSystem, NoneThereIsOneMessageAndTheRunGoesOn) {
  Sandbox box;
  ::setenv("JACK_DEFAULT_SERVER", "sidpanel-no-such-server", 1);
  struct Case {
    std::vector<std::string> options;
    int midiLines;
  };
  for (const Case& c : {Case{{"--realtime"}, 0}, Case{{"--realtime", "--midi-api", "jack"}, 1}}) {
    const Outcome run = box.Headless("wait 10\nmidi 90 48 64\nget VCO1_F\n", "none", c.options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "8910\n");
    int midiLines = 0;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) {
      if (line.find("MIDI") != std::string::npos) ++midiLines;
      EXPECT_EQ(line.rfind("sidpanel: ", 0), 0u) << "a library's own complaint: " << line;
    }
    EXPECT_EQ(midiLines, c.midiLines) << run.err;
  }
  ::unsetenv("JACK_DEFAULT_SERVER");
}

TEST(MidiCommandLine, RefusesBadValues) {
  Sandbox box;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--midi-mode", "duo"},
                                               {"--midi-channel", "17"},
                                               {"--midi-channel", "0"},
                                               {"--midi-api", "coreaudio"},
                                               {"--tuning", "44O"},
                                               {"--tuning", "50"}}) {
    const Outcome run = box.Exec(args);
    EXPECT_EQ(run.status, 2) << args[0] << " " << args[1];
    EXPECT_NE(run.err.find(args[1]), std::string::npos) << run.err;
  }
  const Outcome help = box.Exec({"--help"});
  for (const char* option : {"--midi-in", "--midi-api", "--midi-mode", "--midi-channel",
                             "--midi-map", "--midi-clock", "--tuning"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace sidpanel::e2e
