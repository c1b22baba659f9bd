// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The window's "Datei" menu: "Verlauf…" (the kept versions of the current slot and of the
// sequence, any of which loads back), and the undo and redo of panel edits (Ctrl+Z,
// Ctrl+Shift+Z). It sits in the menu bar above the controls, which keep their places.

#include <QCoreApplication>
#include <QDialog>

class QListWidget;
class QPushButton;

namespace sidpanel {

class MainWindow;
class System;

// Thread: the GUI thread.
class HistoryDialog final : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(HistoryDialog)

 public:
  HistoryDialog(System& system, QWidget* parent);

  // Rereads both lists (the slot may have changed since the dialog was last shown).
  void Refresh();
  QListWidget* SlotList() const { return slot_; }
  QListWidget* SequenceList() const { return sequence_; }
  QPushButton* LoadButton() const { return load_; }
  // Loads the version selected in either list; false when none is selected or loading failed.
  bool LoadSelected();

 private:
  System& system_;
  QListWidget* slot_ = nullptr;
  QListWidget* sequence_ = nullptr;
  QPushButton* load_ = nullptr;
};

// Adds the "Datei" menu at the front of the window's menu bar and returns the dialog it opens
// (owned by the window).
HistoryDialog* InstallFileMenu(MainWindow& window, System& system);
// The same menu, with the dialog made when it is first opened: building it (its buttons load the
// style's icons) need not hold up the window's first appearance.
void InstallFileMenuWithLateDialog(MainWindow& window, System& system);

// "20261224T101500.123Z" as "24.12.2026 10:15:00.123 UTC".
QString ReadableStamp(const std::string& stamp);

}  // namespace sidpanel
