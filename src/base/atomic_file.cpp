// SPDX-License-Identifier: GPL-2.0-or-later
#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

namespace sidpanel {

namespace {

namespace fs = std::filesystem;

AtomicWriteHook& Hook() {
  static AtomicWriteHook hook;
  return hook;
}

constexpr const char* kWritingFailed = TRANSLATABLE("Message", "writing the new contents failed");

// `step` is a marked wording; what the system said follows it.
Message SaveFailed(const fs::path& target, const Message& step, int err) {
  if (err == 0)
    return Message::Of(TRANSLATABLE("Message", "cannot save \"%1\": %2"), target.string(), step);
  return Message::Of(TRANSLATABLE("Message", "cannot save \"%1\": %2: %3"), target.string(), step,
                     SystemError(std::error_code(err, std::system_category())));
}

// Unique per process (pid), per call (counter) and per run of the process image (time), so two
// programs saving into one directory never pick the same name; O_EXCL settles any collision.
std::string TemporaryName(const std::string& base) {
  static std::atomic<unsigned> counter{0};
  const auto now =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  return "." + base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(now % 1'000'000'007ull);
}

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The file a save of `path` must replace: `path` itself, or where its chain of symbolic links
// ends. Relative links are taken from the directory of the link.
std::optional<fs::path> FollowLinks(const fs::path& path, int& err) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno == ENOENT) return current;
      err = errno;
      return std::nullopt;
    }
    if (!S_ISLNK(info.st_mode)) return current;
    std::error_code ec;
    const fs::path link = fs::read_symlink(current, ec);
    if (ec) {
      err = ec.value();
      return std::nullopt;
    }
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
  err = ELOOP;
  return std::nullopt;
}

}  // namespace

void SetAtomicWriteHookForTesting(AtomicWriteHook hook) {
  Hook() = std::move(hook);
}

Failure WriteFileAtomically(const fs::path& requested, std::string_view contents) {
  int link_err = 0;
  const auto resolved = FollowLinks(requested, link_err);
  if (!resolved)
    return SaveFailed(requested,
                      Message::Of(TRANSLATABLE("Message", "following its symbolic link failed")),
                      link_err);
  const fs::path& target = *resolved;
  const std::string base = target.filename().string();
  if (base.empty() || base == "." || base == "..") {
    return SaveFailed(target, Message::Of(TRANSLATABLE("Message", "the path names no file")), 0);
  }
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();

  fs::path temporary;
  int fd = -1;
  int open_err = 0;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = target.parent_path() / TemporaryName(base);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    open_err = fd < 0 ? errno : 0;
    if (fd < 0 && open_err != EEXIST) break;
  }
  if (fd < 0) {
    return SaveFailed(
        target,
        Message::Of(TRANSLATABLE("Message", "cannot create a temporary file in \"%1\""),
                    dir.string()),
        open_err);
  }

  auto give_up = [&](const char* step, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    return SaveFailed(target, Message::Of(step), err);
  };

  // Rewriting a file in place keeps its permissions; a replacement by rename has to copy them.
  // Set-ID bits are never carried over: a saved sound is no program to run with another's rights.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(fd, old.st_mode & 0777) != 0) {
    return give_up(TRANSLATABLE("Message", "copying the old file's permissions failed"), errno);
  }
  if (const int err = WriteAll(fd, contents); err != 0) {
    return give_up(kWritingFailed, err);
  }
  if (::fsync(fd) != 0)
    return give_up(TRANSLATABLE("Message", "flushing the new contents to disk failed"), errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return give_up(kWritingFailed, errno);

  if (Hook() && !Hook()(temporary)) {
    ::unlink(temporary.c_str());
    return SaveFailed(target,
                      Message::Of(TRANSLATABLE("Message", "%1: simulated write failure"),
                                  Message::Of(kWritingFailed)),
                      0);
  }

  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    return give_up(TRANSLATABLE("Message", "replacing the old file failed"), errno);
  }

  // Without this the rename itself may be lost in a crash, leaving the old file after a save that
  // reported success. A file system that cannot sync directories (EINVAL) has nothing to lose.
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) {
    const int err = errno;
    // A directory the user may write but not read (mode 333) cannot be opened to be flushed: its
    // whole file system is flushed instead, through the file just put in place.
    if (err == EACCES) {
      // (A file the user may not read either leaves only sync(), which flushes every file system.)
      const int file_fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (file_fd < 0) {
        ::sync();
        return std::nullopt;
      }
      const int flushed = ::syncfs(file_fd);
      const int flush_err = errno;
      ::close(file_fd);
      if (flushed == 0) return std::nullopt;
      return SaveFailed(target,
                        Message::Of(TRANSLATABLE("Message",
                                                 "the file was replaced, but flushing its file "
                                                 "system to disk failed")),
                        flush_err);
    }
    return SaveFailed(target,
                      Message::Of(TRANSLATABLE("Message",
                                               "the file was replaced, but opening its directory "
                                               "to flush it failed")),
                      err);
  }
  const int synced = ::fsync(dir_fd);
  const int sync_err = errno;
  ::close(dir_fd);
  if (synced != 0 && sync_err != EINVAL) {
    return SaveFailed(target,
                      Message::Of(TRANSLATABLE("Message",
                                               "the file was replaced, but flushing its directory "
                                               "to disk failed")),
                      sync_err);
  }
  return std::nullopt;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, int& error,
                                         std::size_t limit) {
  error = 0;
  // Opening a device can do something by itself (rewind a tape); look before opening.
  struct stat before {};
  if (::stat(file.c_str(), &before) != 0) {
    error = errno;
    return std::nullopt;
  }
  if (!S_ISREG(before.st_mode)) {
    error = S_ISDIR(before.st_mode) ? EISDIR : ENODEV;
    return std::nullopt;
  }
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > limit) {
      error = EFBIG;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (error != 0) return std::nullopt;
  return bytes;
}

}  // namespace sidpanel
