// SPDX-License-Identifier: GPL-2.0-or-later
// The step sequencer through the whole system: selection, stepping within the bounds, the bounds
// boxes, triggers against the LFO's countdowns, copy and paste, and events that arrive while a
// selection yields.

#include "sequencer/step_sequencer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/system.h"
#include "fakes.h"
#include "soundfiles/number_file.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;
using Writes = std::vector<std::pair<int, int>>;

constexpr int kGateRegs[3] = {4, 11, 18};

// The sound of step s in the sequence file: distinct per step, gates stored closed.
std::uint8_t FileSound(int s, int r) {
  auto v = static_cast<std::uint8_t>(r * 29 + s * 53 + 17);
  if (r == 4 || r == 11 || r == 18) v &= 0xFE;
  return v;
}

// Preset 1 holds the gates of voices 1 and 3 open (registers 4 and 18 odd), preset 2 voice 2's.
std::uint8_t Preset1(int r) {
  return static_cast<std::uint8_t>(r * 11 + 201);
}
std::uint8_t Preset2(int r) {
  return static_cast<std::uint8_t>(r * 5 + 60);
}

Column FileColumn(int s) {
  Column c{};
  for (int r = 0; r < 32; ++r) c[r] = FileSound(s, r);
  for (int v = 0; v < 3; ++v) c[33 + 2 * v] = 1;  // no trigger, gate length 1: as the controls show
  for (int r = 38; r < kRows; ++r) c[r] = static_cast<std::uint8_t>(s * 7 + r * 3);
  if (s == 0) {
    c[38] = 0;
    c[39] = 15;
  }
  return c;
}

// A started system on a recording port, with its own preset directory.
class SequencerTest : public ::testing::Test, protected testing::FakeRig {
 protected:
  void SetUp() override {
    dir = testing::FreshTestDir("sidpanel-seq");
    Image p1{}, p2{};
    for (int r = 0; r < 32; ++r) {
      p1[r] = Preset1(r);
      p2[r] = Preset2(r);
    }
    Write("1.6581", p1);
    Write("2.6581", p2);
    std::vector<std::uint8_t> seq;
    for (int s = 0; s < kSteps; ++s) {
      columnsOnFile[s] = FileColumn(s);
      seq.insert(seq.end(), columnsOnFile[s].begin(), columnsOnFile[s].end());
    }
    Write("Default.SQF", seq);
    sys = std::make_unique<System>(port, clock, pump, errors, dir);
    panel().RaiseLoad();
    log.Clear();
  }
  void TearDown() override {
    sys.reset();
    fs::remove_all(dir);
  }

  template <typename Bytes>
  void Write(const std::string& file, const Bytes& values) {
    std::ofstream(dir / file, std::ios::binary) << FormatNumberLines(values);
  }

  Panel& panel() { return sys->panel(); }
  StepSequencer& seq() { return sys->sequencer(); }
  const Image& image() { return sys->image().RegisterImage(); }
  const Column& column(int s) { return seq().PatternStore()[s]; }
  ControlId Id(const char* name) { return panel().Get(name); }
  ControlId Id(const char* array, int i) { return panel().Get(array, i); }

  void DblClick(int step) { ASSERT_TRUE(panel().UserDblClick(Id("F00", step))); }
  void Click(const char* name) { ASSERT_TRUE(panel().UserClick(Id(name))); }
  void Click(const char* array, int i) { ASSERT_TRUE(panel().UserClick(Id(array, i))); }
  void Set(const char* name, int value) { ASSERT_TRUE(panel().UserSetValue(Id(name), value)); }
  void Set(const char* array, int i, int value) {
    ASSERT_TRUE(panel().UserSetValue(Id(array, i), value));
  }
  void Type(const char* box, const std::string& text) {
    ASSERT_TRUE(panel().UserType(Id(box), text));
  }
  void Tick() { panel().RaiseTimer(Id("TLFO1")); }
  // Puts the trigger (flag, length) of voice v into step s's store; the controls stay as they are.
  void Trigger(int s, int v, int flag, int length) {
    seq().SetPatternValue(s, 32 + 2 * v, static_cast<std::uint8_t>(flag));
    seq().SetPatternValue(s, 33 + 2 * v, static_cast<std::uint8_t>(length));
  }
  // The LFO idle for the next 49 ticks: its first tick (the pulse-end path) already taken.
  void QuietLfo() {
    Set("LFO1Rate", 50);
    Tick();
    log.Clear();
  }

  std::vector<int> GreenLeds() {
    std::vector<int> green;
    for (int i = 0; i < kSteps; ++i) {
      if (panel().FillColor(Id("SQQ_Led", i)) == kGreen) green.push_back(i);
    }
    return green;
  }
  Column Sound(const Image& img) {
    Column c{};
    std::copy(img.begin(), img.end(), c.begin());
    return c;
  }
  std::vector<int> Rows(const Column& c, int from, int to) {
    return {c.begin() + from, c.begin() + to};
  }

  fs::path dir;
  std::unique_ptr<System> sys;
  Column columnsOnFile[kSteps]{};
};

// --- Stepping ---------------------------------------------------------------------------------

struct StepCase {
  int lower, upper, from;
  bool forward;
  int presses;
  int expected;
};

void PrintTo(const StepCase& c, std::ostream* out) {
  *out << "bounds " << c.lower << ".." << c.upper << ", " << c.presses
       << (c.forward ? "x > " : "x < ") << "from " << c.from;
}

class SteppingTest : public SequencerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SteppingTest, MovesWithinTheBoundsAndSelectsTheStep) {
  const StepCase& c = GetParam();
  Type("tMin", std::to_string(c.lower));
  Type("tMax", std::to_string(c.upper));
  DblClick(c.from);
  for (int i = 0; i < c.presses; ++i) Click(c.forward ? "kStepVor" : "kStepZurueck");
  EXPECT_EQ(seq().SelectedStep(), c.expected);
  EXPECT_EQ(seq().LoadedStep(), c.expected);
  EXPECT_EQ(GreenLeds(), std::vector<int>{c.expected});
  EXPECT_EQ(Rows(Sound(image()), 0, 32), Rows(column(c.expected), 0, 32));
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, SteppingTest,
    ::testing::Values(StepCase{0, 15, 15, true, 1, 0}, StepCase{0, 15, 0, false, 1, 15},
                      StepCase{0, 15, 7, true, 1, 8}, StepCase{4, 7, 7, true, 1, 4},
                      StepCase{4, 7, 4, false, 1, 7}, StepCase{4, 7, 1, true, 1, 2},
                      StepCase{4, 7, 12, false, 1, 11}, StepCase{4, 7, 12, true, 1, 4},
                      StepCase{4, 7, 1, false, 1, 7}, StepCase{4, 7, 5, true, 5, 6},
                      // A lower bound above the upper one: forward sticks at the lower bound,
                      // backward at the upper one.
                      StepCase{10, 5, 2, true, 1, 3}, StepCase{10, 5, 5, true, 1, 10},
                      StepCase{10, 5, 10, true, 3, 10}, StepCase{10, 5, 10, false, 1, 5},
                      StepCase{10, 5, 5, false, 2, 5}, StepCase{6, 6, 6, true, 1, 6},
                      StepCase{6, 6, 6, false, 1, 6}, StepCase{6, 6, 3, true, 1, 4},
                      StepCase{6, 6, 9, false, 1, 8}));

TEST_F(SequencerTest, SingleStepBoundsReselectThatStepFiringItsTriggersEachTime) {
  Type("tMin", "6");
  Type("tMax", "6");
  Trigger(6, 1, 1, 3);
  DblClick(6);
  int blackened = 0;
  panel().AddObserver([&](ControlId id, Prop p) {
    if (id == Id("SQQ_Led", 6) && p == Prop::FillColor) ++blackened;
  });
  for (const char* button : {"kStepVor", "kStepZurueck", "kStepVor"}) {
    Tick();
    ASSERT_EQ(seq().GateCountdown()[1], 2);
    Click(button);
    EXPECT_EQ(seq().GateCountdown()[1], 3) << button;
    EXPECT_EQ(seq().LoadedStep(), 6);
  }
  EXPECT_EQ(blackened, 0);
  // The re-selections stored the image with the trigger's open gate.
  EXPECT_EQ(column(6)[11], FileSound(6, 11) | 1);
}

// --- Bounds boxes -----------------------------------------------------------------------------

struct BoundText {
  const char* typed;
  int bound;  // what the store and the box then hold
};

const BoundText kBoundTexts[] = {{"7", 7},
                                 {"20", 15},
                                 {"-3", 0},
                                 {"", 0},
                                 {"abc", 0},
                                 {"2.5", 2},
                                 {"3.5", 4},
                                 {"7x", 7},
                                 {" 1 2 ", 12},
                                 {"1e1", 10},
                                 {"1e", 1},
                                 {"+4", 4},
                                 {"1.5e0", 2},
                                 {"0.5", 0},
                                 {"1.5", 2},
                                 {"14.5", 14},
                                 {"15.4", 15},
                                 {"15.5", 15},
                                 {"4.50000000000000000001", 5},
                                 {".5e1", 5},
                                 {"1e999999999999", 15},
                                 {"-1e999999999999", 0},
                                 {"1e-999999999999", 0},
                                 {"0.00001e5", 1},
                                 {"123456789012345678901234567890", 15},
                                 {"00000000000000000000000009", 9},
                                 {".", 0},
                                 {"-0", 0},
                                 {"-.4", 0},
                                 {"e5", 0},
                                 {"+", 0},
                                 {"4..5", 4},
                                 {"1-2", 1},
                                 {"3,5", 3},
                                 {"\t8\t", 8},
                                 {"1E+1", 10},
                                 {"25e-1", 2},
                                 {"0x10", 0},
                                 {"0.00000000000000000001e21", 10}};

TEST_F(SequencerTest, BoundsBoxesStoreTheNearestWholeNumberClampedAndShowIt) {
  const std::pair<const char*, int> boxes[] = {{"tMin", 38}, {"tMax", 39}};
  for (const auto& [box, row] : boxes) {
    for (const BoundText& c : kBoundTexts) {
      Type(box, "11");  // a text of its own first, so the typed one is a change
      ASSERT_EQ(column(0)[row], 11);
      Type(box, c.typed);
      EXPECT_EQ(column(0)[row], c.bound) << box << " \"" << c.typed << "\"";
      EXPECT_EQ(panel().Text(Id(box)), std::to_string(c.bound)) << box << " \"" << c.typed << "\"";
    }
  }
}

// The window's toolkit adopts the user's locale; where its decimal point is a comma, "2.5" must
// still read as two and a half.
TEST(BoundTextLocale, IsReadTheSameUnderACommaDecimalLocale) {
  const fs::path locales = fs::path(SIDPANEL_TEST_DATA) / "sequencer" / "locales";
  ASSERT_EQ(::setenv("LOCPATH", locales.c_str(), 1), 0);
  const char* set = std::setlocale(LC_NUMERIC, "comma_decimal");
  const bool comma = set != nullptr && std::string(std::localeconv()->decimal_point) == ",";
  const std::pair<const char*, int> cases[] = {{"2.5", 2}, {"3.5", 4}, {"1.5e0", 2}, {"3,5", 3}};
  std::vector<int> got;
  for (const auto& c : cases) got.push_back(ParseBoundText(c.first));
  std::setlocale(LC_NUMERIC, "C");
  ::unsetenv("LOCPATH");
  if (!comma) GTEST_SKIP() << "this C library cannot load the test locale in " << locales;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], cases[i].second) << cases[i].first;
}

// --- Selection --------------------------------------------------------------------------------

TEST_F(SequencerTest, StartUpStoresPresetOneIntoStepZeroAndKeepsTheRestOfTheFile) {
  for (int r = 0; r < 32; ++r) EXPECT_EQ(column(0)[r], Preset1(r)) << "row " << r;
  EXPECT_EQ(Rows(column(0), 32, kRows), Rows(columnsOnFile[0], 32, kRows));
  for (int s = 1; s < kSteps; ++s) EXPECT_EQ(column(s), columnsOnFile[s]) << "step " << s;
  EXPECT_EQ(GreenLeds(), std::vector<int>{0});
  EXPECT_EQ(seq().LoadedStep(), 0);
  EXPECT_EQ(panel().Text(Id("tMin")), "0");
  EXPECT_EQ(panel().Text(Id("tMax")), "15");
}

TEST_F(SequencerTest, ReselectingTheLoadedStepStoresItsImageAsItIsAndFiresAgain) {
  Click("cTrig1", 0);
  Click("cTrig2", 0);
  Click("cTrig3", 0);
  Set("sTrig2", 0, 3);                   // click notification: stored at once
  panel().SetValue(Id("sTrig3", 0), 5);  // raises nothing: not stored
  EXPECT_EQ(Rows(column(0), 32, 38), (std::vector<int>{1, 1, 1, 3, 1, 1}));
  const Image before = image();
  int blackened = 0;
  panel().AddObserver([&](ControlId id, Prop p) {
    if (p == Prop::FillColor && panel().FillColor(id) == kBlack) ++blackened;
  });

  DblClick(0);
  EXPECT_EQ(Rows(column(0), 0, 32), Rows(Sound(before), 0, 32));  // gate of voice 1 still open
  EXPECT_EQ(Rows(column(0), 32, 38), (std::vector<int>{1, 1, 1, 3, 1, 1}));
  EXPECT_EQ(blackened, 0);
  Writes want = testing::FullFlushWrites(Sound(before));
  for (const int reg : kGateRegs) {
    if ((before[reg] & 1) == 0) want.emplace_back(reg, before[reg] | 1);  // open ones: not resent
  }
  ASSERT_EQ(want.size(), 33u) << "preset 1 holds two gates open, one closed";
  EXPECT_EQ(log.RegisterWrites(), want);
  EXPECT_EQ(seq().GateCountdown(), (std::array<std::uint8_t, 3>{1, 3, 1}));
}

TEST_F(SequencerTest, LeavingAStepClosesItsStoredGatesAndReadsItsControls) {
  Click("cTrig2", 0);
  Set("sTrig2", 0, 4);
  panel().SetValue(Id("sTrig3", 0), 5);  // a change that raised nothing, read when leaving
  DblClick(0);                           // fire voice 2: image gates 4 (preset) and 11 open
  sys->image().SetGate(2, true);
  const Image left = image();
  log.Clear();

  DblClick(5);
  for (int r = 0; r < 32; ++r) {
    const bool gate = r == 4 || r == 11 || r == 18;
    EXPECT_EQ(column(0)[r], gate ? left[r] & 0xFE : left[r]) << "row " << r;
  }
  EXPECT_EQ(Rows(column(0), 32, 38), (std::vector<int>{0, 1, 1, 4, 0, 5}));
  EXPECT_EQ(GreenLeds(), std::vector<int>{5});
  EXPECT_EQ(Rows(Sound(image()), 0, 32), Rows(columnsOnFile[5], 0, 32));
  EXPECT_EQ(log.RegisterWrites(), testing::FullFlushWrites(columnsOnFile[5]));
  EXPECT_EQ(seq().SelectedStep(), 5);
  EXPECT_EQ(seq().LoadedStep(), 5);
}

// --- Triggers ---------------------------------------------------------------------------------

struct TriggerCase {
  int flag, length;
  bool storedOpen;   // voice 2's gate as step 2 holds it
  int closedAtTick;  // the tick that clears the gate in the image; 0: it stays open
};

void PrintTo(const TriggerCase& c, std::ostream* out) {
  *out << "flag " << c.flag << " length " << c.length << (c.storedOpen ? " stored open" : "");
}

class TriggerTest : public SequencerTest, public ::testing::WithParamInterface<TriggerCase> {};

// Step 1 has started voice 2's countdown at 4; then step 2 is selected.
TEST_P(TriggerTest, FiresOnlyOnFlagOneAndTheCountdownClosesTheGateInTheImage) {
  const TriggerCase& c = GetParam();
  QuietLfo();
  Trigger(1, 1, 1, 4);
  Trigger(2, 1, c.flag, c.length);
  if (c.storedOpen) seq().SetPatternValue(2, 11, column(2)[11] | 1);
  const Column stored = column(2);
  DblClick(1);
  ASSERT_EQ(seq().GateCountdown()[1], 4);
  log.Clear();

  DblClick(2);
  const bool fires = c.flag == 1;
  Writes want = testing::FullFlushWrites(stored);
  if (fires && !c.storedOpen) want.emplace_back(11, stored[11] | 1);  // closed, then opened
  EXPECT_EQ(log.RegisterWrites(), want);
  EXPECT_EQ(seq().GateCountdown()[1], fires ? c.length : 4);
  EXPECT_EQ(image()[11] & 1, fires || c.storedOpen ? 1 : 0);

  log.Clear();
  for (int t = 1; t <= 8; ++t) {
    Tick();
    const bool open = (fires || c.storedOpen) && (c.closedAtTick == 0 || t < c.closedAtTick);
    EXPECT_EQ(image()[11] & 1, open ? 1 : 0) << "tick " << t;
  }
  EXPECT_TRUE(log.RegisterWrites().empty()) << "idle ticks send nothing";
  const int volume = ((stored[24] & 0x0F) + 1) % 16;
  Set("sVolume", volume);  // the next flush carries the closed gate
  Writes next;
  if (c.closedAtTick != 0 && (fires || c.storedOpen)) next.emplace_back(11, stored[11] & 0xFE);
  next.emplace_back(24, (stored[24] & 0xF0) | volume);
  EXPECT_EQ(log.RegisterWrites(), next);
}

INSTANTIATE_TEST_SUITE_P(Flags, TriggerTest,
                         ::testing::Values(TriggerCase{1, 3, false, 3}, TriggerCase{1, 1, false, 1},
                                           TriggerCase{1, 5, true, 5}, TriggerCase{1, 0, false, 0},
                                           // No trigger: voice 2 keeps counting from step 1.
                                           TriggerCase{0, 3, true, 4}, TriggerCase{2, 3, true, 4},
                                           TriggerCase{0, 3, false, 4}));

TEST_F(SequencerTest, AGateLengthOfZeroNeverCloses) {
  Trigger(3, 0, 1, 0);
  DblClick(3);
  for (int t = 0; t < 200; ++t) Tick();  // many LFO periods, each with a flush
  EXPECT_EQ(image()[4] & 1, 1);
  EXPECT_EQ(sys->image().SentImage()[4] & 1, 1);
}

TEST_F(SequencerTest, AReFireRestartsTheCount) {
  QuietLfo();
  Trigger(2, 0, 1, 3);
  DblClick(2);
  Tick();
  Tick();
  DblClick(2);  // count back to 3
  Tick();
  Tick();
  EXPECT_EQ(image()[4] & 1, 1);
  Tick();
  EXPECT_EQ(image()[4] & 1, 0);
}

TEST_F(SequencerTest, ATriggerControlOfTheLoadedStepFiresNothingUntilItsNextSelection) {
  DblClick(3);
  const Image before = image();
  const auto counts = seq().GateCountdown();
  log.Clear();
  Click("cTrig3", 3);
  Set("sTrig3", 3, 4);
  EXPECT_EQ(column(3)[36], 1);
  EXPECT_EQ(column(3)[37], 4);
  EXPECT_EQ(image(), before);
  EXPECT_EQ(seq().GateCountdown(), counts);
  EXPECT_TRUE(log.ops.empty());

  DblClick(3);
  EXPECT_EQ(seq().GateCountdown()[2], 4);
  EXPECT_EQ(log.RegisterWrites().back(), std::make_pair(18, before[18] | 1));
}

// --- Copy and paste ---------------------------------------------------------------------------

TEST_F(SequencerTest, PasteBeforeAnyCopyFillsTheStepWithZeros) {
  for (const int target : {3, 0}) {
    SCOPED_TRACE(target);
    DblClick(target);
    const auto counts = seq().GateCountdown();
    log.Clear();
    Click("kPaste");
    EXPECT_EQ(column(target), Column{});
    EXPECT_EQ(image(), Image{});
    EXPECT_EQ(log.RegisterWrites(), testing::FullFlushWrites(Column{}));
    EXPECT_EQ(seq().GateCountdown(), counts);
    EXPECT_EQ(panel().Value(Id("cTrig1", target)), 0);
    EXPECT_EQ(panel().Value(Id("sTrig1", target)), 1);  // the slider's least, the store keeps 0
  }
  EXPECT_EQ(panel().Text(Id("tMin")), "0");
  EXPECT_EQ(panel().Text(Id("tMax")), "0");
  Click("kStepVor");
  EXPECT_EQ(seq().SelectedStep(), 0);
}

TEST_F(SequencerTest, CopyResendsAndFiresThenPasteCarriesAllRowsAndBringsBoundsIntoStepZero) {
  Trigger(7, 0, 1, 2);
  seq().SetPatternValue(7, 38, 3);
  seq().SetPatternValue(7, 39, 40);  // a bound only a paste into step 0 can bring
  seq().ShowStepControls();
  DblClick(7);
  Set("VCO2_F", 1234);  // an edit since the selection
  Tick();               // voice 1's count from 2 to 1
  const Image current = image();
  log.Clear();

  Click("kCopy");
  EXPECT_EQ(log.RegisterWrites(),
            testing::FullFlushWrites(Sound(current)));  // the gate was open already
  EXPECT_EQ(seq().GateCountdown()[0], 2);
  const Column clip = seq().PatternStore()[kClipboardColumn];
  EXPECT_EQ(Rows(clip, 0, 32), Rows(Sound(current), 0, 32));
  EXPECT_EQ(Rows(clip, 32, kRows), Rows(column(7), 32, kRows));

  DblClick(4);
  log.Clear();
  Click("kPaste");
  EXPECT_EQ(column(4), clip);
  EXPECT_EQ(Rows(Sound(image()), 0, 32), Rows(clip, 0, 32));
  EXPECT_EQ(log.RegisterWrites(), testing::FullFlushWrites(clip));
  EXPECT_EQ(panel().Value(Id("cTrig1", 4)), 1);
  EXPECT_EQ(panel().Value(Id("sTrig1", 4)), 2);
  EXPECT_EQ(column(0)[38], 0);
  EXPECT_EQ(column(0)[39], 15);

  DblClick(0);
  Click("kPaste");  // the same clipboard again
  Column want = clip;
  want[39] = 15;
  EXPECT_EQ(column(0), want);
  EXPECT_EQ(panel().Text(Id("tMin")), "3");
  EXPECT_EQ(panel().Text(Id("tMax")), "15");
}

// A flag of 2 shows as an unchecked box and a gate length of 9 as the slider's 5; a paste still
// puts the bytes themselves into the step, and they neither fire nor change on the way.
TEST_F(SequencerTest, PasteKeepsTriggerBytesTheControlsCannotShow) {
  Trigger(5, 0, 2, 9);
  Trigger(6, 0, 1, 3);
  seq().ShowStepControls();
  DblClick(5);
  Click("kCopy");
  DblClick(6);
  const auto counts = seq().GateCountdown();
  Click("kPaste");
  EXPECT_EQ(column(6), seq().PatternStore()[kClipboardColumn]);
  EXPECT_EQ(column(6)[32], 2);
  EXPECT_EQ(column(6)[33], 9);
  EXPECT_EQ(panel().Value(Id("cTrig1", 6)), 0);
  EXPECT_EQ(panel().Value(Id("sTrig1", 6)), 5);
  EXPECT_EQ(seq().GateCountdown(), counts);
}

// --- Events that arrive while a selection yields ----------------------------------------------

TEST_F(SequencerTest, SelectionsSteppingAndTicksHeldDuringASelectionRunAfterItInOrder) {
  Tick();  // the first tick ends the pulse the window starts with
  Set("LFO1Rate", 0);
  Click("cLFO1_SEQ1");
  std::vector<int> lit;
  panel().AddObserver([&](ControlId id, Prop p) {
    for (int i = 0; i < kSteps; ++i) {
      if (id == Id("SQQ_Led", i) && p == Prop::FillColor && panel().FillColor(id) == kGreen) {
        lit.push_back(i);
      }
    }
  });
  pump.pending.push_back([&] { DblClick(8); });
  pump.pending.push_back([&] { Click("kStepVor"); });
  pump.pending.push_back([&] { Tick(); });  // starts a pulse: one more step forward

  DblClick(3);
  EXPECT_EQ(lit, (std::vector<int>{3, 8, 9, 10}));
  EXPECT_EQ(seq().SelectedStep(), 10);
  EXPECT_EQ(seq().LoadedStep(), 10);
  EXPECT_EQ(GreenLeds(), std::vector<int>{10});
  EXPECT_EQ(sys->lfo().LfoPulse, 2);
  // Each column left holds its own sound: none took the sound of the step loaded after it.
  for (int r = 0; r < 32; ++r) {
    const bool gate = r == 4 || r == 11 || r == 18;
    EXPECT_EQ(column(0)[r], gate ? Preset1(r) & 0xFE : Preset1(r)) << "row " << r;
  }
  for (const int s : {3, 8, 9}) EXPECT_EQ(column(s), columnsOnFile[s]) << "step " << s;
}

TEST_F(SequencerTest, TwoTicksDueDuringASelectionRunAsOne) {
  QuietLfo();
  pump.pending.push_back([&] { Tick(); });
  pump.pending.push_back([&] { Tick(); });
  DblClick(3);
  EXPECT_EQ(sys->lfo().LfoCounter, 1);
  Tick();
  EXPECT_EQ(sys->lfo().LfoCounter, 2);
}

TEST_F(SequencerTest, ACopyIsOneUnitWithItsSelection) {
  DblClick(7);
  pump.pending.push_back([&] { DblClick(9); });
  Click("kCopy");
  EXPECT_EQ(Rows(seq().PatternStore()[kClipboardColumn], 0, 32), Rows(columnsOnFile[7], 0, 32));
  EXPECT_EQ(seq().SelectedStep(), 9);
  EXPECT_EQ(seq().LoadedStep(), 9);
  EXPECT_EQ(column(7), columnsOnFile[7]);
}

TEST_F(SequencerTest, ControlsPresetsAndEditsRunAtOnceInsideASelection) {
  bool ranInside = false;
  pump.pending.push_back([&] {
    ASSERT_EQ(seq().LoadedStep(), 0) << "the selection of step 5 is still running";
    Click("cTrig2", 12);
    EXPECT_EQ(column(12)[34], 1);
    Type("tMax", "9");
    EXPECT_EQ(column(0)[39], 9);
    log.Clear();
    Set("sVolume", 3);
    EXPECT_EQ(log.RegisterWrites(), (Writes{{24, (columnsOnFile[5][24] & 0xF0) | 3}}));
    Click("PS2");
    EXPECT_EQ(sys->presets().CurrentPreset, 2);
    ranInside = true;
  });
  DblClick(5);
  ASSERT_TRUE(ranInside);
  EXPECT_EQ(seq().LoadedStep(), 5);
  for (int r = 0; r < 32; ++r) EXPECT_EQ(image()[r], Preset2(r)) << "register " << r;
  // Preset 1 took the panel's sound, step 5's with the volume edit.
  std::ifstream saved(dir / "1.6581", std::ios::binary);
  std::string line;
  for (int r = 0; r <= 24; ++r) std::getline(saved, line);
  EXPECT_EQ(line, std::to_string((columnsOnFile[5][24] & 0xF0) | 3) + "\r");
  // The preset replaced the image of the step being loaded: leaving step 5 stores preset 2.
  DblClick(6);
  for (int r = 0; r < 32; ++r) {
    const bool gate = r == 4 || r == 11 || r == 18;
    EXPECT_EQ(column(5)[r], gate ? Preset2(r) & 0xFE : Preset2(r)) << "row " << r;
  }
}

}  // namespace
}  // namespace sidpanel
