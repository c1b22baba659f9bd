// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/recording_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <cmath>
#include <ctime>
#include <system_error>

#include "app/music_folder.h"
#include "window/ui_text.h"

namespace sidpanel {

namespace {
// Runs one recording at a time through the hooks in WindowRun. The menu action calls Toggle, which
// starts a recording through recordStart or ends it through Stop. While one runs, a 250 ms timer
// calls Poll, which shows time and peak and calls Stop when the recording is no longer active.
// running_ ties these together and changes only in Toggle and Stop.
QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

RecordingMenu::RecordingMenu(MainWindow& window, const WindowRun& hooks,
                             std::filesystem::path folder)
    : window_(window), hooks_(hooks), folder_(std::move(folder)) {
  // The file menu is found by its object name, so renaming it would lead to a second "Datei" menu
  // being added here.
  QMenu* file = window.menuBar()->findChild<QMenu*>(QStringLiteral("menuDatei"));
  if (file == nullptr) file = AddMenu(window.menuBar(), Ui("RecordingMenu", "Datei"));
  file->addSeparator();
  record_ = AddAction(file, Ui("RecordingMenu", "Aufnahme"));
  record_->setObjectName(QStringLiteral("actionRecord"));
  record_->setCheckable(true);
  record_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  record_->setShortcutContext(Qt::WindowShortcut);
  QMenu* format = AddMenu(file, Ui("RecordingMenu", "Aufnahmeformat"));
  auto* group = new QActionGroup(format);
  flac_ = format->addAction(Untranslated("FLAC"));
  wav_ = format->addAction(Untranslated("WAV"));
  for (QAction* a : {flac_, wav_}) {
    a->setCheckable(true);
    group->addAction(a);
  }
  flac_->setChecked(true);

  // A missing hook counts as a refusal too, so the entry is disabled instead of doing nothing on a
  // click.
  refused_ = hooks_.recordRefused ? hooks_.recordRefused() : Failure(Message("—"));
  if (refused_) {
    // Said in the menu itself: the entry cannot be used, and why.
    ShowRefusal();
    OnLanguageChange(window, *this, [this] { ShowRefusal(); });
    record_->setEnabled(false);
    file->setToolTipsVisible(true);
  }
  connect(record_, &QAction::triggered, this, [this] { Toggle(); });

  label_ = new QLabel(&window);
  label_->setTextFormat(Qt::PlainText);
  label_->setContentsMargins(4, 0, 4, 0);
  label_->setObjectName(QStringLiteral("recordingStatus"));
  label_->hide();
  window.statusBar()->addPermanentWidget(label_);
  timer_ = new QTimer(this);
  timer_->setInterval(250);
  connect(timer_, &QTimer::timeout, this, [this] { Poll(); });
}

// Dereferences refused_, so it may run only when there is a refusal.
void RecordingMenu::ShowRefusal() {
  const QString why = Translated(*refused_);
  record_->setText(tr("Aufnahme: %1").arg(why));
  record_->setToolTip(why);
  record_->setStatusTip(why);
}

RecordingMenu::~RecordingMenu() {
  if (running_) Stop();
}

// The click has already flipped the tick, so each way out without a recording sets it back.
// setChecked does not emit triggered and so does not call this again.
void RecordingMenu::Toggle() {
  if (running_) {
    Stop();
    return;
  }
  if (!hooks_.recordStart) {
    record_->setChecked(false);
    return;
  }
  std::error_code ec;
  // With an error code the call does not throw. The code is not read: a missing folder shows up
  // when recordStart fails.
  std::filesystem::create_directories(folder_, ec);
  const bool flac = flac_->isChecked();
  file_ = folder_ / RecordingFileName(std::time(nullptr), flac);
  if (const auto failed = hooks_.recordStart(file_, flac)) {
    record_->setChecked(false);
    window_.ShowError(tr("Keine Aufnahme: %1").arg(Translated(*failed)).toStdString());
    return;
  }
  running_ = true;
  record_->setChecked(true);
  label_->show();
  timer_->start();
  // Fills the label at once instead of after the first 250 ms.
  Poll();
}

void RecordingMenu::Stop() {
  timer_->stop();
  // Cleared before the hook is called, so a Poll from here on returns at once.
  running_ = false;
  record_->setChecked(false);
  const WindowRun::Recording last =
      hooks_.recordStop ? hooks_.recordStop() : WindowRun::Recording{};
  label_->hide();
  if (!last.error.Empty()) {
    window_.ShowError(tr("Die Aufnahme %1 endete: %2; was bis dahin aufgenommen war, ist in der "
                         "Datei")
                          .arg(FromUtf8(file_.string()), Translated(last.error))
                          .toStdString());
  } else {
    window_.ShowNotice(tr("Aufnahme gespeichert: %1").arg(FromUtf8(file_.string())).toStdString(),
                       6000);
  }
}

void RecordingMenu::Poll() {
  if (!running_ || !hooks_.recordNow) return;
  const WindowRun::Recording now = hooks_.recordNow();
  if (!now.active) {
    // It ended by itself (a full disk): the file keeps what was written.
    Stop();
    return;
  }
  const int seconds = static_cast<int>(now.seconds);
  // Full scale 1.0 gives 0 dB and 0.5 about -6.0. Silence gets -99, since the logarithm of 0 is
  // minus infinity.
  const double db = now.peak > 0 ? 20 * std::log10(now.peak) : -99.0;
  label_->setText(tr("● Aufnahme %1:%2 · Spitze %3 dB")
                      .arg(seconds / 60)
                      .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                      .arg(db, 0, 'f', 1));
}

}  // namespace sidpanel
