// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One program per sound directory: two instances saving into one directory would overwrite each
// other's sounds. The holder keeps an exclusive flock on the directory itself for as long as it
// runs: nobody can delete, replace or lock away a directory the way they can a lock file inside
// it, and the kernel drops the lock when the process ends, however it ends, so a crash never leaves
// the directory locked. The holder's process number is also written into DIR/.lock for people
// looking at the directory; that file is information only, and a .lock that cannot be written
// changes nothing.
//
// Where the directory cannot be opened for reading (mode 333) or its file system refuses flock on
// it, the lock falls back to a record lock on DIR/.lock, which then counts.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/message.h"

namespace sidpanel {

// Thread: any; the lock belongs to the process.
class DirectoryLock {
 public:
  struct Result {
    std::unique_ptr<DirectoryLock> lock;  // null when refused or when nothing could be locked
    pid_t holder = 0;                     // the process holding it, when known (refused only)
    Message message;                      // why refused, for the user
    // Something the user should know although the lock was taken (or was not needed): the
    // directory cannot be written, so nothing will be saved there. Empty when all is well.
    Message note;
    // This user may not write the directory: nothing can be saved there, so there is nothing two
    // programs could overwrite, and the caller may go on even without `lock` (telling `note`).
    bool unwritable = false;
  };
  // Takes the lock on `dir` (never creating the directory). Never blocks: when another process
  // holds it, the result names that process.
  static Result Take(const std::filesystem::path& dir);

  // Who holds the lock on `dir` now, without taking it: nothing when nobody does, 0 when someone
  // does whose process cannot be named.
  static std::optional<pid_t> Holder(const std::filesystem::path& dir);

  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  const std::filesystem::path& Directory() const { return dir_; }
  // True when the directory itself is locked; false for the fallback on DIR/.lock.
  bool OnDirectory() const { return onDirectory_; }

 private:
  DirectoryLock(int fd, std::filesystem::path dir, bool onDirectory)
      : fd_(fd), dir_(std::move(dir)), onDirectory_(onDirectory) {}
  int fd_;
  std::filesystem::path dir_;
  bool onDirectory_;
};

}  // namespace sidpanel
