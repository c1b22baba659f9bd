// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/settings_file.h"

#include <cstdlib>
#include <system_error>

#include "base/atomic_file.h"

namespace sidpanel {

// Finds the folder for the program's settings and writes files there. The environment is read anew
// on each call and nothing is created until a file is saved.
std::filesystem::path SettingsDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : ".") / ".config";
  }
  return base / "sidpanel";
}

Failure SaveSettingsFile(const std::filesystem::path& file, std::string_view contents) {
  std::error_code ec;
  // A bare file name has no parent to make. Folders that already exist are no error.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return "cannot create " + file.parent_path().string() + ": " + ec.message();
  return WriteFileAtomically(file, contents);
}

}  // namespace sidpanel
