#pragma once
// One program per sound directory: two instances saving into one directory would overwrite each
// other's sounds. The holder keeps an exclusive lock on DIR/.lock for as long as it runs; the
// kernel drops it when the process ends, however it ends, so a crash never leaves the directory
// locked.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace sidpanel {

// Thread: any; the lock belongs to the process.
class DirectoryLock {
 public:
  struct Result {
    std::unique_ptr<DirectoryLock> lock;  // null when refused
    pid_t holder = 0;                     // the process holding it, when known (refused only)
    std::string message;                  // why refused, for the user
    // The lock file could not be made because this user may not write the directory: nothing can
    // be saved there either, so there is nothing two programs could overwrite, and the caller
    // may go on without the lock (telling the user `message`).
    bool unwritable = false;
  };
  // Takes the lock on `dir`/.lock, creating the file (never the directory). Never blocks: when
  // another process holds it, the result names that process.
  static Result Take(const std::filesystem::path& dir);

  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  const std::filesystem::path& File() const { return file_; }

 private:
  DirectoryLock(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}
  int fd_;
  std::filesystem::path file_;
};

}  // namespace sidpanel
