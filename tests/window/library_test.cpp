// SPDX-License-Identifier: GPL-2.0-or-later
// The library in the window: the "Bänke" menu, the names on the preset buttons, "Speichern
// unter …" and hearing sounds from the list without the panel changing.

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#include "soundfiles/sound_banks.h"
#include "window/history_dialog.h"
#include "window/library_menu.h"
#include "window/recording_menu.h"
#include "window_fixture.h"

namespace sidpanel::testing {
namespace {

// Exercises the sound library and the recording menu through the window's own actions and dialogs.
// The fixture writes a bank "Bass" to disk, then builds a LibraryMenu on the window and the
// system, with a callback that keeps the last line it reports. Choosing, saving and browsing are
// then checked in three places: the files on disk, the panel's image and the image sent to the
// chip. The last two tests use the plain WindowFixture and drive a RecordingMenu through hooks, so
// the test itself decides what the recorder answers.
class LibraryWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    std::filesystem::create_directories(presetDir / "Banks" / "Bass");
    for (int n = 1; n <= 9; ++n) {
      std::vector<int> r(32, 0);
      // Register 0 identifies the slot: 103 is Bass 3. Register 4 holds a waveform with the gate
      // bit clear, so a set gate later must come from the playing, and register 24 holds the
      // volume 15 in its low four bits.
      r[0] = 100 + n, r[4] = 0x20, r[24] = 15;
      WriteNumbers(presetDir / "Banks" / "Bass" / (std::to_string(n) + ".6581"), r);
    }
    // Line n names slot n. The blank second line leaves slot 2 without a name, and slots 4 to 9
    // have no line at all.
    std::ofstream(presetDir / "Banks" / "Bass" / "names.txt") << "Sub\n\nGrowl\n";
    InstallFileMenu(*window, *system);
    library = std::make_unique<LibraryMenu>(*window, *system,
                                            [this](const std::string& line) { topLine = line; });
  }
  // The menu was built on the window and the system, so it goes before the base class takes those
  // down.
  void TearDown() override {
    library.reset();
    WindowFixture::TearDown();
  }
  // Refreshes the list before searching it, so that folders and check marks are current. Returns
  // null when no entry has this text, which is why the test asserts before it triggers the action.
  QAction* ChooseBank(const QString& name) {
    library->RefreshBanks();
    for (QAction* a : library->ChooseMenu()->actions()) {
      if (a->text() == name) return a;
    }
    return nullptr;
  }
  std::unique_ptr<LibraryMenu> library;
  std::string topLine;
};

TEST_F(LibraryWindowTest, ChoosingABankShowsItsNamesOnTheButtonsTheStatusLineAndTheView) {
  EXPECT_EQ(window->Client()->size(), QSize(13695 / 15, 6885 / 15)) << "the controls stay";
  QAction* bass = ChooseBank("Bass");
  ASSERT_NE(bass, nullptr);
  EXPECT_FALSE(bass->isChecked());
  // Marks the sound being left with a volume of its own, so that its saving can be recognised in
  // the file of slot 1.
  panel().UserSetValue(panel().Get("sVolume"), 9);
  bass->trigger();

  EXPECT_EQ(system->CurrentBank(), "Bass");
  // The upper four bits of register 24 are filter mode bits, so the mask leaves just the volume.
  EXPECT_EQ(ReadNumbers(SlotFile(1))[24] & 0x0f, 9) << "the slot left was saved";
  EXPECT_EQ(image()[0], 101);
  EXPECT_EQ(Button("PS1")->toolTip(), "Preset 1: Sub (Bank Bass)");
  // Without a name, the colon and the name drop out of the text.
  EXPECT_EQ(Button("PS2")->toolTip(), "Preset 2 (Bank Bass)");
  EXPECT_TRUE(window->StatusText().contains("Preset 1: Sub")) << window->StatusText().toStdString();
  EXPECT_EQ(topLine, "Bank Bass · Preset 1: Sub");
  EXPECT_TRUE(ChooseBank("Bass")->isChecked());

  // A click on another button names its sound.
  Button("PS3")->click();
  EXPECT_TRUE(window->StatusText().contains("Preset 3: Growl"));
  EXPECT_EQ(topLine, "Bank Bass · Preset 3: Growl");
}

TEST_F(LibraryWindowTest, SaveAsPutsTheSoundIntoTheChosenSlotWithItsName) {
  panel().UserSetValue(panel().Get("sVolume"), 7);
  library->SaveAsAction()->trigger();
  auto* dialog = dynamic_cast<SaveAsDialog*>(library->OpenDialog());
  ASSERT_NE(dialog, nullptr);
  dialog->Bank()->setCurrentText("Bass");
  // The index counts from 0, so 2 is slot 3, the one named "Growl".
  dialog->Slot()->setCurrentIndex(2);
  EXPECT_EQ(dialog->Name()->text(), "Growl") << "the slot's own name is offered";
  dialog->Name()->setText("Mine");
  dialog->accept();
  const auto saved = ReadNumbers(presetDir / "Banks" / "Bass" / "3.6581");
  EXPECT_EQ(saved[24] & 0x0f, 7);
  EXPECT_EQ(system->NamesOf("Bass")[2], "Mine");
  // Slot 3 already had a file, and writing over it leaves one entry in that file's version list.
  EXPECT_EQ(ListVersions(presetDir / "Banks" / "Bass" / "3.6581").size(), 1u);
  EXPECT_EQ(system->CurrentBank(), "Standard") << "the panel stays where it was";
}

TEST_F(LibraryWindowTest, BrowsingPlaysASoundWithoutChangingThePanelAndEnterLoadsIt) {
  panel().UserSetValue(panel().Get("sVolume"), 6);
  const Image before = image();
  library->Menu()->findChild<QAction*>("actionBrowse")->trigger();
  BrowseDialog* browse = library->Browser();
  ASSERT_TRUE(browse->isVisible());
  // Two banks of nine slots, "Standard" first. Row 11 is therefore the third Bass sound: rows 0 to
  // 8 are Standard, row 9 is Bass 1.
  ASSERT_EQ(browse->List()->count(), 18);
  EXPECT_EQ(browse->List()->item(11)->text(), "Bass · 3: Growl");
  log.Clear();
  browse->List()->setCurrentRow(11);
  EXPECT_EQ(system->image().SentImage()[0], 103) << "the chip plays Bass 3";
  // The file holds 0x20; bit 0, the gate, is set for the audition and gives 0x21.
  EXPECT_EQ(system->image().SentImage()[4], 0x21) << "with its gate open";
  EXPECT_EQ(image(), before) << "the panel keeps its sound";
  EXPECT_EQ(Slider("sVolume")->value(), 6);
  // The note ends by itself and the panel's sound goes back to the chip.
  ASSERT_TRUE(SpinUntil([&] { return !system->Auditioning(); }));
  EXPECT_EQ(system->image().SentImage(), before);

  // Row 11 is still the current row, so Return loads the sound just heard.
  QTest::keyClick(browse, Qt::Key_Return);
  EXPECT_EQ(system->CurrentBank(), "Bass");
  EXPECT_EQ(system->presets().CurrentPreset, 3);
  EXPECT_TRUE(Button("PS3")->isChecked());
  EXPECT_EQ(image()[0], 103);
  EXPECT_EQ(ReadNumbers(SlotFile(1))[24] & 0x0f, 6) << "loaded as a preset click: slot left saved";
}

TEST_F(LibraryWindowTest, NewRenameAndDeleteThroughTheirDialogs) {
  // The call returns while its dialog is still open, which lets the test fill it in. Each later
  // step fetches OpenDialog() anew, because every question has its own dialog.
  library->AskNewBank();
  QDialog* ask = library->OpenDialog();
  ASSERT_NE(ask, nullptr);
  ask->findChild<QLineEdit*>("textEntry")->setText("Pads");
  ask->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(system->CurrentBank(), "Pads");
  library->AskRenameBank();
  library->OpenDialog()->findChild<QLineEdit*>("textEntry")->setText("Flächen");
  library->OpenDialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(system->CurrentBank(), "Flächen");
  library->AskDeleteBank();
  auto* box = qobject_cast<QMessageBox*>(library->OpenDialog());
  ASSERT_NE(box, nullptr);
  box->button(QMessageBox::Yes)->click();
  // Deleting the bank in use falls back to "Standard" and leaves "Bass" alone.
  EXPECT_EQ(system->CurrentBank(), "Standard");
  EXPECT_EQ(system->Banks(), (std::vector<std::string>{"Standard", "Bass"}));
}

// The recording menu against hooks the test plays: what the link would do.
TEST_F(WindowFixture, CtrlRStartsAndStopsARecordingAndAFullDiskIsTold) {
  WindowRun hooks;
  std::vector<std::filesystem::path> started;
  // The hooks capture this by reference, so changing its fields changes what the next Poll() sees.
  WindowRun::Recording now{true, 0, 0, ""};
  int stops = 0;
  // An empty optional means no refusal; a string would be the reason shown to the user.
  hooks.recordRefused = [] { return std::optional<std::string>(); };
  hooks.recordStart = [&](const std::filesystem::path& file, bool flac) {
    started.push_back(file);
    EXPECT_EQ(flac, file.extension() == ".flac");
    return std::optional<std::string>();
  };
  hooks.recordNow = [&] { return now; };
  // Returns a copy marked as ended and leaves now active, so the second recording further down
  // starts from a running state again.
  hooks.recordStop = [&] {
    ++stops;
    WindowRun::Recording end = now;
    end.active = false;
    return end;
  };
  const auto folder = presetDir / "Musik";
  RecordingMenu menu(*window, hooks, folder);
  // The shortcut is delivered through the window, which has to be active for it.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

  QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].parent_path(), folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << "the music folder is made";
  const std::string name = started[0].filename().string();
  // The rest of the name varies from run to run, so just the prefix and the total length are
  // compared.
  EXPECT_EQ(name.rfind("sidpanel-", 0), 0u);
  EXPECT_EQ(name.size(), std::string("sidpanel-20261225-061500.flac").size()) << name;
  EXPECT_TRUE(menu.RecordAction()->isChecked());
  now.seconds = 72.5;
  now.peak = 0.5f;
  menu.Poll();
  // 72.5 seconds are 1:12 with the half second dropped, and a peak of 0.5 is 20 * log10(0.5),
  // about -6.0 dB.
  EXPECT_EQ(menu.StatusLabel()->text(), "● Aufnahme 1:12 · Spitze -6.0 dB");
  QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(menu.RecordAction()->isChecked());

  // WAV chosen; then the disk fills: the recording ends by itself and the user is told.
  menu.WavAction()->trigger();
  menu.RecordAction()->trigger();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1].extension(), ".wav");
  // The recording reports itself as ended, with a reason. Poll() then has to call the stop hook
  // once, uncheck the action and show the reason.
  now = {false, 3, 0.1f, "No space left on device"};
  menu.Poll();
  EXPECT_EQ(stops, 2);
  EXPECT_FALSE(menu.RecordAction()->isChecked());
  EXPECT_TRUE(window->StatusText().contains("No space left on device"));
}

TEST_F(WindowFixture, WithARealChipTheMenuSaysOnlyTheEmulatedBoardIsRecorded) {
  WindowRun hooks;
  // The refusal is looked up while the menu is being built: there is no Poll() before the disabled
  // action and its text are checked.
  hooks.recordRefused = [] {
    return std::optional<std::string>("nur das emulierte Board kann aufgenommen werden");
  };
  RecordingMenu menu(*window, hooks, presetDir / "Musik");
  EXPECT_FALSE(menu.RecordAction()->isEnabled());
  EXPECT_EQ(menu.RecordAction()->text(),
            "Aufnahme: nur das emulierte Board kann aufgenommen werden");
  EXPECT_TRUE(menu.RecordAction()->toolTip().contains("emulierte Board"));
}

}  // namespace
}  // namespace sidpanel::testing
