// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A start-up the program refuses (the sound directory is in use, a port named that cannot be
// used) told to the person who started the window, in a dialog, before the program exits.

#include <memory>
#include <string>

#include "base/message.h"

class QMessageBox;

namespace sidpanel {

// Shows `message` in a dialog, in the window's language (`language`: "de" or "en" from the
// command line; empty: the one kept in the settings, else German), and waits until it is closed.
// Without a display it does nothing (the message is on standard error already).
void ShowStartupRefusal(int argc, char** argv, const Message& message,
                        const std::string& language = {});

// The dialog itself, its language taken as above; the application must exist.
std::unique_ptr<QMessageBox> StartupRefusalBox(const Message& message, const std::string& language);

}  // namespace sidpanel
