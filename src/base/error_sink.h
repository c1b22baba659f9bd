// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the core tells the user about trouble (a bad file, a failed save, a missing permission).
// The window shows a message; the headless driver prints to standard error; tests collect them.

#include <string>

#include "base/message.h"

namespace sidpanel {

// Thread: the panel's thread.
class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  virtual void Report(const std::string& message) = 0;
  // A message whose wording a window can show in the user's language; by default its text.
  virtual void Report(const Message& message) { Report(message.Text()); }
  void Report(const char* message) { Report(std::string(message)); }
};

}  // namespace sidpanel
