// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one way an action that can fail says how it went: it returns a Failure, empty when it
// worked, else the message that tells the user what went wrong (and where):
//
//   if (const Failure failed = WriteFileAtomically(file, text)) errors.Report(*failed);
//
// An action that makes something (a parsed value, an opened file) returns it, empty or null when it
// failed, and puts the reason into a `std::string& error` it is given.

#include <optional>
#include <string>

#include "base/message.h"

namespace sidpanel {

using Failure = std::optional<Message>;

}  // namespace sidpanel
