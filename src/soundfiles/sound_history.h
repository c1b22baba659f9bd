// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Earlier versions of the sound files. Before a save replaces a file, its old bytes go into
// DIR/.history/NAME/ as one complete file named by the UTC time of the replacement
// (20261224T101500.123Z); the newest kKeptVersions of each file are kept. Names sort by time, so
// the directory listing is the history in order. A sound that was never saved (the program left
// without "Ende") is kept the same way, its name marked by kUnsavedSuffix after the time.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"

namespace sidpanel {

inline constexpr std::size_t kKeptVersions = 100;
inline constexpr std::string_view kUnsavedSuffix = "-unsaved";

// "20261224T101500.123Z" for the given time.
std::string HistoryStamp(std::chrono::system_clock::time_point when);

// DIR/.history/NAME for the sound file DIR/NAME.
std::filesystem::path HistoryDir(const std::filesystem::path& soundFile);

struct KeptVersion {
  std::filesystem::path path;  // where the version now is; empty when it could not be kept
  Message error;               // why not, naming the path and the OS reason
};

// Stores `contents` as the newest version of `soundFile`, named by the current time (a version
// already carrying that name moves the new one on by a millisecond, so none is overwritten), then
// removes the oldest versions beyond kKeptVersions. Creates the history directories as needed.
// Nothing is stored when `contents` equals the newest version already kept: its path is returned.
// `unsaved` marks a sound that never was in the file (its name ends in kUnsavedSuffix).
// Thread: any, but not concurrently for the same sound file.
KeptVersion KeepVersion(const std::filesystem::path& soundFile, std::string_view contents,
                        bool unsaved = false);

struct HistoryVersion {
  std::string stamp;  // the file name: the UTC time of the replacement (and the unsaved mark)
  std::filesystem::path path;
  bool unsaved = false;
};
// The versions of `soundFile`, newest first. Files of any other name there are ignored.
std::vector<HistoryVersion> ListVersions(const std::filesystem::path& soundFile);

// Whether `name` has the form of a time stamp (20261224T101500.123Z).
bool IsHistoryStamp(std::string_view name);
// Whether `name` is a version's name: a stamp, alone or with the unsaved mark (then `unsaved`).
bool IsVersionName(std::string_view name, bool* unsaved = nullptr);

// Removes what a save interrupted by a crash leaves behind: the temporary files of the given
// sound files in `dir`, and those inside each history directory. Only names of exactly the form
// the atomic save gives them (".NAME.tmp-PID-COUNT-TIME") whose process is gone are removed, and
// only regular files; a user's ".NAME.tmp-mine", links and everything else stay. Returns how many
// were removed. To be called before this process saves anything there.
int RemoveStaleTemporaries(const std::filesystem::path& dir,
                           const std::vector<std::string>& soundNames);

// Whether `name` is a temporary of the file `base` that the atomic save made, in a process that is
// gone (this process counting as gone: see above).
bool IsStaleTemporaryName(std::string_view name, std::string_view base);
// Whether `name` is the directory ".DIR.new-PID" that setting up the sound directory `dirName`
// fills before renaming it into place, left by a process that is gone.
bool IsStaleSetUpName(std::string_view name, std::string_view dirName);

}  // namespace sidpanel
