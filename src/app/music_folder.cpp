// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/music_folder.h"

#include <fstream>

namespace sidpanel {

namespace fs = std::filesystem;

fs::path MusicFolder(const std::string& home, const std::string& configHome) {
  const fs::path fallback = fs::path(home) / "Music";
  // A relative $XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  const fs::path config = !configHome.empty() && fs::path(configHome).is_absolute()
                              ? fs::path(configHome)
                              : fs::path(home) / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  for (std::string line; std::getline(in, line);) {
    // XDG_MUSIC_DIR="$HOME/Music": a quoted path, either "$HOME/..." or absolute.
    const std::string key = "XDG_MUSIC_DIR=\"";
    if (line.compare(0, key.size(), key) != 0) continue;
    const auto end = line.find('"', key.size());
    if (end == std::string::npos) continue;
    std::string value = line.substr(key.size(), end - key.size());
    if (value.compare(0, 5, "$HOME") == 0) {
      value = home + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      continue;
    }
    // "$HOME/" alone means no music folder of its own: the desktop's rule is the home itself.
    return fs::path(value).lexically_normal();
  }
  return fallback;
}

std::string RecordingFileName(std::time_t when, bool flac) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char text[64];
  std::strftime(text, sizeof text, "sidpanel-%Y%m%d-%H%M%S", &local);
  return std::string(text) + (flac ? ".flac" : ".wav");
}

}  // namespace sidpanel
