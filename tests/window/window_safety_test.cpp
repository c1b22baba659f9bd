// SPDX-License-Identifier: GPL-2.0-or-later
// The window's ways out, its errors of the parts made before it, the history dialog and the undo
// shortcuts.

#include <xcb/xcb.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#include "soundfiles/sound_history.h"
#include "window/exit_guard.h"
#include "window/history_dialog.h"
#include "window_fixture.h"

namespace sidpanel::testing {
namespace {

// Ends a shown window in ways other than Ende and checks what is left on the chip, in the slot
// file and in the sound history. ExitGuard watches the window and the system, and has to exist
// before the window goes. Errors travel from the relay to ShowError, which picks a dialog or the
// status line. The history dialog lists the kept versions of a slot's file and loads one back into
// the panel, whose own sound is kept first. The fixture's log of chip writes and its count of
// quits are the evidence throughout.
class WindowSafetyTest : public WindowFixture {};

TEST_F(WindowSafetyTest, ClosingTheWindowSilencesTheChipAndSavesNothing) {
  ExitGuard guard(*window, *system);
  const std::string before = FileBytes(SlotFile(1));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Register 24 must hold something beforehand, or the zero expected after closing would prove
  // nothing.
  ASSERT_NE(image()[24], 0);
  window->close();
  EXPECT_TRUE(guard.Ended());
  EXPECT_EQ(writes(), (Writes{{24, 0}}));
  EXPECT_EQ(quits, 0) << "no Ende";
  EXPECT_EQ(FileBytes(SlotFile(1)), before);
  EXPECT_TRUE(ListVersions(SlotFile(1)).empty()) << "the panel's sound was the slot's";
}

TEST_F(WindowSafetyTest, ClosingAfterAnEditKeepsTheSoundAsNotSavedAndTheNextStartSaysSoOnce) {
  ExitGuard guard(*window, *system);
  HistoryDialog* dialog = InstallFileMenu(*window, *system);
  const std::vector<int> slot = ReadNumbers(SlotFile(1));
  panel().UserSetValue(panel().Get("sVolume"), 9);
  window->close();
  ASSERT_TRUE(guard.Ended());
  EXPECT_EQ(ReadNumbers(SlotFile(1)), slot) << "nothing saved";
  const std::vector<HistoryVersion> versions = ListVersions(SlotFile(1));
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_TRUE(versions[0].unsaved) << versions[0].stamp;
  // The volume is only the low four bits of register 24, so the slot's high four must survive the
  // edit: 0x15 in the slot becomes 0x19.
  EXPECT_EQ(ReadNumbers(versions[0].path)[24], (slot[24] & 0xF0) | 9);
  // The dialog was made before the version existed, so its list is read anew before it is counted.
  dialog->Refresh();
  ASSERT_EQ(dialog->SlotList()->count(), 1);
  EXPECT_TRUE(dialog->SlotList()->item(0)->text().endsWith("nicht gespeichert"))
      << dialog->SlotList()->item(0)->text().toStdString();

  // The next two starts on the directory: the first names the version, the second is quiet.
  for (const std::size_t told : {1u, 0u}) {
    CollectingErrors next;
    // A fresh System in each pass shares nothing with the last one but the directory, so the
    // second stays quiet only through what the first left on disk.
    System again(port, clock, pump, next, presetDir);
    again.panel().RaiseLoad();
    ASSERT_EQ(next.messages.size(), told);
    if (told) {
      EXPECT_NE(next.messages[0].find(versions[0].path.string()), std::string::npos);
      // Loading it back brings the edit to the panel.
      ASSERT_TRUE(again.LoadSlotVersion(versions[0].path));
      EXPECT_EQ(again.panel().Value(again.panel().Get("sVolume")), 9);
      // Leaves this start by the ordinary way out, which saves the panel's sound, so the next one
      // finds no edit left behind.
      again.Ende();
    }
  }
}

TEST_F(WindowSafetyTest, TheWindowDestroyedFromOutsideEndsTheProgramSilently) {
  ExitGuard guard(*window, *system);
  xcb_destroy_notify_event_t other{};
  other.response_type = XCB_DESTROY_NOTIFY;
  other.window = static_cast<xcb_window_t>(window->winId()) + 1;
  // The event is handed straight to the filter, so no real window has to be destroyed. False lets
  // Qt go on handling it.
  EXPECT_FALSE(guard.nativeEventFilter("xcb_generic_event_t", &other, nullptr));
  EXPECT_FALSE(guard.Ended()) << "some other window";
  xcb_destroy_notify_event_t ours = other;
  ours.window = static_cast<xcb_window_t>(window->winId());
  // Sent events carry the top bit; they count the same.
  ours.response_type = XCB_DESTROY_NOTIFY | 0x80;
  // XCB_DESTROY_NOTIFY is 17, so this one arrives as 145 and matches only if the top bit is left
  // out of the comparison.
  guard.nativeEventFilter("xcb_generic_event_t", &ours, nullptr);
  EXPECT_TRUE(guard.Ended());
  EXPECT_EQ(writes(), (Writes{{24, 0}}));
}

TEST_F(WindowSafetyTest, TheFirstErrorOfEachKindIsADialogAndEveryOneIsInTheStatusLine) {
  window->ShowError("port", "ppdev: the port went away");
  ASSERT_NE(window->ErrorBox(), nullptr);
  EXPECT_TRUE(window->ErrorBox()->isVisible());
  EXPECT_TRUE(window->ErrorBox()->text().contains("went away"));
  // Closed here so that the next check can tell whether the second error opened it again.
  window->ErrorBox()->done(0);

  window->ShowError("port", "ppdev: and again");
  EXPECT_FALSE(window->ErrorBox()->isVisible()) << "the same kind again: status line only";
  EXPECT_TRUE(window->StatusMessage()->text().contains("and again"));

  window->ShowError("audio", "emulated board: the audio system failed");
  EXPECT_TRUE(window->ErrorBox()->isVisible());
  EXPECT_TRUE(window->ErrorBox()->text().contains("audio system failed"));
}

TEST_F(WindowSafetyTest, TheRelayBringsErrorsReportedBeforeAndAfterTheWindowListens) {
  std::ostringstream err;
  ErrorRelay relay(err);
  // Nothing listens yet: the relay has to hold this message until Attach hands it on.
  relay.Report("emulated board: the sound card is not taking chip writes (queue full)");
  relay.Attach([this](const std::string& kind, const Message& message) {
    window->ShowError(kind, message);
  });
  relay.Report("/dev/parport0: writing the data register failed");
  EXPECT_TRUE(window->ErrorBox()->text().contains("queue full"));
  // The box is not closed between the two reports, so its text must hold both.
  EXPECT_TRUE(window->ErrorBox()->text().contains("parport0"));
  EXPECT_NE(err.str().find("queue full"), std::string::npos) << "and on standard error";
  // Both texts start with the same words, so the kind has to come from what follows them.
  EXPECT_EQ(ErrorRelay::KindOf("emulated board: the audio system failed: gone"), "audio");
  EXPECT_EQ(ErrorRelay::KindOf("emulated board: (queue full)"), "queue");
  // An empty function takes away the listener, which refers to this test's window.
  relay.Attach({});
}

TEST_F(WindowSafetyTest, TheDateiMenuComesFirstAndItsHistoryLoadsAVersionBack) {
  HistoryDialog* dialog = InstallFileMenu(*window, *system);
  const QList<QAction*> menus = window->menuBar()->actions();
  ASSERT_FALSE(menus.isEmpty());
  EXPECT_EQ(menus.front()->text(), "Datei");
  // That is 913 by 459 pixels: the menu bar must add its height to the window, not take it from
  // the controls.
  EXPECT_EQ(window->Client()->size(), QSize(13695 / 15, 6885 / 15)) << "the controls stay";

  // Slot 1 saved with volume 9 by a switch: its file as it was (volume 5) is kept.
  panel().UserSetValue(panel().Get("sVolume"), 9);
  // Leaving slot 1 saves the edited sound to it; coming back loads that file, so the 9 below was
  // read from disk.
  panel().UserClick(panel().Get("PS3"));
  panel().UserClick(panel().Get("PS1"));
  ASSERT_EQ(panel().Value(panel().Get("sVolume")), 9);

  QAction* history = window->findChild<QAction*>("actionHistory");
  ASSERT_NE(history, nullptr);
  history->trigger();
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_EQ(dialog->SlotList()->count(), 1);
  EXPECT_TRUE(dialog->SlotList()->item(0)->text().endsWith(" UTC"));
  dialog->SlotList()->setCurrentRow(0);
  // Drops the writes of the two switches, so that those found below come from the load alone.
  log.Clear();
  dialog->LoadButton()->click();
  EXPECT_EQ(panel().Value(panel().Get("sVolume")), 5);
  EXPECT_FALSE(writes().empty()) << "loaded as a preset switch loads";
  // One version is from the switch, the other is the sound with volume 9 that the load replaced.
  EXPECT_EQ(dialog->SlotList()->count(), 2) << "the panel's sound went into the history first";
}

// The program's menu makes its dialog when it is first opened, and keeps that one.
TEST_F(WindowSafetyTest, TheHistoryDialogIsMadeWhenFirstOpenedAndKept) {
  InstallFileMenuWithLateDialog(*window, *system);
  EXPECT_EQ(window->findChild<HistoryDialog*>(), nullptr);
  QAction* history = window->findChild<QAction*>("actionHistory");
  ASSERT_NE(history, nullptr);
  history->trigger();
  const QList<HistoryDialog*> made = window->findChildren<HistoryDialog*>();
  ASSERT_EQ(made.size(), 1);
  EXPECT_TRUE(made.front()->isVisible());
  // Hidden first, so that being visible again is the second trigger's doing; the equal lists of
  // pointers show it is the same dialog.
  made.front()->hide();
  history->trigger();
  EXPECT_EQ(window->findChildren<HistoryDialog*>(), made);
  EXPECT_TRUE(made.front()->isVisible());
}

TEST_F(WindowSafetyTest, CtrlZUndoesAnEditAndCtrlShiftZRedoesIt) {
  InstallFileMenu(*window, *system);
  window->activateWindow();
  // Qt delivers shortcuts only in the active window, so the keys must wait for that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const ControlId volume = panel().Get("sVolume");
  panel().UserSetValue(volume, 11);
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(panel().Value(volume), 5);
  EXPECT_EQ(Slider("sVolume")->value(), 5);
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(panel().Value(volume), 11);
}

TEST(ReadableStampTest, ShowsDayMonthYearAndTheTime) {
  EXPECT_EQ(ReadableStamp("20261224T101500.123Z"), "24.12.2026 10:15:00.123 UTC");
  // Text that is not a stamp comes back unchanged.
  EXPECT_EQ(ReadableStamp("odd"), "odd");
  EXPECT_EQ(ReadableStamp("20261224T101500.123Z-unsaved"),
            QString::fromUtf8("24.12.2026 10:15:00.123 UTC \u00b7 nicht gespeichert"));
}

}  // namespace
}  // namespace sidpanel::testing
