// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one home of the program's settings (the controller map, the window's language): a folder
// of the user's configuration, apart from the sounds and their history.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"

namespace sidpanel {

// $XDG_CONFIG_HOME/sidpanel, or ~/.config/sidpanel when that is unset, empty or relative (as the
// base directory rules say); ./.config/sidpanel without a home.
std::filesystem::path SettingsDir();

// Replaces the settings file `file` with `contents` atomically, making its folder first. nullopt
// on success, else what went wrong (the old file is left as it was).
Failure SaveSettingsFile(const std::filesystem::path& file, std::string_view contents);

}  // namespace sidpanel
