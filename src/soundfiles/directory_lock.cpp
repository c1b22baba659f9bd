// SPDX-License-Identifier: GPL-2.0-or-later
#include "soundfiles/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace sidpanel {

namespace fs = std::filesystem;

namespace {

// The name of a process, from /proc, for the message; empty when it cannot be read.
std::string ProcessName(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

bool Alive(pid_t pid) {
  return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// The process holding a flock on the file (dev, ino), as the kernel lists it in /proc/locks
// ("1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"); 0 when it is not listed.
pid_t FlockHolder(dev_t dev, ino_t ino) {
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", ::major(dev), ::minor(dev),
                static_cast<unsigned long long>(ino));
  std::ifstream in("/proc/locks");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string number, kind, mode, access, where;
    long pid = 0;
    // "->" marks a process waiting for the lock, not holding it.
    if (!(words >> number >> kind) || kind != "FLOCK") continue;
    if (words >> mode >> access >> pid >> where && where == wanted && pid > 0) {
      return static_cast<pid_t>(pid);
    }
  }
  return 0;
}

// The process number a holder wrote into .lock, when that process still runs; 0 otherwise. Only
// for naming the holder: the lock itself is what counts.
pid_t WrittenHolder(const fs::path& dir) {
  const int fd = ::open((dir / ".lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat info {};
  char text[32] = {};
  ssize_t n = 0;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  const long pid = std::strtol(text, nullptr, 10);
  return Alive(static_cast<pid_t>(pid)) ? static_cast<pid_t>(pid) : 0;
}

// For people looking at the directory. A .lock that is no regular file, or one this user may not
// write, is left alone: it carries no meaning.
void WriteHolder(const fs::path& dir) {
  const int fd = ::open((dir / ".lock").c_str(),
                        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) == 0) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  ::close(fd);
}

constexpr const char* kCannotLock =
    TRANSLATABLE("Message", "cannot lock the sound directory \"%1\": %2");

Message InUse(const fs::path& dir, pid_t holder) {
  Message who = Message::Of(TRANSLATABLE("Message", "another process"));
  if (holder > 0) {
    who = Message::Of(TRANSLATABLE("Message", "process %1"), static_cast<long long>(holder));
    const std::string name = ProcessName(holder);
    if (!name.empty()) who = Message::Of(kAsideWording, who, name);
  }
  return Message::Of(TRANSLATABLE("Message",
                                  "the sound directory \"%1\" is in use by %2. Two programs on "
                                  "one directory would overwrite each other's sounds: end the "
                                  "other one, or use --preset-dir for another directory."),
                     dir.string(), who);
}

// The record lock on DIR/.lock, for a directory that cannot be flocked. Record locks belong to the
// process and go with the first close of any descriptor of the file, so this process opens .lock
// nowhere else while it holds it.
// Returns the locked descriptor, or -1 with `result` saying why.
int TakeLockFile(const fs::path& dir, DirectoryLock::Result& result,
                 const Message& whyNotDirectory) {
  const fs::path file = dir / ".lock";
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
  if (fd < 0) {
    result.message = Message::Of(
        TRANSLATABLE("Message",
                     "cannot lock the sound directory \"%1\": %2, and its lock file \"%3\" "
                     "cannot be opened (%4). Without a lock a second program could overwrite its "
                     "sounds: make the directory readable (chmod u+r), or use --preset-dir for "
                     "another directory."),
        dir.string(), whyNotDirectory, file.string(), SystemError(errno));
    return -1;
  }
  struct flock want {};
  want.l_type = F_WRLCK;
  want.l_whence = SEEK_SET;
  if (::fcntl(fd, F_SETLK, &want) == 0) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
      [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return fd;
  }
  const int err = errno;
  if (err != EAGAIN && err != EACCES) {
    ::close(fd);
    result.message = Message::Of(TRANSLATABLE("Message", "cannot lock \"%1\": %2"), file.string(),
                                 SystemError(err));
    return -1;
  }
  struct flock held {};
  held.l_type = F_WRLCK;
  held.l_whence = SEEK_SET;
  if (::fcntl(fd, F_GETLK, &held) == 0 && held.l_type != F_UNLCK) result.holder = held.l_pid;
  ::close(fd);
  result.message = InUse(dir, result.holder);
  return -1;
}

}  // namespace

DirectoryLock::Result DirectoryLock::Take(const fs::path& dir) {
  Result result;
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) {
    result.message = Message::Of(kCannotLock, dir.string(), SystemError(errno));
    return result;
  }
  if (!S_ISDIR(info.st_mode)) {
    result.message = Message::Of(kCannotLock, dir.string(),
                                 Message::Of(TRANSLATABLE("Message", "not a directory")));
    return result;
  }
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    result.unwritable = true;
    result.note = Message::Of(TRANSLATABLE("Message",
                                           "the sound directory \"%1\" cannot be written (%2): "
                                           "its sounds load, but nothing can be saved there"),
                              dir.string(), SystemError(errno));
    // Two programs cannot overwrite each other where neither may write: no lock, so that a
    // shared read-only directory serves everyone.
    return result;
  }
  Message whyNot;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      WriteHolder(dir);
      result.lock.reset(new DirectoryLock(fd, dir, true));
      return result;
    }
    const int err = errno;
    if (err == EWOULDBLOCK) {
      struct stat opened {};
      if (::fstat(fd, &opened) == 0) result.holder = FlockHolder(opened.st_dev, opened.st_ino);
      if (result.holder == 0) result.holder = WrittenHolder(dir);
      ::close(fd);
      result.message = InUse(dir, result.holder);
      return result;
    }
    ::close(fd);
    whyNot = Message::Of(TRANSLATABLE("Message", "its file system cannot lock it (%1)"),
                         SystemError(err));
  } else {
    whyNot = Message::Of(TRANSLATABLE("Message", "it cannot be opened (%1)"), SystemError(errno));
  }
  const int lockFd = TakeLockFile(dir, result, whyNot);
  if (lockFd >= 0) result.lock.reset(new DirectoryLock(lockFd, dir, false));
  return result;
}

std::optional<pid_t> DirectoryLock::Holder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    const int locked = ::flock(fd, LOCK_EX | LOCK_NB);
    const int err = errno;
    std::optional<pid_t> holder;
    if (locked == 0) {
      ::flock(fd, LOCK_UN);
    } else if (err == EWOULDBLOCK) {
      struct stat opened {};
      holder = ::fstat(fd, &opened) == 0 ? FlockHolder(opened.st_dev, opened.st_ino) : 0;
      if (*holder == 0) holder = WrittenHolder(dir);
    }
    ::close(fd);
    if (holder) return holder;
  }
  // The fallback lock on .lock, which a holder that could not open the directory took.
  const int lockFd =
      ::open((dir / ".lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (lockFd < 0) return std::nullopt;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  std::optional<pid_t> holder;
  if (::fcntl(lockFd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) holder = probe.l_pid;
  ::close(lockFd);
  return holder;
}

DirectoryLock::~DirectoryLock() {
  ::close(fd_);
}

}  // namespace sidpanel
