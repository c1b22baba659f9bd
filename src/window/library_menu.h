// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The library in the window: the "Bänke" menu (choose, new, rename, delete, name a sound, browse
// and hear sounds, export and import a bank) and "Datei → Speichern unter …". The names of the
// current bank's sounds show on the preset buttons' tooltips, in the status line when a slot is
// chosen and on the view's top line. Every dialog is non-modal: no nested event loop runs inside a
// handler.

#include <QCoreApplication>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QTimer;

namespace sidpanel {

class MainWindow;
class System;

// A list of every bank's sounds by name. Choosing one plays a short note with it on the chip
// (the panel keeps its sound); Enter or a double-click loads it as a preset click does.
// Thread: the GUI thread.
class BrowseDialog final : public QDialog {
 public:
  BrowseDialog(System& system, QWidget* parent);
  void Refresh();
  QListWidget* List() const { return list_; }
  // Hears the selected sound; loads it.
  bool Audition();
  bool LoadSelected();
  // How long the note is held and how long its release is heard, in milliseconds.
  static constexpr int kHoldMs = 450;
  static constexpr int kReleaseMs = 500;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  System& system_;
  QListWidget* list_ = nullptr;
  QTimer* release_ = nullptr;
  QTimer* end_ = nullptr;
};

// Thread: the GUI thread. The window and the system must outlive it.
class LibraryMenu final : public QObject {
  Q_DECLARE_TR_FUNCTIONS(LibraryMenu)

 public:
  // soundLine: told the text for the view's top line whenever it changes (may be empty).
  LibraryMenu(MainWindow& window, System& system,
              std::function<void(const std::string&)> soundLine = {});

  QMenu* Menu() const { return menu_; }
  QMenu* ChooseMenu() const { return choose_; }
  QAction* SaveAsAction() const { return saveAs_; }
  // The browsing dialog, made when "Klänge durchsuchen …" first opens it (null until then).
  BrowseDialog* Browser() const { return browse_; }
  // The dialog the last action opened while it is open (a name entry, "Speichern unter …", a
  // confirmation, a file dialog), for the tests.
  QDialog* OpenDialog() const { return dialog_; }
  // The text the view's top line shows now, and what a slot's tooltip says.
  std::string SoundLine() const;
  // Rebuilds the "Bank wählen" list (also done each time the menu opens).
  void RefreshBanks();

  // The menu's actions, as their entries trigger them.
  void AskNewBank();
  void AskRenameBank();
  void AskDeleteBank();
  void AskNameSlot();
  void AskSaveAs();
  void AskExport();
  void AskImport();

 private:
  void Changed();
  void AskText(const QString& title, const QString& label, const QString& initial,
               std::function<void(const std::string&)> done);
  void Keep(QDialog* dialog);

  MainWindow& window_;
  System& system_;
  std::function<void(const std::string&)> soundLine_;
  QMenu* menu_ = nullptr;
  QMenu* choose_ = nullptr;
  QAction* saveAs_ = nullptr;
  BrowseDialog* browse_ = nullptr;
  QPointer<QDialog> dialog_;
  std::string shownBank_;
  int shownSlot_ = 0;
};

// "Speichern unter …": the bank, the slot (with its name) and the name to give it.
class SaveAsDialog final : public QDialog {
 public:
  SaveAsDialog(System& system, QWidget* parent);
  QComboBox* Bank() const { return bank_; }
  QComboBox* Slot() const { return slot_; }
  QLineEdit* Name() const { return name_; }

 private:
  void FillSlots();
  System& system_;
  QComboBox* bank_ = nullptr;
  QComboBox* slot_ = nullptr;
  QLineEdit* name_ = nullptr;
};

}  // namespace sidpanel
