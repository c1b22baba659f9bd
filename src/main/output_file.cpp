#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace sidpanel {

namespace fs = std::filesystem;

OutputFile::OutputFile(fs::path target) : target_(std::move(target)) {
  struct stat info {};
  inPlace_ = ::stat(target_.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
  if (inPlace_) {
    writePath_ = target_;
    return;
  }
  static std::atomic<unsigned> counter{0};
  // The suffix stays last: the WAV writer picks the format by it.
  writePath_ = target_.parent_path() /
               ("." + target_.stem().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter++) + target_.extension().string());
}

OutputFile::~OutputFile() {
  if (!done_) Discard();
}

bool OutputFile::OpenStream() {
  stream_.open(writePath_, std::ios::binary | std::ios::trunc);
  return stream_.is_open();
}

std::optional<std::string> OutputFile::Commit() {
  done_ = true;
  const auto fail = [&](const std::string& what) -> std::optional<std::string> {
    if (!inPlace_) ::unlink(writePath_.c_str());
    return "writing \"" + target_.string() + "\" failed: " + what;
  };
  if (stream_.is_open()) {
    stream_.flush();
    const bool good = static_cast<bool>(stream_);
    const int err = errno;
    stream_.close();
    if (!good || !stream_) return fail(err != 0 ? std::strerror(err) : "a write failed");
  }
  if (inPlace_) return std::nullopt;
  // What is renamed into place must be on disk, or a crash right after leaves an empty file.
  const int fd = ::open(writePath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  const int synced = ::fsync(fd);
  const int sync_err = errno;
  ::close(fd);
  if (synced != 0 && sync_err != EINVAL) return fail(std::strerror(sync_err));
  if (::rename(writePath_.c_str(), target_.c_str()) != 0) return fail(std::strerror(errno));
  return std::nullopt;
}

void OutputFile::Discard() {
  done_ = true;
  if (stream_.is_open()) stream_.close();
  if (!inPlace_) ::unlink(writePath_.c_str());
}

}  // namespace sidpanel
