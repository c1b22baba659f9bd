// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/exit_guard.h"

#include <xcb/xcb.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSocketNotifier>

#include "app/exit_signals.h"
#include "app/system.h"
#include "window/main_window.h"

namespace sidpanel {

ExitGuard::ExitGuard(MainWindow& window, System& system)
    : QObject(&window), window_(window), system_(system), silenceAtExit_([this] {
        ended_ = true;
        system_.Silence();
      }) {
  window_.installEventFilter(this);
  QCoreApplication::instance()->installNativeEventFilter(this);
  if (ExitSignals::Fd() >= 0) {
    auto* notifier = new QSocketNotifier(ExitSignals::Fd(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
      notifier->setEnabled(false);
      End(ExitStatusForSignal(ExitSignals::Pending()));
    });
    // A signal that came before the event loop ran still counts.
    if (const int pending = ExitSignals::Pending()) {
      QMetaObject::invokeMethod(
          this, [this, pending] { End(ExitStatusForSignal(pending)); }, Qt::QueuedConnection);
    }
  }
}

ExitGuard::~ExitGuard() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void ExitGuard::End(int status) {
  if (ended_) return;
  ended_ = true;
  system_.LeaveWithoutSaving();
  QCoreApplication::exit(status);
}

bool ExitGuard::eventFilter(QObject* watched, QEvent* event) {
  // "Ende" quits the event loop itself once it has saved; any close before that is the user
  // leaving without saving.
  if (watched == &window_ && event->type() == QEvent::Close && !system_.Quit()) End(0);
  return QObject::eventFilter(watched, event);
}

bool ExitGuard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  // Qt never destroys its own window while the loop runs: someone else did, and the window is
  // gone for good.
  if (window_.testAttribute(Qt::WA_WState_Created) &&
      destroyed->window == static_cast<xcb_window_t>(window_.winId())) {
    End(0);
  }
  return false;
}

}  // namespace sidpanel
