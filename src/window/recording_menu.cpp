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

namespace sidpanel {

namespace {
QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

RecordingMenu::RecordingMenu(MainWindow& window, const WindowRun& hooks,
                             std::filesystem::path folder)
    : window_(window), hooks_(hooks), folder_(std::move(folder)) {
  QMenu* file = window.menuBar()->findChild<QMenu*>(QStringLiteral("menuDatei"));
  if (file == nullptr) file = window.menuBar()->addMenu(QStringLiteral("Datei"));
  file->addSeparator();
  record_ = file->addAction(QStringLiteral("Aufnahme"));
  record_->setObjectName(QStringLiteral("actionRecord"));
  record_->setCheckable(true);
  record_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  record_->setShortcutContext(Qt::WindowShortcut);
  QMenu* format = file->addMenu(QStringLiteral("Aufnahmeformat"));
  auto* group = new QActionGroup(format);
  flac_ = format->addAction(QStringLiteral("FLAC"));
  wav_ = format->addAction(QStringLiteral("WAV"));
  for (QAction* a : {flac_, wav_}) {
    a->setCheckable(true);
    group->addAction(a);
  }
  flac_->setChecked(true);

  const std::optional<std::string> refused =
      hooks_.recordRefused ? hooks_.recordRefused() : std::optional<std::string>("—");
  if (refused) {
    // Said in the menu itself: the entry cannot be used, and why.
    record_->setText(QStringLiteral("Aufnahme: ") + FromUtf8(*refused));
    record_->setToolTip(FromUtf8(*refused));
    record_->setStatusTip(FromUtf8(*refused));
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

RecordingMenu::~RecordingMenu() {
  if (running_) Stop();
}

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
  std::filesystem::create_directories(folder_, ec);
  const bool flac = flac_->isChecked();
  file_ = folder_ / RecordingFileName(std::time(nullptr), flac);
  if (const auto failed = hooks_.recordStart(file_, flac)) {
    record_->setChecked(false);
    window_.ShowError("Keine Aufnahme: " + *failed);
    return;
  }
  running_ = true;
  record_->setChecked(true);
  label_->show();
  timer_->start();
  Poll();
}

void RecordingMenu::Stop() {
  timer_->stop();
  running_ = false;
  record_->setChecked(false);
  const WindowRun::Recording last =
      hooks_.recordStop ? hooks_.recordStop() : WindowRun::Recording{};
  label_->hide();
  if (!last.error.empty()) {
    window_.ShowError("Die Aufnahme " + file_.string() + " endete: " + last.error +
                      "; was bis dahin aufgenommen war, ist in der Datei");
  } else {
    window_.ShowNotice("Aufnahme gespeichert: " + file_.string(), 6000);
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
  const double db = now.peak > 0 ? 20 * std::log10(now.peak) : -99.0;
  label_->setText(QStringLiteral("● Aufnahme %1:%2 · Spitze %3 dB")
                      .arg(seconds / 60)
                      .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                      .arg(db, 0, 'f', 1));
}

}  // namespace sidpanel
