// SPDX-License-Identifier: GPL-2.0-or-later
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <streambuf>

namespace sidpanel {

namespace fs = std::filesystem;

// Writes to a descriptor and keeps the error of the first write that failed: by the time the run
// ends, errno has long been overwritten (a full device would be reported as something else).
class OutputFile::Buffer final : public std::streambuf {
 public:
  explicit Buffer(int fd) : fd_(fd) { setp(bytes_, bytes_ + sizeof bytes_); }
  ~Buffer() override { Close(); }

  int Error() const { return error_; }
  // Writes what is held and closes; the first error of all the writes and the close, or 0.
  int Close() {
    if (fd_ < 0) return error_;
    Drain();
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    return error_;
  }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    const char* at = pbase();
    while (at < pptr() && error_ == 0) {
      const ssize_t n = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        break;
      }
      at += n;
    }
    setp(bytes_, bytes_ + sizeof bytes_);
    return error_ == 0;
  }

  int fd_;
  int error_ = 0;
  char bytes_[1 << 16];
};

OutputFile::OutputFile(fs::path target, std::string what)
    : target_(std::move(target)), what_(std::move(what)), stream_(nullptr) {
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

std::string OutputFile::Failed(const std::string& doing, int err) const {
  return doing + " the " + what_ + " file '" + target_.string() +
         "' failed: " + (err != 0 ? std::strerror(err) : "a write failed");
}

Failure OutputFile::Prepare() {
  if (inPlace_ || made_) return std::nullopt;
  const int fd =
      ::open(writePath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0)
    return "cannot write the " + what_ + " file '" + target_.string() +
           "': " + std::strerror(errno);
  ::close(fd);
  made_ = true;
  return std::nullopt;
}

Failure OutputFile::OpenStream() {
  // A FIFO opened in place waits for its reader, as a shell redirection does.
  const int flags = inPlace_ ? O_WRONLY | O_CLOEXEC | O_NOCTTY
                    : made_  ? O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW
                             : O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
  const int fd = ::open(writePath_.c_str(), flags, 0666);
  if (fd < 0) {
    return "cannot write the " + what_ + " file '" + target_.string() +
           "': " + std::strerror(errno);
  }
  made_ = true;
  buffer_ = std::make_unique<Buffer>(fd);
  stream_.rdbuf(buffer_.get());
  stream_.clear();
  return std::nullopt;
}

Failure OutputFile::Commit() {
  done_ = true;
  const auto fail = [&](const std::string& doing, int err) -> std::optional<std::string> {
    if (!inPlace_) ::unlink(writePath_.c_str());
    return Failed(doing, err);
  };
  if (buffer_) {
    stream_.flush();
    const int err = buffer_->Close();
    if (err != 0 || !stream_) return fail("writing", err);
  }
  if (inPlace_) return std::nullopt;
  // What is renamed into place must be on disk, or a crash right after leaves an empty file.
  const int fd = ::open(writePath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("writing", errno);
  const int synced = ::fsync(fd);
  const int sync_err = errno;
  ::close(fd);
  if (synced != 0 && sync_err != EINVAL) return fail("writing", sync_err);
  if (::rename(writePath_.c_str(), target_.c_str()) != 0) return fail("putting in place", errno);
  return std::nullopt;
}

void OutputFile::Discard() {
  done_ = true;
  if (buffer_) buffer_->Close();
  if (!inPlace_) ::unlink(writePath_.c_str());
}

}  // namespace sidpanel
