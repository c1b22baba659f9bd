// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The core's outside interfaces as the window provides them: the yield ("let pending window
// events run") as one pass of Qt's event loop, and errors shown in the window.

#include <string>
#include <vector>

#include "base/error_sink.h"
#include "base/event_pump.h"

namespace sidpanel {

class MainWindow;

// Thread: the GUI thread.
class QtEventPump final : public EventPump {
 public:
  void RunPending() override;
};

// Shows each error in the window (status line and message box) and on standard error. Errors
// reported before a window is attached are kept and shown once it is.
// Thread: the GUI thread.
class WindowErrorSink final : public ErrorSink {
 public:
  void Report(const std::string& message) override;
  // Standard error has the text; the window shows it in the user's language.
  void Report(const Message& message) override;
  using ErrorSink::Report;
  // The window must stay attached no longer than it lives; Attach(nullptr) detaches.
  void Attach(MainWindow* window);

 private:
  MainWindow* window_ = nullptr;
  std::vector<Message> early_;
};

}  // namespace sidpanel
