// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/qt_services.h"

#include <QCoreApplication>
#include <iostream>

#include "window/main_window.h"

namespace sidpanel {

// Runs pending Qt events as the core's yield, and writes reports to standard error, then to the
// window or, while none is attached, to a list.
void QtEventPump::RunPending() {
  QCoreApplication::processEvents();
}

void WindowErrorSink::Report(const std::string& message) {
  Report(Message(message));
}

void WindowErrorSink::Report(const Message& message) {
  std::cerr << "sidpanel: " << message.Text() << '\n';
  if (window_) {
    window_->ShowError(message);
  } else {
    early_.push_back(message);
  }
}

void WindowErrorSink::Attach(MainWindow* window) {
  window_ = window;
  if (!window_) return;
  // Kept reports are shown in order of arrival, then dropped so that a later Attach does not
  // repeat them.
  for (const Message& message : early_) window_->ShowError(message);
  early_.clear();
}

}  // namespace sidpanel
