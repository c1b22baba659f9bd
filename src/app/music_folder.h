// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where recordings go: the user's music folder, as the desktop's user-dirs.dirs names it
// (XDG_MUSIC_DIR), else ~/Music. Read here rather than by running a helper program.

#include <ctime>
#include <filesystem>
#include <string>

namespace sidpanel {

// `home`: the user's home directory; `configHome`: $XDG_CONFIG_HOME (empty: ~/.config).
std::filesystem::path MusicFolder(const std::string& home, const std::string& configHome);

// "sidpanel-20261225-061500.flac" (or .wav) for the local time `when`.
std::string RecordingFileName(std::time_t when, bool flac);

}  // namespace sidpanel
