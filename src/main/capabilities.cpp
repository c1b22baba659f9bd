// SPDX-License-Identifier: GPL-2.0-or-later
#include "capabilities.h"

#include <cap-ng.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace sidpanel {

bool WantsDirectPort(int argc, char** argv) {
  // "direct", or a direct port named by its base ("direct:0xE800").
  const auto direct = [](std::string_view value) {
    return value == "direct" || value.rfind("direct:", 0) == 0;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.rfind("--port=", 0) == 0 && direct(arg.substr(7))) return true;
    if (arg == "--port" && i + 1 < argc && direct(argv[i + 1])) return true;
  }
  return false;
}

bool KeptWhenSecure(const std::string& name) {
  // Nothing here names a file to load or a place to load from; QT_QPA_PLATFORM chooses among the
  // installed platform plugins only, once the plugin paths are gone.
  static constexpr std::string_view kKept[] = {"HOME",
                                               "USER",
                                               "LOGNAME",
                                               "PATH",
                                               "PWD",
                                               "SHELL",
                                               "TERM",
                                               "TZ",
                                               "LANG",
                                               "LANGUAGE",
                                               "DISPLAY",
                                               "WAYLAND_DISPLAY",
                                               "XAUTHORITY",
                                               "XDG_RUNTIME_DIR",
                                               "XDG_DATA_HOME",
                                               "XDG_CONFIG_HOME",
                                               "XDG_SESSION_TYPE",
                                               "DBUS_SESSION_BUS_ADDRESS",
                                               "QT_QPA_PLATFORM",
                                               "QT_SCALE_FACTOR",
                                               "QT_SCREEN_SCALE_FACTORS",
                                               "QT_ENABLE_HIGHDPI_SCALING",
                                               "QT_FONT_DPI",
                                               "PULSE_SERVER",
                                               "PULSE_SINK",
                                               "JACK_DEFAULT_SERVER",
                                               "JACK_NO_START_SERVER"};
  if (name.rfind("LC_", 0) == 0) return true;
  for (const std::string_view kept : kKept) {
    if (name == kept) return true;
  }
  return false;
}

std::vector<std::string> ForgetUnsafeEnvironment() {
  std::vector<std::string> forgotten;
  if (::getauxval(AT_SECURE) == 0) return forgotten;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    const std::string name(text.substr(0, text.find('=')));
    if (!KeptWhenSecure(name)) forgotten.push_back(name);
  }
  for (const std::string& name : forgotten) ::unsetenv(name.c_str());
  return forgotten;
}

Failure DropCapabilities(bool keepRawIo) {
  // The bounding set needs CAP_SETPCAP to change, which a capable program normally lacks (it
  // only limits what a later exec could gain); ask before that capability is gone too.
  capng_get_caps_process();
  const bool mayBound = capng_have_capability(CAPNG_EFFECTIVE, CAP_SETPCAP) != 0;
  // Only a capability the process holds can be kept: asking the kernel to keep one it never
  // granted fails the whole drop. Without it, direct I/O's ioperm is refused and says why.
  keepRawIo = keepRawIo && capng_have_capability(CAPNG_PERMITTED, CAP_SYS_RAWIO) != 0;
  capng_clear(CAPNG_SELECT_BOTH);
  if (keepRawIo &&
      capng_update(CAPNG_ADD, static_cast<capng_type_t>(CAPNG_EFFECTIVE | CAPNG_PERMITTED),
                   CAP_SYS_RAWIO) != 0) {
    return "cannot keep CAP_SYS_RAWIO while dropping the other capabilities";
  }
  if (mayBound) capng_apply(CAPNG_SELECT_BOUNDS);
  // Ambient capabilities go with the permitted ones.
  if (capng_apply(CAPNG_SELECT_CAPS) != 0) {
    return std::string("dropping the program's capabilities failed: ") + std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace sidpanel
