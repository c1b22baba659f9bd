// SPDX-License-Identifier: GPL-2.0-or-later
// "LFO 1" through the whole system: pulse timing in ticks, the on box, the gate boxes and the
// sequencer boxes.

#include "sequencer/lfo_clock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/system.h"
#include "fakes.h"

namespace sidpanel {
namespace {

using Writes = std::vector<std::pair<int, int>>;

// A started system whose preset directory does not exist: every sound and step is zero until a
// test puts something into the store.
class LfoTest : public ::testing::Test, protected testing::FakeRig {
 protected:
  void SetUp() override {
    sys = std::make_unique<System>(port, clock, pump, errors,
                                   std::filesystem::temp_directory_path() /
                                       ("sidpanel-lfo-absent-" + std::to_string(::getpid())));
    sys->panel().RaiseLoad();
    log.Clear();
  }

  Panel& panel() { return sys->panel(); }
  LfoClock& lfo() { return sys->lfo(); }
  StepSequencer& seq() { return sys->sequencer(); }
  const Image& image() { return sys->image().RegisterImage(); }
  ControlId Id(const char* name) { return panel().Get(name); }
  void Click(const char* name) { ASSERT_TRUE(panel().UserClick(Id(name))); }
  void Set(const char* name, int value) { ASSERT_TRUE(panel().UserSetValue(Id(name), value)); }
  void Tick() { panel().RaiseTimer(Id("TLFO1")); }
  bool Green() { return panel().FillColor(Id("LFO1S")) == kGreen; }
  // Ticks until the LED turns green: the tick that starts a pulse.
  void TickToPulseStart() {
    for (int t = 0; t < 100 && !Green(); ++t) Tick();
    ASSERT_TRUE(Green());
  }
  // Step s gets a sound of its own, gates closed, and a trigger on voice v.
  void GiveStep(int s, int v, int length) {
    Column c = seq().PatternStore()[s];
    for (int r = 0; r < 32; ++r) c[r] = static_cast<std::uint8_t>((r * 37 + s * 19 + 2) & 0xFE);
    c[32 + 2 * v] = 1;
    c[33 + 2 * v] = static_cast<std::uint8_t>(length);
    seq().SetColumn(s, c);
  }

  std::unique_ptr<System> sys;
};

// --- Timing -----------------------------------------------------------------------------------

struct TimingCase {
  int rate, width;
  std::string led;  // after each tick from the window's first: G green, . black; blanks for reading
};

void PrintTo(const TimingCase& c, std::ostream* out) {
  *out << "rate " << c.rate << " width " << c.width;
}

class LfoTimingTest : public LfoTest, public ::testing::WithParamInterface<TimingCase> {};

// With "Gate ADSR 1" checked the pulse edges are the only ticks that write the chip.
TEST_P(LfoTimingTest, PulsesFollowRateAndWidthAndOnlyTheirEdgesWriteTheChip) {
  const TimingCase& c = GetParam();
  std::string expected = c.led;
  std::erase(expected, ' ');
  Set("LFO1Rate", c.rate);
  Set("LFO1PW", c.width);
  Click("cLFO1_Gate1");
  std::string led;
  bool wasGreen = false;
  for (std::size_t t = 0; t < expected.size(); ++t) {
    log.Clear();
    Tick();
    led += Green() ? 'G' : '.';
    Writes want;
    if (Green() != wasGreen) want.emplace_back(4, Green() ? 1 : 0);
    EXPECT_EQ(log.RegisterWrites(), want) << "tick " << t;
    wasGreen = Green();
  }
  EXPECT_EQ(led, expected);
}

INSTANTIATE_TEST_SUITE_P(
    RateWidth, LfoTimingTest,
    ::testing::Values(
        // The first tick ends the pulse a new window starts with; with the initial values the
        // first pulse starts on the 10th tick after it. A period is R + W + 1 ticks.
        TimingCase{10, 2, ". .........GGG ..........GGG ."}, TimingCase{1, 2, ". GGG. GGG. GGG."},
        TimingCase{0, 2, ". GGG. GGG. GGG."},  // 0 acts as 1
        TimingCase{3, 0, ". ..G. ..G. ..G."},  // width 0 ends on the next tick
        TimingCase{0, 0, ". G. G. G."}, TimingCase{2, 1, ". .GG. .GG. .GG."},
        TimingCase{4, 15, ". ...GGGGGGGGGGGGGGGG. ...G"}));

TEST_F(LfoTest, FirstTickEndsTheStartingPulseAndFlushes) {
  GiveStep(2, 0, 1);
  panel().UserDblClick(panel().Get("F00", 2));  // voice 1 open, counting 1
  ASSERT_EQ(lfo().LfoPulse, 0);
  log.Clear();
  Tick();
  EXPECT_FALSE(Green());
  EXPECT_EQ(lfo().LfoPulse, -1);
  EXPECT_EQ(lfo().LfoCounter, 0);
  // The count ran out on this tick; the pulse-end flush carries it.
  EXPECT_EQ(log.RegisterWrites(), (Writes{{4, seq().PatternStore()[2][4]}}));
}

TEST_F(LfoTest, ANewRateCountsFromTheNextIdleTickAndANewWidthFromTheNextPulse) {
  Tick();
  for (int t = 0; t < 6; ++t) Tick();
  ASSERT_EQ(lfo().LfoCounter, 6);
  Set("LFO1Rate", 3);  // below the count: the next tick starts a pulse
  Tick();
  EXPECT_TRUE(Green());
  Set("LFO1PW", 0);  // this pulse keeps its width of 2
  std::string led;
  for (int t = 0; t < 8; ++t) {
    Tick();
    led += Green() ? 'G' : '.';
  }
  EXPECT_EQ(led, "GG...G..");  // the rest of the wide pulse, then a pulse of width 0
}

// --- The on box -------------------------------------------------------------------------------

TEST_F(LfoTest, SwitchedOffNoTickRunsAndSwitchedOnItGoesOnFromTheSameState) {
  GiveStep(3, 1, 5);
  Tick();
  for (int t = 0; t < 9; ++t) Tick();
  panel().UserDblClick(panel().Get("F00", 3));  // voice 2 open, counting 5
  Tick();                                       // the pulse starts: count 4
  ASSERT_TRUE(Green());
  Click("cLFO1on");
  EXPECT_FALSE(panel().Enabled(Id("TLFO1")));
  log.Clear();
  for (int t = 0; t < 30; ++t) Tick();
  EXPECT_TRUE(log.ops.empty());
  EXPECT_TRUE(Green());
  EXPECT_EQ(lfo().LfoPulse, 2);
  EXPECT_EQ(lfo().LfoCounter, 10);
  EXPECT_EQ(seq().GateCountdown()[1], 4);
  EXPECT_EQ(image()[11] & 1, 1);

  Click("cLFO1on");
  EXPECT_TRUE(panel().Enabled(Id("TLFO1")));
  std::string led;
  for (int t = 0; t < 4; ++t) {
    Tick();
    led += Green() ? 'G' : '.';
  }
  EXPECT_EQ(led, "GG..");
  EXPECT_EQ(lfo().LfoCounter, 1);
  EXPECT_EQ(image()[11] & 1, 0);  // the count ran out at the fourth tick after switching on
  EXPECT_EQ(seq().GateCountdown()[1], 0);
}

// --- Quiet ticks ------------------------------------------------------------------------------

struct QuietCase {
  int rate, width;
  bool gateBox;      // "Gate ADSR 1" checked: the pulse edges write the chip
  int triggerTicks;  // > 0: step 3 opens voice 2 for this many ticks, selected after 5 ticks
  bool tight;        // the tick after the quiet ones always does something to be seen
};

void PrintTo(const QuietCase& c, std::ostream* out) {
  *out << "rate " << c.rate << " width " << c.width << (c.gateBox ? " gate box" : "") << " trigger "
       << c.triggerTicks;
}

class LfoQuietTest : public LfoTest, public ::testing::WithParamInterface<QuietCase> {};

// The window's timer does not wake for the ticks the LFO calls quiet: each of them must change
// nothing (no write, no control, no register of the image), and, as far as can be seen, the one
// after them must change something, or the saving is lost.
TEST_P(LfoQuietTest, TicksCalledQuietChangeNothingAndTheOneAfterThemDoesSomething) {
  const QuietCase& c = GetParam();
  Set("LFO1Rate", c.rate);
  Set("LFO1PW", c.width);
  if (c.gateBox) Click("cLFO1_Gate1");
  if (c.triggerTicks > 0) GiveStep(3, 1, c.triggerTicks);
  int notified = 0;
  panel().AddObserver([&](ControlId, Prop) { ++notified; });
  int quietSeen = 0;
  bool selected = false;
  for (int t = 0; t < 120;) {
    if (c.triggerTicks > 0 && t >= 5 && !selected) {
      panel().UserDblClick(panel().Get("F00", 3));
      selected = true;
    }
    const int quiet = lfo().QuietTicksAhead();
    ASSERT_GE(quiet, 0);
    for (int q = 0; q < quiet; ++q, ++t) {
      const Image before = image();
      log.Clear();
      notified = 0;
      Tick();
      ASSERT_TRUE(log.ops.empty()) << "quiet tick " << t << " wrote";
      ASSERT_EQ(notified, 0) << "quiet tick " << t << " changed a control";
      ASSERT_EQ(image(), before) << "quiet tick " << t << " changed the image";
    }
    quietSeen += quiet;
    const Image before = image();
    log.Clear();
    notified = 0;
    Tick();
    ++t;
    if (c.tight && t > 1) {
      EXPECT_TRUE(!log.ops.empty() || notified > 0 || image() != before)
          << "tick " << t << " after " << quiet << " quiet ones did nothing";
    }
  }
  // Most ticks are quiet: a period of R + W + 1 ticks has two that do something.
  EXPECT_GE(quietSeen,
            120 * (std::max(c.rate, 1) + c.width - 1) / (std::max(c.rate, 1) + c.width + 1) - 8);
}

INSTANTIATE_TEST_SUITE_P(
    States, LfoQuietTest,
    ::testing::Values(QuietCase{10, 2, false, 0, true}, QuietCase{10, 2, true, 0, true},
                      QuietCase{1, 0, false, 0, true}, QuietCase{0, 0, true, 0, true},
                      QuietCase{4, 15, false, 0, true}, QuietCase{10, 2, false, 7, true},
                      QuietCase{3, 6, true, 4, false}, QuietCase{50, 15, false, 30, true}));

TEST_F(LfoTest, ANewRateOrAStepTriggerShortensTheQuietTicksAhead) {
  Tick();  // ends the starting pulse: 9 idle ticks to the next
  EXPECT_EQ(lfo().QuietTicksAhead(), 9);
  Tick();
  Tick();
  EXPECT_EQ(lfo().QuietTicksAhead(), 7);
  Set("LFO1Rate", 3);  // the count stands at 2: the next tick starts the pulse
  EXPECT_EQ(lfo().QuietTicksAhead(), 0);
  Set("LFO1Rate", 20);
  EXPECT_EQ(lfo().QuietTicksAhead(), 17);
  GiveStep(3, 1, 4);
  panel().UserDblClick(panel().Get("F00", 3));  // voice 2 closes on the fourth tick
  EXPECT_EQ(lfo().QuietTicksAhead(), 3);
}

// --- Gate boxes -------------------------------------------------------------------------------

TEST_F(LfoTest, GateBoxesChangedDuringAPulseActOnlyAtItsEnd) {
  GiveStep(2, 1, 0);  // voice 2 opened by a trigger that never closes it
  panel().UserDblClick(panel().Get("F00", 2));
  const std::uint8_t voice2 = image()[11];
  ASSERT_EQ(voice2 & 1, 1);
  Click("cLFO1_Gate1");
  log.Clear();
  TickToPulseStart();
  EXPECT_EQ(log.RegisterWrites(), (Writes{{4, image()[4]}}));
  ASSERT_EQ(image()[4] & 1, 1);

  Click("cLFO1_Gate1");  // unchecked: the gate it opened stays open
  Click("cLFO1_Gate2");  // checked: opens nothing now
  EXPECT_EQ(image()[11], voice2);
  log.Clear();
  Tick();
  Tick();
  Tick();
  ASSERT_FALSE(Green());
  EXPECT_EQ(image()[4] & 1, 1);
  EXPECT_EQ(log.RegisterWrites(), (Writes{{11, voice2 & 0xFE}}));
}

// --- Sequencer boxes --------------------------------------------------------------------------

TEST_F(LfoTest, BothSequencerBoxesStepForwardThenBackEachFiringItsTriggers) {
  panel().UserType(Id("tMax"), "15");
  GiveStep(3, 2, 3);
  GiveStep(4, 0, 4);
  seq().ShowStepControls();
  panel().UserDblClick(panel().Get("F00", 3));
  const Column four = seq().PatternStore()[4];
  Click("cLFO1_SEQ1");
  Click("cLFO1_SEQ2");
  std::vector<int> lit;
  panel().AddObserver([&](ControlId id, Prop p) {
    for (int i = 0; i < kSteps; ++i) {
      if (id == panel().Get("SQQ_Led", i) && p == Prop::FillColor &&
          panel().FillColor(id) == kGreen) {
        lit.push_back(i);
      }
    }
  });
  for (int t = 0; t < 9; ++t) Tick();  // the first tick and 8 idle ones: voice 3's count ran out
  Column three{};
  for (int r = 0; r < 32; ++r) three[r] = image()[r];
  three[4] &= 0xFE;
  three[11] &= 0xFE;
  three[18] &= 0xFE;
  log.Clear();

  Tick();
  Tick();  // the pulse starts on the 10th tick after the first
  ASSERT_TRUE(Green());
  EXPECT_EQ(lit, (std::vector<int>{4, 3}));
  Writes want = testing::FullFlushWrites(four);
  want.emplace_back(4, four[4] | 1);
  const Writes back = testing::FullFlushWrites(three);
  want.insert(want.end(), back.begin(), back.end());
  want.emplace_back(18, three[18] | 1);
  EXPECT_EQ(log.RegisterWrites(), want);
  EXPECT_EQ(seq().GateCountdown(), (std::array<std::uint8_t, 3>{4, 0, 3}));
  EXPECT_EQ(seq().SelectedStep(), 3);
  EXPECT_EQ(seq().LoadedStep(), 3);
}

struct GateStepCase {
  int upper;      // bounds 6..upper, step 6 loaded, "Gate ADSR 1" and "Sequencer +" checked
  int loaded;     // after the pulse start
  bool gateOpen;  // voice 1's gate after it, in the image, the chip and the column of step 6
};

void PrintTo(const GateStepCase& c, std::ostream* out) {
  *out << "bounds 6.." << c.upper;
}

class LfoGateStepTest : public LfoTest, public ::testing::WithParamInterface<GateStepCase> {};

// The step change replaces the LFO's gate with the new step's own registers; re-selecting the one
// step of the bounds stores the LFO's gate into it.
TEST_P(LfoGateStepTest, TheStepChangeDecidesWhatTheChipSeesOfTheLfoGate) {
  const GateStepCase& c = GetParam();
  panel().UserType(Id("tMin"), "6");
  panel().UserType(Id("tMax"), std::to_string(c.upper));
  GiveStep(6, 2, 0);
  GiveStep(7, 2, 0);
  seq().SetPatternValue(6, 36, 0);  // sounds only
  seq().SetPatternValue(7, 36, 0);
  panel().UserDblClick(panel().Get("F00", 6));
  Click("cLFO1_Gate1");
  Click("cLFO1_SEQ1");
  Tick();
  for (int t = 0; t < 9; ++t) Tick();
  log.Clear();
  Tick();
  ASSERT_TRUE(Green());
  EXPECT_EQ(seq().LoadedStep(), c.loaded);
  Column sent = seq().PatternStore()[c.loaded];
  EXPECT_EQ(sent[4] & 1, c.gateOpen ? 1 : 0);
  EXPECT_EQ(log.RegisterWrites(), testing::FullFlushWrites(sent));
  EXPECT_EQ(image()[4] & 1, c.gateOpen ? 1 : 0);
  EXPECT_EQ(seq().PatternStore()[6][4] & 1, c.gateOpen ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Bounds, LfoGateStepTest,
                         ::testing::Values(GateStepCase{7, 7, false}, GateStepCase{6, 6, true}));

}  // namespace
}  // namespace sidpanel
