// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/library_menu.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/system.h"
#include "soundfiles/bank_archive.h"
#include "soundfiles/sound_banks.h"
#include "window/main_window.h"
#include "window/ui_text.h"

namespace sidpanel {

namespace {

// The size is passed along rather than found from a terminator, so a zero byte inside the text
// does not cut it short. Bank and slot names cross between the core and the toolkit as UTF-8
// through this function and ToUtf8.
QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string ToUtf8(const QString& s) {
  const QByteArray bytes = s.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// "3: Sub" or "3".
QString SlotLabel(int slot, const std::string& name) {
  return QString::number(slot) + (name.empty() ? QString() : QStringLiteral(": ") + FromUtf8(name));
}

// The two roles together identify a sound: its bank's name and its slot from 1 to 9. Audition and
// LoadSelected read these, not the item's text.
constexpr int kBankRole = Qt::UserRole;
constexpr int kSlotRole = Qt::UserRole + 1;

}  // namespace

// ---- Browse and audition ----

BrowseDialog::BrowseDialog(System& system, QWidget* parent) : QDialog(parent), system_(system) {
  Say(this, Ui("LibraryMenu", "Klänge"));
  setObjectName(QStringLiteral("browseDialog"));
  setWindowModality(Qt::NonModal);
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(this);
  Say(hint, Ui("LibraryMenu", "Auswählen spielt den Klang an, Eingabe oder Doppelklick lädt ihn:"));
  layout->addWidget(hint);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("soundList"));
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* load = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
  Say(load, Ui("LibraryMenu", "Laden"));
  layout->addWidget(buttons);
  // Hiding leads to hideEvent, which ends a note still being auditioned.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
  connect(load, &QPushButton::clicked, this, [this] { LoadSelected(); });
  // The row change serves the arrow keys. The click is needed as well, because clicking the row
  // that is already current changes no row and would otherwise not play the sound again.
  connect(list_, &QListWidget::currentRowChanged, this, [this] { Audition(); });
  connect(list_, &QListWidget::itemClicked, this, [this] { Audition(); });
  connect(list_, &QListWidget::itemActivated, this, [this] { LoadSelected(); });
  // An audition runs through two timers. Audition starts the note and release_; when that fires,
  // the note is released and end_ starts; when end_ fires, the audition is over. Both are single
  // shots, so each step happens once for a note.
  release_ = new QTimer(this);
  release_->setSingleShot(true);
  end_ = new QTimer(this);
  end_->setSingleShot(true);
  connect(release_, &QTimer::timeout, this, [this] {
    system_.AuditionRelease();
    end_->start(kReleaseMs);
  });
  connect(end_, &QTimer::timeout, this, [this] { system_.AuditionEnd(); });
  resize(360, 480);
}

void BrowseDialog::Refresh() {
  // Clearing and refilling the list can move its current row, and each move would reach Audition.
  // The signals stay blocked until the function returns.
  const QSignalBlocker block(list_);
  list_->clear();
  for (const std::string& bank : system_.Banks()) {
    const SlotNames names = system_.NamesOf(bank);
    for (int slot = 1; slot <= 9; ++slot) {
      // Slots count from 1 and names from 0: slot 1 has names[0], slot 9 has names[8].
      const std::string& name = names[static_cast<std::size_t>(slot - 1)];
      auto* item = new QListWidgetItem(
          FromUtf8(bank) + QStringLiteral(" · ") + SlotLabel(slot, name), list_);
      item->setData(kBankRole, FromUtf8(bank));
      item->setData(kSlotRole, slot);
    }
  }
}

bool BrowseDialog::Audition() {
  const QListWidgetItem* item = list_->currentItem();
  if (item == nullptr) return false;
  // An end still pending from the sound before would cut off the new one.
  end_->stop();
  if (!system_.AuditionStart(ToUtf8(item->data(kBankRole).toString()),
                             item->data(kSlotRole).toInt())) {
    return false;
  }
  // Starting a running timer restarts it, so a sound chosen while another is held gets the whole
  // hold time.
  release_->start(kHoldMs);
  return true;
}

// Loads the current row for good. The timers are stopped and the audition ended before the switch,
// so that no late release or end falls into the loaded sound.
bool BrowseDialog::LoadSelected() {
  const QListWidgetItem* item = list_->currentItem();
  if (item == nullptr) return false;
  release_->stop();
  end_->stop();
  system_.AuditionEnd();
  return system_.SwitchBank(ToUtf8(item->data(kBankRole).toString()),
                            item->data(kSlotRole).toInt());
}

void BrowseDialog::keyPressEvent(QKeyEvent* event) {
  // Enter loads the sound rather than closing the dialog as a default button would.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    LoadSelected();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Close, the window manager's close and a hide from code all pass here, so the audition ends
// whichever way the list disappears.
void BrowseDialog::hideEvent(QHideEvent* event) {
  // A note still sounding when the list goes would hold the chip in another sound.
  release_->stop();
  end_->stop();
  system_.AuditionEnd();
  QDialog::hideEvent(event);
}

// ---- Save as ----

SaveAsDialog::SaveAsDialog(System& system, QWidget* parent) : QDialog(parent), system_(system) {
  // The texts are translated once, as the dialog opens; AskSaveAs makes a new dialog each time.
  setWindowTitle(LibraryMenu::tr("Speichern unter"));
  setObjectName(QStringLiteral("saveAsDialog"));
  setWindowModality(Qt::NonModal);
  auto* form = new QFormLayout(this);
  bank_ = new QComboBox(this);
  for (const std::string& bank : system_.Banks()) bank_->addItem(FromUtf8(bank));
  // The current bank is chosen before the signals are connected: FillSlots works on slot_, which
  // has not been made yet at this point.
  bank_->setCurrentText(FromUtf8(system_.CurrentBank()));
  slot_ = new QComboBox(this);
  name_ = new QLineEdit(this);
  name_->setMaxLength(static_cast<int>(kMaxSlotName));
  form->addRow(LibraryMenu::tr("Bank:"), bank_);
  form->addRow(LibraryMenu::tr("Preset:"), slot_);
  form->addRow(LibraryMenu::tr("Name:"), name_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(bank_, &QComboBox::currentTextChanged, this, [this] { FillSlots(); });
  // The name entry follows the chosen slot, so a name typed before changing the slot is replaced
  // by the one that slot has.
  connect(slot_, &QComboBox::currentIndexChanged, this, [this] {
    const SlotNames names = system_.NamesOf(ToUtf8(bank_->currentText()));
    const int slot = slot_->currentIndex();
    // The index is -1 while FillSlots has the box empty, and there is no name to look up then.
    if (slot >= 0) name_->setText(FromUtf8(names[static_cast<std::size_t>(slot)]));
  });
  FillSlots();
  // FillSlots starts a new box at its first entry; this moves it to the current preset, for
  // example preset 5 to index 4.
  slot_->setCurrentIndex(system_.presets().CurrentPreset - 1);
}

void SaveAsDialog::FillSlots() {
  const SlotNames names = system_.NamesOf(ToUtf8(bank_->currentText()));
  // The chosen position is kept across a change of bank, since clearing the box loses it. A box
  // not filled before gives -1, which becomes 0, the first slot.
  const int at = std::max(0, slot_->currentIndex());
  slot_->clear();
  for (int slot = 1; slot <= 9; ++slot) {
    slot_->addItem(SlotLabel(slot, names[static_cast<std::size_t>(slot - 1)]));
  }
  // Emptying and refilling the box has changed its index even if the same slot is chosen again, so
  // the name entry has already taken the new bank's name.
  slot_->setCurrentIndex(at);
}

// ---- The menu ----

LibraryMenu::LibraryMenu(MainWindow& window, System& system,
                         std::function<void(const std::string&)> soundLine)
    : window_(window), system_(system), soundLine_(std::move(soundLine)) {
  menu_ = AddMenu(window.menuBar(), Ui("LibraryMenu", "Bänke"));
  menu_->setObjectName(QStringLiteral("menuBanks"));
  window.FitToClient();
  choose_ = AddMenu(menu_, Ui("LibraryMenu", "Bank wählen"));
  choose_->setObjectName(QStringLiteral("menuChooseBank"));
  // The submenu is refilled as its parent menu opens, so it shows the banks and the current one as
  // they are at that moment.
  connect(menu_, &QMenu::aboutToShow, this, [this] { RefreshBanks(); });
  // Makes one entry whose choice calls a method of this class; the object name lets the entry be
  // found whatever language its text is in.
  const auto add = [this](UiText text, const char* name, void (LibraryMenu::*slot)()) {
    QAction* a = AddAction(menu_, text);
    a->setObjectName(QString::fromUtf8(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add(Ui("LibraryMenu", "Neue Bank …"), "actionNewBank", &LibraryMenu::AskNewBank);
  add(Ui("LibraryMenu", "Bank umbenennen …"), "actionRenameBank", &LibraryMenu::AskRenameBank);
  add(Ui("LibraryMenu", "Bank löschen …"), "actionDeleteBank", &LibraryMenu::AskDeleteBank);
  menu_->addSeparator();
  add(Ui("LibraryMenu", "Preset benennen …"), "actionNameSlot", &LibraryMenu::AskNameSlot);
  QAction* browse = AddAction(menu_, Ui("LibraryMenu", "Klänge durchsuchen …"));
  browse->setObjectName(QStringLiteral("actionBrowse"));
  connect(browse, &QAction::triggered, this, [this] {
    // Made when first asked for: its buttons' icons take as long to load as half the panel.
    if (!browse_) browse_ = new BrowseDialog(system_, &window_);
    // The dialog is kept between openings, so its list is reread each time before it is shown.
    browse_->Refresh();
    browse_->show();
    browse_->raise();
  });
  menu_->addSeparator();
  add(Ui("LibraryMenu", "Bank exportieren …"), "actionExportBank", &LibraryMenu::AskExport);
  add(Ui("LibraryMenu", "Bank importieren …"), "actionImportBank", &LibraryMenu::AskImport);

  // "Speichern unter …" belongs to "Datei", beside the history.
  QMenu* file = window.menuBar()->findChild<QMenu*>(QStringLiteral("menuDatei"));
  saveAs_ = new QAction(&window);
  Say(saveAs_, Ui("LibraryMenu", "Speichern unter …"));
  saveAs_->setObjectName(QStringLiteral("actionSaveAs"));
  connect(saveAs_, &QAction::triggered, this, &LibraryMenu::AskSaveAs);
  // The file menu is looked up by its object name, so it has to be installed before this object is
  // made. Without it the action goes to the end of this menu instead.
  if (file != nullptr) {
    const QList<QAction*> actions = file->actions();
    // Inserting before the second action makes this one the second: after the history entry and
    // ahead of the separator. With fewer than two actions it is appended.
    file->insertAction(actions.size() > 1 ? actions[1] : nullptr, saveAs_);
  } else {
    menu_->addAction(saveAs_);
  }

  system_.presets().OnChange([this] { Changed(); });
  // The tooltips and the sound's line are made of parts.
  OnLanguageChange(window, *this, [this] { Changed(); });
  // The first fill is done by hand, since no change has been reported yet: the bank list, then the
  // tooltips and the sound's line.
  RefreshBanks();
  Changed();
}

void LibraryMenu::RefreshBanks() {
  choose_->clear();
  for (const std::string& bank : system_.Banks()) {
    QAction* a = choose_->addAction(FromUtf8(bank));
    a->setCheckable(true);
    a->setChecked(bank == system_.CurrentBank());
    connect(a, &QAction::triggered, this, [this, bank] {
      system_.SwitchBank(bank);
      // Choosing a checkable action flips its own tick, even on the bank already current. The
      // refill sets the ticks from the bank that is really current, also when the switch failed.
      RefreshBanks();
    });
  }
}

// Composes the text for the status line and for soundLine_. Slot 3 named "Sub" in bank "Live"
// gives "Bank Live · Preset 3: Sub"; without a name the colon and the name are left out.
std::string LibraryMenu::SoundLine() const {
  const int slot = system_.presets().CurrentPreset;
  const std::string& name = system_.presets().Names()[static_cast<std::size_t>(slot - 1)];
  // One pass: a bank named "%2" stays as it is.
  const QString bank = FromUtf8(system_.CurrentBank());
  const QString line =
      name.empty() ? tr("Bank %1 · Preset %2").arg(bank, QString::number(slot))
                   : tr("Bank %1 · Preset %2: %3").arg(bank, QString::number(slot), FromUtf8(name));
  return ToUtf8(line);
}

// Brings everything shown about the current sound up to date. It runs on each change the presets
// report, on a change of language and once from the constructor, so it must do no harm when
// nothing has changed.
void LibraryMenu::Changed() {
  const SlotNames& names = system_.presets().Names();
  for (int slot = 1; slot <= 9; ++slot) {
    // The preset buttons are found by control name, "PS1" to "PS9". A tooltip reads like "Preset
    // 3: Sub (Bank Live)".
    QWidget* button = window_.ControlWidget(system_.panel().Get("PS" + std::to_string(slot)));
    const std::string& name = names[static_cast<std::size_t>(slot - 1)];
    button->setToolTip(LibraryMenu::tr("Preset %1 (Bank %2)")
                           .arg(SlotLabel(slot, name), FromUtf8(system_.CurrentBank())));
  }
  // The status line names the sound when another one was chosen, not on every renaming.
  const int slot = system_.presets().CurrentPreset;
  // Before start-up is finished no notice is shown. Afterwards a different slot or a different
  // bank is enough: the same slot number in another bank is another sound.
  if (system_.StartedUp() && (slot != shownSlot_ || system_.CurrentBank() != shownBank_)) {
    window_.ShowNotice(SoundLine(), 4000);
  }
  // These are kept even when no notice was shown, so the sound set during start-up does not count
  // as new at the next change.
  shownSlot_ = slot;
  shownBank_ = system_.CurrentBank();
  // The callback may be empty. Unlike the notice, it is called on a renaming too, since the line
  // contains the name.
  if (soundLine_) soundLine_(SoundLine());
}

// Shows a dialog without waiting for it: the call returns at once and the answer arrives through
// the signals the caller connected. The dialog deletes itself when closed, so nothing may hold on
// to it beyond that.
void LibraryMenu::Keep(QDialog* dialog) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::NonModal);
  dialog_ = dialog;
  dialog->show();
  dialog->raise();
}

// Asks for one line of text. `done` runs on OK with the text as typed, empty text included, and is
// not called on Cancel. It may run long after the caller has returned, so it must hold its values
// by copy.
void LibraryMenu::AskText(const QString& title, const QString& label, const QString& initial,
                          std::function<void(const std::string&)> done) {
  auto* dialog = new QDialog(&window_);
  dialog->setObjectName(QStringLiteral("textDialog"));
  dialog->setWindowTitle(title);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(new QLabel(label, dialog));
  auto* edit = new QLineEdit(initial, dialog);
  edit->setObjectName(QStringLiteral("textEntry"));
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, edit, done = std::move(done)] {
    // The text is read and handed on before accept, which closes the dialog and so leads to its
    // deletion.
    done(ToUtf8(edit->text()));
    dialog->accept();
  });
  Keep(dialog);
}

void LibraryMenu::AskNewBank() {
  AskText(LibraryMenu::tr("Neue Bank"), LibraryMenu::tr("Name der neuen Bank:"), QString(),
          [this](const std::string& name) {
            // The new bank becomes the current one only if it could be made; otherwise the old one
            // stays.
            if (system_.CreateBank(name)) system_.SwitchBank(name);
            RefreshBanks();
          });
}

void LibraryMenu::AskRenameBank() {
  // The name is copied when the question opens. The dialog does not block the window, so another
  // bank may be current by the time of the answer, and the renaming still applies to the one asked
  // about.
  const std::string from = system_.CurrentBank();
  if (from == kFirstBank) {
    window_.ShowNotice(
        LibraryMenu::tr("Die erste Bank \"Standard\" behält ihren Namen.").toStdString(), 4000);
    return;
  }
  AskText(LibraryMenu::tr("Bank umbenennen"), LibraryMenu::tr("Neuer Name der Bank:"),
          FromUtf8(from), [this, from](const std::string& to) {
            system_.RenameBank(from, to);
            RefreshBanks();
          });
}

void LibraryMenu::AskDeleteBank() {
  // As with renaming, the bank named in the question is the one deleted, whichever is current when
  // the answer comes.
  const std::string bank = system_.CurrentBank();
  if (bank == kFirstBank) {
    window_.ShowNotice(
        LibraryMenu::tr("Die erste Bank \"Standard\" kann nicht gelöscht werden.").toStdString(),
        4000);
    return;
  }
  auto* box = new QMessageBox(
      QMessageBox::Question, LibraryMenu::tr("Bank löschen"),
      LibraryMenu::tr("Die Bank \"%1\" löschen? Ihre Klänge und ihr Verlauf bleiben in "
                      "Banks/.deleted/.")
          .arg(FromUtf8(bank)),
      QMessageBox::Yes | QMessageBox::No, &window_);
  box->setObjectName(QStringLiteral("deleteBankBox"));
  // Only Yes has a handler; No or closing the box changes nothing.
  connect(box->button(QMessageBox::Yes), &QAbstractButton::clicked, this, [this, bank] {
    system_.DeleteBank(bank);
    RefreshBanks();
  });
  Keep(box);
}

void LibraryMenu::AskNameSlot() {
  // The slot is fixed here, so choosing another preset while the dialog is open does not send the
  // name to the wrong one.
  const int slot = system_.presets().CurrentPreset;
  AskText(LibraryMenu::tr("Preset benennen"), LibraryMenu::tr("Name für Preset %1:").arg(slot),
          FromUtf8(system_.presets().Names()[static_cast<std::size_t>(slot - 1)]),
          [this, slot](const std::string& name) { system_.NameSlot(slot, name); });
}

void LibraryMenu::AskSaveAs() {
  auto* dialog = new SaveAsDialog(system_, &window_);
  // The choices are read when Save is pressed, while the dialog still exists. The box counts from
  // 0 and the slots from 1, so index 4 saves into slot 5.
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    system_.SaveSoundAs(ToUtf8(dialog->Bank()->currentText()), dialog->Slot()->currentIndex() + 1,
                        ToUtf8(dialog->Name()->text()));
  });
  Keep(dialog);
}

void LibraryMenu::AskExport() {
  // The bank is fixed when the dialog opens, which keeps the suggested file name and the exported
  // bank in agreement.
  const std::string bank = system_.CurrentBank();
  auto* dialog =
      new QFileDialog(&window_, LibraryMenu::tr("Bank exportieren"),
                      FromUtf8(bank) + QStringLiteral(".zip"), LibraryMenu::tr("Bänke (*.zip)"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  connect(dialog, &QFileDialog::fileSelected, this, [this, bank](const QString& file) {
    // The files as saved: an edit on the panel goes into its slot only when the slot is left.
    if (const auto failed = ExportBank(system_.PresetDir(), bank, ToUtf8(file))) {
      // ExportBank returns a value only when it failed, and that value is the reason to show.
      window_.ShowError(*failed);
    } else {
      window_.ShowNotice(
          LibraryMenu::tr("Bank %1 exportiert nach %2").arg(FromUtf8(bank), file).toStdString(),
          5000);
    }
  });
  Keep(dialog);
}

void LibraryMenu::AskImport() {
  auto* dialog = new QFileDialog(&window_, LibraryMenu::tr("Bank importieren"), QString(),
                                 LibraryMenu::tr("Bänke (*.zip);;Alle Dateien (*)"));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
    const ImportedBank imported = ImportBank(system_.PresetDir(), ToUtf8(file), std::nullopt);
    // On an error the bank list is left alone and the reason is shown.
    if (!imported.error.Empty()) {
      window_.ShowError(imported.error);
      return;
    }
    // The notice takes the bank's name from the result of the import, not from the chosen file's
    // name.
    window_.ShowNotice(
        LibraryMenu::tr("Bank %1 importiert").arg(FromUtf8(imported.bank)).toStdString(), 5000);
    // The imported bank appears in the list, but the current bank is not switched.
    RefreshBanks();
  });
  Keep(dialog);
}

}  // namespace sidpanel
