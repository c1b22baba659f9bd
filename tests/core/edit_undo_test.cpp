// SPDX-License-Identifier: GPL-2.0-or-later
// Undo and redo of panel edits, replayed through the panel model, and loading a kept version of
// the slot or the sequence back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/sequence_file.h"
#include "app/system.h"
#include "fakes.h"
#include "soundfiles/number_file.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

class EditUndoTest : public ::testing::Test, protected testing::FakeRig {
 protected:
  void SetUp() override {
    dir = testing::FreshTestDir("sidpanel-undo");
    for (int n = 1; n <= 9; ++n) {
      std::string text;
      for (int r = 0; r < 32; ++r) text += std::to_string(r == 24 ? n : 0) + "\r\n";
      std::ofstream(dir / (std::to_string(n) + ".6581"), std::ios::binary) << text;
    }
    sys = std::make_unique<System>(port, clock, pump, errors, dir);
    panel().RaiseLoad();
    log.Clear();
  }
  void TearDown() override {
    sys.reset();
    fs::remove_all(dir);
  }
  Panel& panel() { return sys->panel(); }
  ControlId Id(const char* name) { return panel().Get(name); }
  EditUndo& undo() { return sys->undo(); }

  fs::path dir;
  std::unique_ptr<System> sys;
};

TEST_F(EditUndoTest, AnUndoIsTheUsersOwnEditBackAndRedoDoesItAgain) {
  const ControlId volume = Id("sVolume"), freq = Id("VCO1_F"), saw = Id("VCO1_cSaw");
  const std::string maxBefore = panel().Text(Id("tMax"));
  ASSERT_NE(maxBefore, "9");
  // A drag is many values of one control: one step.
  for (int v : {2, 3, 4, 9}) ASSERT_TRUE(panel().UserSetValue(volume, v));
  ASSERT_TRUE(panel().UserSetValue(freq, 1000));
  ASSERT_TRUE(panel().UserClick(saw));
  ASSERT_TRUE(panel().UserType(Id("tMax"), "9"));
  log.Clear();

  ASSERT_TRUE(undo().Undo());
  EXPECT_EQ(panel().Text(Id("tMax")), maxBefore);
  ASSERT_TRUE(undo().Undo());
  EXPECT_EQ(panel().Value(saw), 0);
  ASSERT_TRUE(undo().Undo());
  EXPECT_EQ(panel().Value(freq), 0);
  ASSERT_TRUE(undo().Undo());
  EXPECT_EQ(panel().Value(volume), 1);
  EXPECT_FALSE(undo().Undo());
  // Replayed through the handlers: the chip got the volume back.
  EXPECT_EQ(sys->image().RegisterImage()[24] & 0x0F, 1);
  EXPECT_EQ(sys->image().SentImage()[24] & 0x0F, 1);
  EXPECT_FALSE(log.RegisterWrites().empty());

  ASSERT_TRUE(undo().Redo());
  EXPECT_EQ(panel().Value(volume), 9);
  EXPECT_EQ(sys->image().SentImage()[24] & 0x0F, 9);
  ASSERT_TRUE(undo().Redo());
  EXPECT_EQ(panel().Value(freq), 1000);

  // A new edit ends what could be redone.
  ASSERT_TRUE(panel().UserSetValue(volume, 4));
  EXPECT_FALSE(undo().Redo());
  ASSERT_TRUE(undo().Undo());
  EXPECT_EQ(panel().Value(volume), 9);
}

TEST_F(EditUndoTest, APresetSwitchEndsTheEditsOfTheSoundLeft) {
  ASSERT_TRUE(panel().UserSetValue(Id("sVolume"), 7));
  ASSERT_TRUE(panel().UserClick(Id("PS3")));
  EXPECT_FALSE(undo().CanUndo());
  EXPECT_FALSE(undo().Undo());
  EXPECT_EQ(panel().Value(Id("sVolume")), 3);
}

TEST_F(EditUndoTest, AKeptVersionOfTheSlotComesBackAndThePanelsSoundIsKeptFirst) {
  ASSERT_TRUE(panel().UserSetValue(Id("sVolume"), 7));
  ASSERT_TRUE(panel().UserClick(Id("PS2")));
  ASSERT_TRUE(panel().UserClick(Id("PS1")));
  // Slot 1 was saved with volume 7; its history holds the file as it was (volume 1).
  auto versions = sys->SlotVersions();
  ASSERT_EQ(versions.size(), 1u);
  ASSERT_TRUE(panel().UserSetValue(Id("sVolume"), 12));

  ASSERT_TRUE(sys->LoadSlotVersion(versions[0].path)) << errors.messages.size();
  EXPECT_EQ(panel().Value(Id("sVolume")), 1);
  EXPECT_EQ(sys->image().SentImage()[24] & 0x0F, 1);
  EXPECT_FALSE(undo().CanUndo());
  // The sound the panel had (volume 12) is the newest version now.
  versions = sys->SlotVersions();
  ASSERT_EQ(versions.size(), 2u);
  std::ifstream in(versions[0].path, std::ios::binary);
  std::uint8_t values[32];
  ASSERT_FALSE(ReadNumberFields(in, values).has_value());
  EXPECT_EQ(values[24] & 0x0F, 12);
}

TEST_F(EditUndoTest, AKeptVersionOfTheSequenceGoesIntoTheStore) {
  // The first save of the sequence creates it; the second keeps the first.
  sys->sequencer().SetPatternValue(5, 40, 77);
  ASSERT_TRUE(SaveSequence(sys->sequencer(), sys->SequenceFile(), errors));
  sys->sequencer().SetPatternValue(5, 40, 88);
  ASSERT_TRUE(SaveSequence(sys->sequencer(), sys->SequenceFile(), errors));
  const auto versions = sys->SequenceVersions();
  ASSERT_EQ(versions.size(), 1u);
  sys->sequencer().SetPatternValue(5, 40, 99);

  ASSERT_TRUE(sys->LoadSequenceVersion(versions[0].path));
  EXPECT_EQ(sys->sequencer().PatternStore()[5][40], 77);
  ASSERT_EQ(sys->SequenceVersions().size(), 2u) << "the store as it was is kept";

  EXPECT_FALSE(sys->LoadSequenceVersion(dir / "no-such-version"));
  EXPECT_EQ(sys->sequencer().PatternStore()[5][40], 77);
}

}  // namespace
}  // namespace sidpanel
