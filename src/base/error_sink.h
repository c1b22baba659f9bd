// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the core tells the user about trouble (a bad file, a failed save, a missing permission).
// The window shows a message; the headless driver prints to standard error; tests collect them.

#include <string>

namespace sidpanel {

// Thread: the panel's thread.
class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  virtual void Report(const std::string& message) = 0;
};

}  // namespace sidpanel
