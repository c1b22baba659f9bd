// SPDX-License-Identifier: GPL-2.0-or-later
// Where recordings go, and what they are called.

#include "app/music_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fakes.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

TEST(MusicFolder, TheDesktopsMusicDirectoryElseMusicInTheHome) {
  const fs::path home = testing::FreshTestDir("sidpanel-music");
  EXPECT_EQ(MusicFolder(home.string(), ""), home / "Music") << "no user-dirs.dirs";
  fs::create_directories(home / ".config");
  struct Case {
    const char* line;
    fs::path expected;
  };
  // Only complete entries with an absolute or $HOME path are taken; the relative, commented and
  // unterminated ones fall back to Music in the home directory.
  const Case cases[] = {
      {"XDG_MUSIC_DIR=\"$HOME/Musik\"", home / "Musik"},
      {"XDG_MUSIC_DIR=\"/srv/audio\"", "/srv/audio"},
      {"XDG_MUSIC_DIR=\"relative/x\"", home / "Music"},
      {"# XDG_MUSIC_DIR=\"$HOME/Commented\"", home / "Music"},
      {"XDG_MUSIC_DIR=\"$HOME/unterminated", home / "Music"},
  };
  for (const Case& c : cases) {
    // The temporary stream truncates the file and closes it at the end of the statement, so
    // MusicFolder reads just this case's two lines.
    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                   << c.line << "\n";
    EXPECT_EQ(MusicFolder(home.string(), ""), c.expected) << c.line;
  }
  // $XDG_CONFIG_HOME is where the file is looked for, when absolute.
  fs::create_directories(home / "cfg");
  std::ofstream(home / "cfg/user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Elsewhere\"\n";
  // The file in .config still holds the last case, which would give Music, so Elsewhere can only
  // come from the directory passed second.
  EXPECT_EQ(MusicFolder(home.string(), (home / "cfg").string()), home / "Elsewhere");
  fs::remove_all(home);
}

TEST(MusicFolder, RecordingsAreNamedByTheirLocalStartTime) {
  // The name uses local time, so the zone is fixed to UTC, process-wide. 1798179300 is then 22500
  // seconds into its day: 061500.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(RecordingFileName(1798179300, true), "sidpanel-20261225-061500.flac");
  EXPECT_EQ(RecordingFileName(1798179300, false), "sidpanel-20261225-061500.wav");
}

}  // namespace
}  // namespace sidpanel
