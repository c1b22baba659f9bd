#include "soundfiles/directory_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace sidpanel {

namespace {

// The name of a process, from /proc, for the message; empty when it cannot be read.
std::string ProcessName(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace

DirectoryLock::Result DirectoryLock::Take(const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / ".lock";
  Result result;
  // A record lock rather than flock: only it tells who holds a lock that is refused.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
  if (fd < 0) {
    const int err = errno;
    result.unwritable = err == EACCES || err == EPERM || err == EROFS;
    result.message = "cannot open the lock file \"" + file.string() + "\": " + std::strerror(err);
    if (result.unwritable) {
      result.message += "; the sound directory cannot be written, so nothing will be saved there";
    }
    return result;
  }
  struct flock want {};
  want.l_type = F_WRLCK;
  want.l_whence = SEEK_SET;
  if (::fcntl(fd, F_SETLK, &want) == 0) {
    // The holder's process number, for people looking at the directory; the lock is the truth.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
      [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    result.lock.reset(new DirectoryLock(fd, file));
    return result;
  }
  const int err = errno;
  if (err != EAGAIN && err != EACCES) {
    ::close(fd);
    result.message = "cannot lock \"" + file.string() + "\": " + std::strerror(err);
    return result;
  }
  struct flock held {};
  held.l_type = F_WRLCK;
  held.l_whence = SEEK_SET;
  if (::fcntl(fd, F_GETLK, &held) == 0 && held.l_type != F_UNLCK) result.holder = held.l_pid;
  ::close(fd);

  std::string who = "another process";
  if (result.holder > 0) {
    who = "process " + std::to_string(result.holder);
    const std::string name = ProcessName(result.holder);
    if (!name.empty()) who += " (" + name + ")";
  }
  result.message = "the sound directory \"" + dir.string() + "\" is in use by " + who +
                   ", which holds \"" + file.string() +
                   "\". Two programs on one directory would overwrite each other's sounds: end "
                   "the other one, or use --preset-dir for another directory.";
  return result;
}

DirectoryLock::~DirectoryLock() {
  ::close(fd_);
}

}  // namespace sidpanel
