// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one way an action that can fail says how it went: it returns a Failure, empty when it
// worked, else the message that tells the user what went wrong (and where):
//
//   if (const Failure failed = WriteFileAtomically(file, text)) errors.Report(*failed);
//
// An action that also gives a value back on success keeps the value in its return and the
// failure in a Failure beside it.

#include <optional>
#include <string>

namespace sidpanel {

using Failure = std::optional<std::string>;

}  // namespace sidpanel
