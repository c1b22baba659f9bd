// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The program may carry file capabilities (CAP_SYS_RAWIO for --port direct). Qt loads plugins
// from QT_PLUGIN_PATH, which any user sets, so no capability may outlive the moment it is needed:
// direct I/O asks for its port ranges first, then every capability goes, all before the first Qt
// object is made.

#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"

namespace sidpanel {

// Whether argv asks for --port direct or direct:BASE (either spelling of the option), so that
// CAP_SYS_RAWIO is kept until the ports are opened. Read before the command line is parsed, since
// the parser is Qt's.
bool WantsDirectPort(int argc, char** argv);

// A program started with raised privileges (file capabilities: the kernel marks it AT_SECURE)
// keeps the I/O ports it asked for after the capabilities go, and anything loaded into it later
// could drive them. The loader already ignores LD_* then; this forgets every other variable but a
// short list that chooses nothing to load (display, locale, home, sound server, the offscreen
// platform of tests): QT_PLUGIN_PATH, QT_QPA_PLATFORM_PLUGIN_PATH, QT_QPA_GENERIC_PLUGINS, GTK
// and GIO modules, ALSA's configuration and the like. Does nothing without AT_SECURE. Returns
// the names forgotten. Call before anything reads the environment.
std::vector<std::string> ForgetUnsafeEnvironment();
// The rule itself, for one variable name.
bool KeptWhenSecure(const std::string& name);

// Drops every capability but CAP_SYS_RAWIO (kept only when `keepRawIo` and the process has it),
// from the effective, permitted, inheritable and ambient sets, and from the bounding set where the
// process may change it. Returns a message when the kernel refused.
Failure DropCapabilities(bool keepRawIo = false);

}  // namespace sidpanel
