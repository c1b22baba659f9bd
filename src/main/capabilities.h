#pragma once
// The program may carry file capabilities (CAP_SYS_RAWIO for --port direct). Qt loads plugins
// from QT_PLUGIN_PATH, which any user sets, so no capability may outlive the moment it is needed:
// direct I/O asks for its port ranges first, then every capability goes, all before the first Qt
// object is made.

#include <optional>
#include <string>

namespace sidpanel {

// Whether argv asks for --port direct or direct:BASE (either spelling of the option), so that
// CAP_SYS_RAWIO is kept until the ports are opened. Read before the command line is parsed, since
// the parser is Qt's.
bool WantsDirectPort(int argc, char** argv);

// Drops every capability but CAP_SYS_RAWIO (kept only when `keepRawIo`), from the effective,
// permitted, inheritable and ambient sets, and from the bounding set where the process may change
// it. Returns a message when the kernel refused.
std::optional<std::string> DropCapabilities(bool keepRawIo = false);

}  // namespace sidpanel
