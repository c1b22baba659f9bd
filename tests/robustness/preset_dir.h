// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A preset directory of our own for one test or one soak run: the shipped sounds copied into a
// fresh directory, removed again at the end.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>

#include "fakes.h"

namespace sidpanel::robustness {

namespace fs = std::filesystem;

// Every regular file of a directory by name, with its bytes.
inline std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // The history of earlier versions is a directory of its own; its files are not sound files.
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) files[e.path().filename().string()] = testing::FileBytes(e.path());
  }
  return files;
}

class TempDir {
 public:
  explicit TempDir(const std::string& what, fs::path base = fs::temp_directory_path()) {
    static std::atomic<int> counter{0};
    path_ = base / ("sidpanel-" + what + "-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Copies the shipped 1.6581 .. 9.6581 and Default.SQF into `dir` (created if missing).
inline void CopyShippedPresets(const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(SIDPANEL_SHIPPED_PRESETS)) {
    if (e.path().filename() == "README") continue;  // the list of the sounds, not a sound
    if (!e.is_regular_file()) continue;             // the further banks: a test of its own
    fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
  }
}

}  // namespace sidpanel::robustness
