// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/error_relay.h"

namespace sidpanel {

// The prefix is tested first, so "emulated board: queue full" gives "queue", while a text without
// that prefix never does. What matches nothing counts as "port".
std::string ErrorRelay::KindOf(const std::string& message) {
  if (message.rfind("emulated board:", 0) == 0) {
    return message.find("queue") != std::string::npos ? "queue" : "audio";
  }
  if (message.find("audio") != std::string::npos || message.find("sound card") != std::string::npos)
    return "audio";
  return "port";
}

void ErrorRelay::Report(const std::string& message) {
  Report(Message(message));
}

void ErrorRelay::Report(const Message& message) {
  // Held while the listener runs: calls to it never overlap, and a listener must not call Report
  // or Attach itself, as the mutex is not recursive.
  std::lock_guard lock(mutex_);
  const std::string text = message.Text();
  err_ << "sidpanel: " << text << '\n' << std::flush;
  const std::string kind = KindOf(text);
  if (listener_) {
    listener_(kind, message);
  } else {
    early_.emplace_back(kind, message);
  }
}

void ErrorRelay::Attach(Listener listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
  if (!listener_) return;
  // Still under the lock, so no new report can overtake the early ones.
  for (const auto& [kind, message] : early_) listener_(kind, message);
  early_.clear();
}

}  // namespace sidpanel
