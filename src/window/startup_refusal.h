// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A start-up the program refuses (the sound directory is in use) told to the person who started
// the window, in a dialog, before the program exits.

#include <string>

namespace sidpanel {

// Shows `message` in a dialog and waits until it is closed. Without a display it does nothing
// (the message is on standard error already).
void ShowStartupRefusal(int argc, char** argv, const std::string& message);

}  // namespace sidpanel
