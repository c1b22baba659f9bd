// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Errors of the parts made before the window exists (the port backends, the emulated board and its
// audio): always on standard error, and to the person at the window once one listens, each with
// its kind so the window can show the first of each kind in a dialog.

#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/error_sink.h"

namespace sidpanel {

// Thread: Report from any thread (audio callbacks and watches included); Attach from one.
class ErrorRelay final : public ErrorSink {
 public:
  // kind: "port", "audio", "queue" (chip writes the sound card did not take), ...
  using Listener = std::function<void(const std::string& kind, const Message& message)>;

  explicit ErrorRelay(std::ostream& err) : err_(err) {}

  void Report(const std::string& message) override;
  void Report(const Message& message) override;
  using ErrorSink::Report;
  // The listener is called on the reporting thread; messages reported before it was attached are
  // passed to it at once, in order. An empty listener detaches.
  void Attach(Listener listener);

  // The kind of one of our messages, from the part that wrote it.
  static std::string KindOf(const std::string& message);

 private:
  std::ostream& err_;
  std::mutex mutex_;
  Listener listener_;
  std::vector<std::pair<std::string, Message>> early_;
};

}  // namespace sidpanel
