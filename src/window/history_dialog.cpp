// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/history_dialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "app/system.h"
#include "window/main_window.h"
#include "window/ui_text.h"

namespace sidpanel {

namespace {
// Each list item carries its version's path under this role, so loading never has to parse the
// readable text back.
constexpr int kPathRole = Qt::UserRole;

void Fill(QListWidget* list, const std::vector<HistoryVersion>& versions) {
  list->clear();
  for (const auto& v : versions) {
    auto* item = new QListWidgetItem(ReadableStamp(v.stamp), list);
    item->setData(kPathRole, QString::fromStdString(v.path.string()));
  }
}
}  // namespace

// The pieces are cut by position: in "20261224T101500.123Z" the day is at 6, the month at 4, the
// year at 0, the time at 9, 11 and 13, and the milliseconds at 16.
QString ReadableStamp(const std::string& stamp) {
  bool unsaved = false;
  // The fixed positions below rely on this check; any other name is shown unchanged.
  if (!IsVersionName(stamp, &unsaved)) return QString::fromStdString(stamp);
  const QString s = QString::fromStdString(stamp);
  return s.mid(6, 2) + '.' + s.mid(4, 2) + '.' + s.mid(0, 4) + ' ' + s.mid(9, 2) + ':' +
         s.mid(11, 2) + ':' + s.mid(13, 2) + '.' + s.mid(16, 3) + QStringLiteral(" UTC") +
         (unsaved ? QStringLiteral(" \u00b7 ") + HistoryDialog::tr("nicht gespeichert")
                  : QString());
}

HistoryDialog::HistoryDialog(System& system, QWidget* parent) : QDialog(parent), system_(system) {
  Say(this, Ui("HistoryDialog", "Verlauf"));
  setObjectName(QStringLiteral("historyDialog"));
  // Never modal, like the error box: a nested event loop would let handlers run inside handlers.
  setWindowModality(Qt::NonModal);
  auto* layout = new QVBoxLayout(this);
  auto* slotLabel = new QLabel(this);
  Say(slotLabel, Ui("HistoryDialog", "Frühere Fassungen des Presets:"));
  layout->addWidget(slotLabel);
  slot_ = new QListWidget(this);
  slot_->setObjectName(QStringLiteral("slotVersions"));
  layout->addWidget(slot_);
  auto* sequenceLabel = new QLabel(this);
  Say(sequenceLabel, Ui("HistoryDialog", "Frühere Fassungen von Default.SQF:"));
  layout->addWidget(sequenceLabel);
  sequence_ = new QListWidget(this);
  sequence_->setObjectName(QStringLiteral("sequenceVersions"));
  layout->addWidget(sequence_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  load_ = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
  Say(load_, Ui("HistoryDialog", "Laden"));
  layout->addWidget(buttons);
  // Close only hides the dialog, so the same object can be shown again.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
  connect(load_, &QPushButton::clicked, this, [this] { LoadSelected(); });
  // One selection at a time, across both lists.
  connect(slot_, &QListWidget::itemSelectionChanged, this, [this] {
    // Clearing the other list makes it report a change as well, now with nothing selected. Without
    // the test for an empty selection, that report would clear the choice just made here.
    if (!slot_->selectedItems().isEmpty()) sequence_->clearSelection();
  });
  connect(sequence_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!sequence_->selectedItems().isEmpty()) slot_->clearSelection();
  });
  connect(slot_, &QListWidget::itemDoubleClicked, this, [this] { LoadSelected(); });
  connect(sequence_, &QListWidget::itemDoubleClicked, this, [this] { LoadSelected(); });
  resize(360, 420);
}

// Both lists are rebuilt from nothing, so the selection is lost and LoadSelected returns false
// until another version is chosen.
void HistoryDialog::Refresh() {
  Fill(slot_, system_.SlotVersions());
  Fill(sequence_, system_.SequenceVersions());
}

bool HistoryDialog::LoadSelected() {
  // The constructor's handlers keep a selection in one list at most, so a selected slot version
  // decides the case; otherwise the sequence list is asked.
  const bool forSlot = !slot_->selectedItems().isEmpty();
  QListWidget* list = forSlot ? slot_ : sequence_;
  if (list->selectedItems().isEmpty()) return false;
  // The path is copied out before loading, because Refresh deletes the item it came from.
  const std::filesystem::path path =
      list->selectedItems().front()->data(kPathRole).toString().toStdString();
  const bool loaded = forSlot ? system_.LoadSlotVersion(path) : system_.LoadSequenceVersion(path);
  // What was on the panel is a version of its own now.
  Refresh();
  // The result is the load's own; the lists have been reread after a failed load too.
  return loaded;
}

namespace {

// `dialog` gives the dialog "Verlauf…" opens, made by then.
void AddFileMenu(MainWindow& window, System& system, std::function<HistoryDialog*()> dialog) {
  // "Datei" comes first, as in every program.
  auto* menu = new QMenu(window.menuBar());
  Say(menu, Ui("HistoryDialog", "Datei"));
  menu->setObjectName(QStringLiteral("menuDatei"));
  const QList<QAction*> present = window.menuBar()->actions();
  // With an empty menu bar there is no action to insert before, and a null one appends the menu.
  window.menuBar()->insertMenu(present.isEmpty() ? nullptr : present.front(), menu);
  QAction* history = AddAction(menu, Ui("HistoryDialog", "Verlauf…"));
  history->setObjectName(QStringLiteral("actionHistory"));
  // The dialog is asked for at each opening, not when the menu is built; this lets one menu serve
  // both a ready dialog and a late one. Rereading comes before showing, so no old list appears.
  QObject::connect(history, &QAction::triggered, &window, [dialog = std::move(dialog)] {
    HistoryDialog* d = dialog();
    d->Refresh();
    d->show();
    d->raise();
  });
  menu->addSeparator();
  QAction* undo = AddAction(menu, Ui("HistoryDialog", "Rückgängig"));
  undo->setObjectName(QStringLiteral("actionUndo"));
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  undo->setShortcutContext(Qt::WindowShortcut);
  // The handlers hold `system` by reference, so it must outlive the window they are tied to.
  QObject::connect(undo, &QAction::triggered, &window, [&system] { system.undo().Undo(); });
  QAction* redo = AddAction(menu, Ui("HistoryDialog", "Wiederholen"));
  redo->setObjectName(QStringLiteral("actionRedo"));
  redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  redo->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(redo, &QAction::triggered, &window, [&system] { system.undo().Redo(); });
}

}  // namespace

HistoryDialog* InstallFileMenu(MainWindow& window, System& system) {
  // The window is the parent and deletes the dialog; the pointer returned is for use, not for
  // deleting.
  auto* dialog = new HistoryDialog(system, &window);
  AddFileMenu(window, system, [dialog] { return dialog; });
  return dialog;
}

void InstallFileMenuWithLateDialog(MainWindow& window, System& system) {
  // The handler may be copied, so its copies share one pointer to the dialog. It turns null if the
  // dialog is destroyed, and the next opening then makes a new one.
  auto made = std::make_shared<QPointer<HistoryDialog>>();
  AddFileMenu(window, system, [&window, &system, made] {
    if (!*made) *made = new HistoryDialog(system, &window);
    return made->data();
  });
}

}  // namespace sidpanel
