// SPDX-License-Identifier: GPL-2.0-or-later
// Whole sessions: a preset switch, "Ende" and its files, "Init" followed by an edit, and a second
// run that finds what the first one saved.

#include <gtest/gtest.h>

#include <fstream>

#include "e2e_support.h"

namespace sidpanel::e2e {
namespace {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
  }
  // The trace of the script's own commands, after checking that start-up came first.
  std::vector<std::string> CommandTrace(const Outcome& run) const {
    const std::vector<std::string> prefix(
        run.trace.begin(), run.trace.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min(run.trace.size(), start.trace.size())));
    EXPECT_EQ(prefix, start.trace) << "start-up trace differs";
    return From(run.trace, start.trace.size());
  }
  Sandbox box;
  StartUp start = ExpectedStartUp();
};

TEST_F(SessionTest, PresetSwitchSavesTheSlotLeftAndLoadsTheChosenOne) {
  const std::vector<int> p3 = Shipped("3.6581");
  const auto before = Snapshot(box.presets());
  const Outcome run =
      box.Headless("set sVolume 9\nclick PS3\nreg\nstate\nget sVolume\nget PS1\nget PS3\n");
  ASSERT_EQ(run.status, 0) << run.err;

  // Only the slot being left is written, with the sound the panel showed (gates closed).
  std::vector<int> saved = start.preset1;
  saved[24] = (saved[24] & 0xf0) | 9;
  EXPECT_EQ(Touched(before, Snapshot(box.presets())), std::vector<std::string>{"1.6581"});
  EXPECT_EQ(ReadBytes(box.presets() / "1.6581"), NumberFileBytes(saved));

  // The edit writes register 24 alone; the switch then sends preset 3 in full.
  // The end of the input then silences the chip.
  ASSERT_NE(p3[24], 0);
  EXPECT_EQ(CommandTrace(run), Concat({RegisterWriteLines(24, saved[24]), FullFlushLines(p3),
                                       RegisterWriteLines(24, 0)}));
  const auto lines = run.OutLines();
  ASSERT_EQ(lines.size(), 5u) << run.out;
  EXPECT_EQ(lines[0], Join(p3));
  EXPECT_EQ(lines[1].substr(0, lines[1].find(" BasePort")),
            "SelectedStep=0 LoadedStep=0 CurrentPreset=3");
  EXPECT_EQ(lines[2], std::to_string(p3[24] & 0x0f));
  EXPECT_EQ(lines[3], "0");
  EXPECT_EQ(lines[4], "1");
}

TEST_F(SessionTest, BanksAndNamesFromTheScript) {
  fs::remove(box.presets() / "names.txt");  // a first bank without names
  fs::create_directories(box.presets() / "Banks" / "Bass");
  std::vector<int> bass(32, 0);
  bass[0] = 77;
  for (int n = 1; n <= 9; ++n) {
    std::ofstream(box.presets() / "Banks" / "Bass" / (std::to_string(n) + ".6581"),
                  std::ios::binary)
        << NumberFileBytes(bass);
  }
  const Outcome run = box.Headless(
      "name 2 Warm pad, soft\nget PS2.Name\nget PS3.Name\nset sVolume 9\nbank Bass\n"
      "get PS2.Name\nname 1 Sub\nreg\nstate\nbank Standard\nget PS2.Name\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = run.OutLines();
  ASSERT_EQ(lines.size(), 6u) << run.out;
  EXPECT_EQ(lines[0], "Warm pad, soft");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], Join(bass));
  EXPECT_EQ(lines[4].substr(0, lines[4].find(" BasePort")),
            "SelectedStep=0 LoadedStep=0 CurrentPreset=1");
  EXPECT_EQ(lines[5], "Warm pad, soft");
  // Names are saved at once; the first bank's slot 1 holds the edit the switch saved.
  EXPECT_EQ(ReadBytes(box.presets() / "names.txt"), "\nWarm pad, soft\n\n\n\n\n\n\n\n");
  EXPECT_EQ(ReadBytes(box.presets() / "Banks" / "Bass" / "names.txt"), "Sub\n\n\n\n\n\n\n\n\n");
  EXPECT_EQ(ReadNumbers(box.presets() / "1.6581")[24] & 0x0f, 9);
}

// "Ende" by its button, its command and the Escape key: the same saves and the same silencing.
class EndeTest : public SessionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EndeTest, SavesPresetAndSequenceThenWritesVolumeZero) {
  const auto before = Snapshot(box.presets());
  const Outcome run = box.Headless(std::string("set sVolume 12\n") + GetParam() + "\nstate\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "") << "nothing runs after Ende";

  // The preset keeps the volume (12 with the filter mode bits of preset 1).
  std::vector<int> preset = start.preset1;
  preset[24] = (preset[24] & 0xf0) | 12;
  // The sequence is the store: step 0's registers are preset 1's as start-up stored them; the
  // later edit lives in the image only.
  std::vector<int> sequence = start.sequence;
  std::copy(start.preset1.begin(), start.preset1.end(), sequence.begin());
  EXPECT_EQ(Touched(before, Snapshot(box.presets())),
            (std::vector<std::string>{"1.6581", "Default.SQF"}));
  EXPECT_EQ(ReadBytes(box.presets() / "1.6581"), NumberFileBytes(preset));
  EXPECT_EQ(ReadBytes(box.presets() / "Default.SQF"), NumberFileBytes(sequence));

  // The edit, then Ende's change-only flush in ascending order: the gates that step 0's triggers
  // opened are closed by rebuilding the image from the panel, and register 24 goes to 0.
  EXPECT_EQ(DecodeBoard(CommandTrace(run)),
            (std::vector<std::string>{Reg(24, preset[24]), Reg(4, start.preset1[4]),
                                      Reg(18, start.preset1[18]), Reg(24, 0)}));
}

INSTANTIATE_TEST_SUITE_P(Spellings, EndeTest,
                         ::testing::Values("ende", "click kEnde", "key Escape"));

TEST_F(SessionTest, EndeSavesTheCurrentSlotAfterASwitch) {
  const std::vector<int> p3 = Shipped("3.6581");
  const Outcome run = box.Headless("click PS3\nset sVolume 4\nende\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<int> preset3 = p3;
  preset3[24] = (p3[24] & 0xf0) | 4;
  EXPECT_EQ(ReadBytes(box.presets() / "3.6581"), NumberFileBytes(preset3));
  EXPECT_EQ(ReadBytes(box.presets() / "1.6581"), NumberFileBytes(start.preset1));
}

TEST_F(SessionTest, InitResetsTheBoardAndSendsNothingUntilTheNextEdit) {
  const Outcome run = box.Headless("click kInit\nreg\nsent\nstate\nset sVolume 5\nreg\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(CommandTrace(run),
            Concat({InitBoardLines(), RegisterWriteLines(24, 5), RegisterWriteLines(24, 0)}));
  const std::string zeros = Join(std::vector<int>(32, 0));
  std::vector<int> afterEdit(32, 0);
  afterEdit[24] = 5;
  const auto lines = run.OutLines();
  ASSERT_EQ(lines.size(), 4u) << run.out;
  EXPECT_EQ(lines[0], zeros);
  EXPECT_EQ(lines[1], zeros);
  // The panel, the steps and the slot are kept.
  EXPECT_EQ(lines[2].substr(0, lines[2].find(" BasePort")),
            "SelectedStep=0 LoadedStep=0 CurrentPreset=1");
  EXPECT_EQ(lines[3], Join(afterEdit));
}

TEST_F(SessionTest, ASecondRunFindsTheSoundsOfTheFirst) {
  ASSERT_EQ(Column(start.sequence, 3)[34], 0);
  ASSERT_EQ(start.sequence[39], 15);
  const Outcome first =
      box.Headless("set VCO1_A 0\nset sVolume 7\nset cTrig2(3) 1\ntype tMax 9\nende\n");
  ASSERT_EQ(first.status, 0) << first.err;

  const Outcome second =
      box.Headless("reg\nget VCO1_A\nget sVolume\nget cTrig2(3)\nget tMax\nstore 3\n");
  ASSERT_EQ(second.status, 0) << second.err;
  std::vector<int> image = start.image;
  image[5] = 0xf0 | (image[5] & 0x0f);
  image[24] = (image[24] & 0xf0) | 7;
  std::vector<int> step3 = Column(start.sequence, 3);
  step3[34] = 1;
  EXPECT_EQ(second.OutLines(),
            (std::vector<std::string>{Join(image), "0", "7", "1", "9", Join(step3)}));
}

TEST_F(SessionTest, EndOfInputWithoutEndeSavesNothing) {
  const auto before = Snapshot(box.presets());
  const Outcome run = box.Headless("set sVolume 3\nset VCO1_A 0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Touched(before, Snapshot(box.presets())), std::vector<std::string>{});
  // Closing is not "Ende", but the chip does not go on sounding: register 24 goes to 0.
  std::vector<int> image = start.image;
  image[5] = 0xf0 | (image[5] & 0x0f);
  EXPECT_EQ(DecodeBoard(CommandTrace(run)),
            (std::vector<std::string>{Reg(24, (start.preset1[24] & 0xf0) | 3), Reg(5, image[5]),
                                      Reg(24, 0)}));
}

}  // namespace
}  // namespace sidpanel::e2e
