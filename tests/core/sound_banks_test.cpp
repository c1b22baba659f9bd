// SPDX-License-Identifier: GPL-2.0-or-later
// Banks of sounds: which names may name a bank, names.txt, and the system switching, naming and
// saving into banks with the slot files and their histories kept as for the first bank.

#include "soundfiles/sound_banks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/system.h"
#include "base/atomic_file.h"
#include "fakes.h"
#include "soundfiles/number_file.h"
#include "soundfiles/sound_history.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

// A slot file whose every register holds `value`, except register 24 (volume 15, no filter).
std::string Sound(int value) {
  // The fill value tells the tests which slot a sound came from. The fixture gives Standard's slot
  // n the value n and Bass's slot n the value 100 + n, so 103 in register 0 means Bass slot 3.
  std::array<std::uint8_t, 32> r{};
  r.fill(static_cast<std::uint8_t>(value));
  // These registers are set after the fill, so volume and waveforms are the same in all the
  // sounds.
  r[24] = 15;
  // Registers 4, 11 and 18 control the three voices, seven registers apart. Bit 0 is the gate:
  // 0x20 is closed and 0x21 open.
  r[4] = r[11] = r[18] = 0x20;  // sawtooths, gates closed
  return FormatNumberLines(r);
}

TEST(BankNames, WhatMayNameABank) {
  // Dots are allowed inside a name, even two in a row. One literal is split because the c of
  // "chen" is a hex digit and would be taken into the escape before it.
  for (const char* good : {"Bass",
                           "Fl\xC3\xA4"
                           "chen",
                           "My bank 2", "a.b", "x..y"}) {
    EXPECT_EQ(CheckBankName(good), std::nullopt) << good;
  }
  // One character over the limit, all plain ASCII, so the length is the sole reason to refuse it.
  const std::string tooLong(kMaxBankName + 1, 'x');
  // Besides separators and leading dots, this has the first bank's own name, a byte that UTF-8
  // does not use (FF), an overlong encoding of the slash (C0 AF) and a C1 control (C2 85).
  for (const std::string& bad :
       {std::string(), std::string("Standard"), std::string("a/b"), std::string(".."),
        std::string("."), std::string(".hidden"), std::string("../up"), std::string("a\x01z"),
        std::string("tab\there"), std::string("\xFF"), std::string("\xC0\xAF"),
        std::string("\xC2\x85"), std::string(" lead"), std::string("lead "), tooLong}) {
    EXPECT_NE(CheckBankName(bad), std::nullopt) << bad;
  }
}

TEST(BankNames, FreeNamesNeverTakeAnExistingBank) {
  const auto dir = testing::FreshTestDir("sidpanel-freebank");
  // CreateBank returns the error text, or nullopt when the bank was made.
  ASSERT_EQ(CreateBank(dir, "Bass"), std::nullopt);
  ASSERT_EQ(CreateBank(dir, "Bass 2"), std::nullopt);
  EXPECT_EQ(FreeBankName(dir, "Lead"), "Lead");
  // "Bass" and "Bass 2" are both taken, so counting goes on to 3.
  EXPECT_EQ(FreeBankName(dir, "Bass"), "Bass 3");
  // A long name is cut to make room, never into half a character.
  const std::string longName = std::string(kMaxBankName - 2, 'x') + "\xC3\xA4";
  ASSERT_EQ(CreateBank(dir, longName), std::nullopt);
  // longName fills kMaxBankName bytes, the last two being one letter. The suffix " 2" fits after a
  // cut, and CheckBankName would refuse the result if half of that letter were left.
  const std::string free = FreeBankName(dir, longName);
  EXPECT_EQ(CheckBankName(free), std::nullopt);
  EXPECT_EQ(free.substr(free.size() - 2), " 2");
  // value_or("") makes a wrongly successful call show up as a mismatch instead of reading an empty
  // optional.
  EXPECT_EQ(CreateBank(dir, "Bass").value_or(""), "there is a bank \"Bass\" already");
  fs::remove_all(dir);
}

TEST(SlotNamesFile, ReadsWhatEditorsWriteAndRefusesWhatNamesNoSlot) {
  struct Case {
    std::string bytes;
    std::optional<std::string> error;
    std::string name1, name9;
  };
  // Line n names slot n, and missing lines leave their slots unnamed. After the ninth, blank lines
  // are accepted but text is an error. Errors count lines from 1 and stop the whole parse.
  const std::vector<Case> cases = {
      {"Lead\nBass\n\n\n\n\n\n\nPad\n", std::nullopt, "Lead", "Pad"},
      {"\xEF\xBB\xBFLead\r\n\r\n", std::nullopt, "Lead", ""},       // BOM, CR LF, short file
      {"Lead", std::nullopt, "Lead", ""},                           // no last line end
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n\n\n", std::nullopt, "1", "9"},  // blank lines after nine
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", "line 10: there are only nine slots", "", ""},
      {"ok\nbad\xFF\n", "line 2: the name is not valid UTF-8", "", ""},
      {"bell\x07\n", "line 1: the name holds a control character", "", ""},
  };
  for (const Case& c : cases) {
    SlotNames names;
    EXPECT_EQ(ParseSlotNames(c.bytes, names), c.error) << c.bytes;
    // After an error the contents of names are not looked at; callers should not rely on them.
    if (!c.error) {
      EXPECT_EQ(names[0], c.name1);
      EXPECT_EQ(names[8], c.name9);
      // Formatting and parsing again must give the same names, also for input with a BOM, CR LF or
      // missing lines.
      SlotNames again;
      EXPECT_EQ(ParseSlotNames(FormatSlotNames(names), again), std::nullopt);
      EXPECT_EQ(again, names);
    }
  }
}

// Standard has no directory under Banks and is still listed; the others follow in sorted order,
// Bass before Pads.
TEST(BankList, ShowsStandardFirstAndNothingThatLeadsElsewhere) {
  const auto dir = testing::FreshTestDir("sidpanel-banklist");
  const auto outside = testing::FreshTestDir("sidpanel-banklist-outside");
  fs::create_directories(dir / "Banks" / "Pads");
  fs::create_directories(dir / "Banks" / "Bass");
  fs::create_directories(dir / "Banks" / ".deleted");
  testing::PutFile(dir / "Banks" / "file", "not a bank");
  // The link leads to a real directory, so a check that follows links would take it for a bank.
  fs::create_directory_symlink(outside, dir / "Banks" / "Elsewhere");
  EXPECT_EQ(ListBanks(dir), (std::vector<std::string>{"Standard", "Bass", "Pads"}));
  EXPECT_FALSE(BankExists(dir, "Elsewhere"));
  EXPECT_FALSE(BankExists(dir, ".deleted"));
  fs::remove_all(dir);
  // Removing dir deletes the link and not its target, so the target needs its own removal.
  fs::remove_all(outside);
}

// Runs a whole System on fake hardware over a fresh directory with nine Standard sounds and a Bass
// bank that names its first two slots. Each test starts with Standard's slot 1 on the panel.
class BankSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing::FreshTestDir("sidpanel-banksystem");
    for (int n = 1; n <= 9; ++n) {
      testing::PutFile(dir / (std::to_string(n) + ".6581"), Sound(n));
      testing::PutFile(dir / "Banks" / "Bass" / (std::to_string(n) + ".6581"), Sound(100 + n));
    }
    testing::PutFile(dir / "Banks" / "Bass" / "names.txt", "Sub\nPluck\n");
    system = std::make_unique<System>(rig.port, rig.clock, rig.pump, rig.errors, dir);
    // The load event comes last because it reads the sound files, which must be there by then.
    system->panel().RaiseLoad();
  }
  void TearDown() override {
    // The System is destroyed while its directory still exists.
    system.reset();
    fs::remove_all(dir);
  }
  Panel& panel() { return system->panel(); }

  testing::FakeRig rig;
  fs::path dir;
  std::unique_ptr<System> system;
};

TEST_F(BankSystem, SwitchingSavesTheSlotLeftThenLoadsSlotOneOfTheNewBank) {
  // Leaving slot 1 for slot 4 and then moving the volume gives an edit that exists on the panel
  // alone until the switch saves it.
  panel().UserClick(panel().Get("PS4"));
  panel().UserSetValue(panel().Get("sVolume"), 7);
  const std::string bassBefore = testing::FileBytes(dir / "Banks/Bass/1.6581");
  // Clearing the log here leaves just the writes caused by the switch.
  rig.log.Clear();
  ASSERT_TRUE(system->SwitchBank("Bass"));

  // Standard's slot 4 holds the edit; Bass's files are untouched by the load.
  EXPECT_NE(testing::FileBytes(dir / "4.6581"), Sound(4));
  EXPECT_EQ(testing::FileBytes(dir / "Banks/Bass/1.6581"), bassBefore);
  EXPECT_EQ(system->presets().CurrentPreset, 1);
  EXPECT_EQ(panel().Value(panel().Get("PS1")), 1);
  // 101 is 100 + 1, the fill value of Bass's slot 1; Standard's would be 1.
  EXPECT_EQ(system->image().RegisterImage()[0], 101);
  EXPECT_EQ(testing::FullFlushWrites(system->image().RegisterImage()), rig.log.RegisterWrites())
      << "the new sound goes to the chip in full";
  EXPECT_EQ(system->CurrentBank(), "Bass");
  EXPECT_EQ(system->presets().Names()[0], "Sub");

  // The buttons now act in the bank: leaving slot 1 saves it there, with its history there.
  panel().UserSetValue(panel().Get("sVolume"), 3);
  // Clicking another slot saves the one being left, so the changed volume reaches Bass's file for
  // slot 1 before slot 2 is loaded.
  panel().UserClick(panel().Get("PS2"));
  EXPECT_NE(testing::FileBytes(dir / "Banks/Bass/1.6581"), bassBefore);
  const auto versions = ListVersions(dir / "Banks/Bass/1.6581");
  // A single version shows that the switch alone did not write this file; the one save made here
  // kept the bytes it replaced.
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(testing::FileBytes(versions[0].path), bassBefore);
  EXPECT_TRUE(fs::is_directory(dir / "Banks/Bass/.history/1.6581"));
  EXPECT_EQ(system->image().RegisterImage()[0], 102);
  EXPECT_EQ(testing::FileBytes(dir / "1.6581"), Sound(1))
      << "the first bank's slot 1 was never touched";

  // "Ende" saves into the bank too.
  panel().UserSetValue(panel().Get("sVolume"), 5);
  // Slot 2 of Bass is current now, so that is the file this must write, while Standard's slot 2
  // stays as it was.
  panel().UserEscape();
  EXPECT_NE(testing::FileBytes(dir / "Banks/Bass/2.6581"), Sound(102));
  EXPECT_EQ(testing::FileBytes(dir / "2.6581"), Sound(2));
}

TEST_F(BankSystem, AnUnknownBankOrAnUnsavableSlotChangesNothing) {
  panel().UserSetValue(panel().Get("sVolume"), 7);
  EXPECT_FALSE(system->SwitchBank("Nope"));
  // This path does lead to the existing Bass directory, so it has to be refused as a name and not
  // because nothing is found.
  EXPECT_FALSE(system->SwitchBank("../Banks/Bass"));
  EXPECT_EQ(system->CurrentBank(), "Standard");
  EXPECT_EQ(testing::FileBytes(dir / "1.6581"), Sound(1)) << "a refused switch saves nothing";

  // A slot that cannot be saved keeps the panel where it is.
  SetAtomicWriteHookForTesting([](const fs::path&) { return false; });
  EXPECT_FALSE(system->SwitchBank("Bass"));
  // The hook outlives this test unless it is cleared. The check before it is an EXPECT, which lets
  // the test go on to this line when it fails.
  SetAtomicWriteHookForTesting({});
  EXPECT_EQ(system->CurrentBank(), "Standard");
  // The edit is still on the panel, so a failed save loses nothing.
  EXPECT_EQ(panel().Value(panel().Get("sVolume")), 7);
}

TEST_F(BankSystem, NamesAreSavedAtOnceWithTheirHistory) {
  ASSERT_TRUE(system->NameSlot(3, "Glocke \xE2\x99\xAA"));
  // The file has nine line ends, one for each slot; the two at the start are the unnamed slots 1
  // and 2.
  EXPECT_EQ(testing::FileBytes(dir / "names.txt"), "\n\nGlocke \xE2\x99\xAA\n\n\n\n\n\n\n");
  ASSERT_TRUE(system->NameSlot(3, "Bell"));
  const auto versions = ListVersions(dir / "names.txt");
  // The first naming had no file to keep, so the one version comes from the second and holds the
  // first name.
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(testing::FileBytes(versions[0].path), "\n\nGlocke \xE2\x99\xAA\n\n\n\n\n\n\n");
  // A line end inside a name would move the names after it to other slots.
  EXPECT_FALSE(system->NameSlot(3, "two\nlines"));
  EXPECT_FALSE(system->NameSlot(10, "x"));
  EXPECT_EQ(system->presets().Names()[2], "Bell");
}

TEST_F(BankSystem, SaveAsPutsThePanelsSoundIntoAnyBankAndKeepsTheOldOne) {
  // The volume is changed without saving, so the copy must come from the panel and not from the
  // file of slot 1.
  panel().UserSetValue(panel().Get("sVolume"), 9);
  ASSERT_TRUE(system->SaveSoundAs("Bass", 5, std::string("Copied")));
  const std::string saved = testing::FileBytes(dir / "Banks/Bass/5.6581");
  std::array<std::uint8_t, 32> values{};
  std::istringstream in(saved);
  ASSERT_EQ(ReadNumberFields(in, values), std::nullopt);
  EXPECT_EQ(values[24], 9);
  // Register 0 tells the source: 1 is Standard's slot 1 on the panel, while the replaced Bass
  // sound had 105.
  EXPECT_EQ(values[0], 1);
  const auto versions = ListVersions(dir / "Banks/Bass/5.6581");
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(testing::FileBytes(versions[0].path), Sound(105));
  // Slot 5 is index 4; naming it leaves the bank's other names in place.
  EXPECT_EQ(system->NamesOf("Bass")[4], "Copied");
  EXPECT_EQ(system->NamesOf("Bass")[0], "Sub");
  // The panel stays on its own slot, whose file is not written.
  EXPECT_EQ(system->CurrentBank(), "Standard");
  EXPECT_EQ(testing::FileBytes(dir / "1.6581"), Sound(1));
  EXPECT_FALSE(system->SaveSoundAs("Nope", 1, std::nullopt));
  // Slots count from 1, so 0 is out of range.
  EXPECT_FALSE(system->SaveSoundAs("Bass", 0, std::nullopt));
}

TEST_F(BankSystem, NewRenameAndDeleteKeepEverySound) {
  ASSERT_TRUE(system->CreateBank("Leads"));
  // A new bank gets its slot files at once with all registers zero; the last of the nine is
  // checked.
  EXPECT_EQ(testing::FileBytes(dir / "Banks/Leads/9.6581"),
            FormatNumberLines(std::array<std::uint8_t, 32>{}));
  EXPECT_FALSE(system->CreateBank("Leads"));
  EXPECT_FALSE(system->CreateBank("../x"));
  // Taken as a path from Banks, "../x" would have made this directory.
  EXPECT_FALSE(fs::exists(dir / "x"));

  ASSERT_TRUE(system->SwitchBank("Bass", 2));
  EXPECT_EQ(system->image().RegisterImage()[0], 102);
  // Bass is in use with slot 2 loaded, so the rename must carry the current bank along to the new
  // name.
  ASSERT_TRUE(system->RenameBank("Bass", "Low"));
  EXPECT_EQ(system->CurrentBank(), "Low");
  EXPECT_FALSE(system->RenameBank("Low", "Leads")) << "never onto another bank";
  EXPECT_FALSE(system->RenameBank("Standard", "Other"));
  panel().UserSetValue(panel().Get("sVolume"), 4);
  // Read while the volume change is still unsaved; a different file after the delete shows that it
  // was saved on the way out.
  const std::string slot2 = testing::FileBytes(dir / "Banks/Low/2.6581");

  // Deleting the bank in use goes back to the first bank, saving the slot left first; the bank's
  // files and history stay, out of the list.
  ASSERT_TRUE(system->DeleteBank("Low"));
  EXPECT_EQ(system->CurrentBank(), "Standard");
  EXPECT_EQ(ListBanks(dir), (std::vector<std::string>{"Standard", "Leads"}));
  std::vector<fs::path> kept;
  // A deleted bank is moved into this hidden directory under its name, a dot and a suffix.
  for (const auto& e : fs::directory_iterator(dir / "Banks/.deleted")) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].filename().string().substr(0, 4), "Low.");
  const std::string edited = testing::FileBytes(kept[0] / "2.6581");
  EXPECT_NE(edited, slot2) << "the edit was saved before the bank went";
  const auto versions = ListVersions(kept[0] / "2.6581");
  ASSERT_FALSE(versions.empty());
  // The first version listed already holds the edit, unlike after a plain slot change, where it
  // holds the bytes from before.
  EXPECT_EQ(testing::FileBytes(versions[0].path), edited);
  // The names were written while the bank was still called Bass; they came through both the rename
  // and the delete.
  EXPECT_EQ(testing::FileBytes(kept[0] / "names.txt"), "Sub\nPluck\n");
  EXPECT_FALSE(system->DeleteBank("Standard"));
}

TEST_F(BankSystem, AuditionPlaysAStoredSoundAndGivesThePanelsBack) {
  panel().UserSetValue(panel().Get("sVolume"), 6);
  // RegisterImage is the panel's sound and SentImage is what the chip was given; an audition lets
  // the two differ until it ends.
  const Image panelImage = system->image().RegisterImage();
  const auto panelFile = testing::FileBytes(dir / "1.6581");
  rig.log.Clear();
  ASSERT_TRUE(system->AuditionStart("Bass", 3));
  // The chip gets Bass slot 3 with its voices' gates open; the panel's image stays its own.
  const auto writes = rig.log.RegisterWrites();
  EXPECT_EQ(system->image().RegisterImage(), panelImage);
  EXPECT_EQ(system->image().SentImage()[0], 103);
  // The stored control value is 0x20; opening the gate makes it 0x21, without which the voices
  // would not start.
  for (int control : {4, 11, 18}) EXPECT_EQ(system->image().SentImage()[control], 0x21);
  // 15 is the stored sound's volume, not the 6 set on the panel.
  EXPECT_EQ(system->image().SentImage()[24], 15);
  EXPECT_FALSE(writes.empty());

  system->AuditionRelease();
  // Release closes the gates and leaves the stored waveforms on the chip; the panel's sound
  // returns with AuditionEnd.
  for (int control : {4, 11, 18}) EXPECT_EQ(system->image().SentImage()[control], 0x20);
  system->AuditionEnd();
  EXPECT_EQ(system->image().SentImage(), panelImage) << "the panel's sound is back on the chip";
  EXPECT_FALSE(system->Auditioning());
  EXPECT_EQ(panel().Value(panel().Get("sVolume")), 6);
  EXPECT_EQ(testing::FileBytes(dir / "1.6581"), panelFile) << "hearing a sound saves nothing";
  EXPECT_EQ(testing::FileBytes(dir / "Banks/Bass/3.6581"), Sound(103));
  EXPECT_FALSE(system->AuditionStart("Nope", 1));
}

}  // namespace
}  // namespace sidpanel
