#include "soundfiles/number_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <streambuf>
#include <system_error>
#include <utility>

namespace sidpanel {

namespace {

using Traits = std::char_traits<char>;

bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}

constexpr std::size_t kFieldBytes = 4096;

// Bad fields are quoted in messages; a pasted megabyte of junk must not become the message.
constexpr std::size_t kQuotedBytes = 20;

void AppendQuoted(std::string& text, unsigned char c) {
  if (c >= 0x20 && c < 0x7F && c != '\\') {
    text += static_cast<char>(c);
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  text += "\\x";
  text += kHex[c >> 4];
  text += kHex[c & 0x0F];
}

std::string Counted(std::string_view lead, std::size_t done, std::size_t wanted) {
  std::string s(lead);
  s += ' ';
  s += std::to_string(done);
  s += " of ";
  s += std::to_string(wanted);
  s += wanted == 1 ? " number" : " numbers";
  return s;
}

// One field, from its first non-blank byte to its terminator. Blanks are held back until the next
// non-blank, so trailing blanks are dropped while blanks between digits still make the field bad.
struct Field {
  unsigned value = 0;  // saturates at 256, which is already out of range
  bool digits_only = true;
  bool empty = true;
  std::size_t pending_blanks = 0;
  std::string quoted;
  std::size_t quoted_bytes = 0;
  bool shortened = false;

  void Quote(unsigned char c) {
    if (quoted_bytes == kQuotedBytes) {
      shortened = true;
      return;
    }
    ++quoted_bytes;
    AppendQuoted(quoted, c);
  }

  void Add(int c) {
    if (IsBlank(c)) {
      if (!empty) ++pending_blanks;
      return;
    }
    if (pending_blanks > 0) {
      digits_only = false;
      for (; pending_blanks > 0; --pending_blanks) Quote(' ');
    }
    empty = false;
    Quote(static_cast<unsigned char>(c));
    if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + static_cast<unsigned>(c - '0'), 256u);
    } else {
      digits_only = false;
    }
  }
};

// Reads into out[0..]; `count` and `line` follow the progress so the caller can report a stream
// that throws halfway.
// The stream buffer with up to three bytes pushed back in front of it: enough to look for a UTF-8
// byte-order mark without relying on the buffer's own putback.
class Source {
 public:
  explicit Source(std::streambuf& buf) : buf_(buf) {}
  int sbumpc() { return pos_ < held_ ? static_cast<unsigned char>(bytes_[pos_++]) : buf_.sbumpc(); }
  int sgetc() { return pos_ < held_ ? static_cast<unsigned char>(bytes_[pos_]) : buf_.sgetc(); }

  // Editors put EF BB BF at the start of a "UTF-8" text file; it is no part of the first field.
  void SkipByteOrderMark() {
    static constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
    while (held_ < 3) {
      const int c = buf_.sgetc();
      if (c != kMark[held_]) return;
      bytes_[held_++] = static_cast<char>(buf_.sbumpc());
    }
    held_ = 0;
  }

 private:
  std::streambuf& buf_;
  char bytes_[3] = {};
  std::size_t held_ = 0;
  std::size_t pos_ = 0;
};

std::optional<ReadProblem> ReadFields(std::streambuf& stream, std::span<std::uint8_t> out,
                                      std::size_t& count, int& line) {
  const int eof = Traits::eof();
  Source buf(stream);
  buf.SkipByteOrderMark();
  while (count < out.size()) {
    // A field of ours is at most three digits; the limit only keeps an endless stream (a device,
    // a pipe) from holding the reader forever.
    std::size_t taken = 0;
    int c = buf.sbumpc();
    while (IsBlank(c) && ++taken < kFieldBytes) c = buf.sbumpc();
    if (c == eof) return ReadProblem{line, Counted("file ends after", count, out.size())};

    Field field;
    while (c != eof && c != ',' && c != '\r' && c != '\n') {
      if (++taken > kFieldBytes) {
        return ReadProblem{line, "a field longer than " + std::to_string(kFieldBytes) +
                                     " bytes is not a whole number 0 to 255"};
      }
      field.Add(c);
      c = buf.sbumpc();
    }
    if (field.empty) return ReadProblem{line, "empty field, expected a whole number 0 to 255"};
    if (!field.digits_only || field.value > 255) {
      std::string what = "\"" + field.quoted + (field.shortened ? "...\"" : "\"");
      what += " is not a whole number 0 to 255";
      return ReadProblem{line, std::move(what)};
    }
    out[count++] = static_cast<std::uint8_t>(field.value);

    if (c == '\r') {
      // CR LF is one line end; a lone CR is one too. Only the LF that belongs to it is taken.
      if (buf.sgetc() == '\n') buf.sbumpc();
      ++line;
    } else if (c == '\n') {
      ++line;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ReadProblem> ReadNumberFields(std::istream& in, std::span<std::uint8_t> out) {
  std::size_t count = 0;
  int line = 1;
  std::optional<ReadProblem> problem;
  // The stream buffer is read directly: the stream's exception mask and state flags then cannot
  // turn the end of a file into an exception, and a buffer that throws is reported, not passed on.
  try {
    std::streambuf* buf = in.rdbuf();
    if (buf == nullptr) {
      problem = ReadProblem{line, Counted("read error after", count, out.size())};
    } else {
      problem = ReadFields(*buf, out, count, line);
    }
  } catch (...) {
    problem = ReadProblem{line, Counted("read error after", count, out.size())};
  }
  if (problem) std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), 0);
  return problem;
}

std::string FormatNumberLines(std::span<const std::uint8_t> values) {
  std::string text;
  text.reserve(values.size() * 5);
  char digits[4];
  for (std::uint8_t v : values) {
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    text.append(digits, end);
    text += "\r\n";
  }
  return text;
}

namespace {

namespace fs = std::filesystem;

AtomicWriteHook& Hook() {
  static AtomicWriteHook hook;
  return hook;
}

std::string Failure(const fs::path& target, std::string_view step, int err) {
  std::string m = "cannot save \"" + target.string() + "\": ";
  m += step;
  if (err != 0) {
    m += ": ";
    m += std::system_category().message(err);
  }
  return m;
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

std::optional<std::string> WriteFileAtomically(const fs::path& requested,
                                               std::string_view contents) {
  int link_err = 0;
  const auto resolved = FollowLinks(requested, link_err);
  if (!resolved) return Failure(requested, "following its symbolic link failed", link_err);
  const fs::path& target = *resolved;
  const std::string base = target.filename().string();
  if (base.empty() || base == "." || base == "..") {
    return Failure(target, "the path names no file", 0);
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
    return Failure(target, "cannot create a temporary file in \"" + dir.string() + "\"", open_err);
  }

  auto give_up = [&](std::string_view step, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    return Failure(target, step, err);
  };

  // Rewriting a file in place keeps its permissions; a replacement by rename has to copy them.
  // Set-ID bits are never carried over: a saved sound is no program to run with another's rights.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(fd, old.st_mode & 0777) != 0) {
    return give_up("copying the old file's permissions failed", errno);
  }
  if (const int err = WriteAll(fd, contents); err != 0) {
    return give_up("writing the new contents failed", err);
  }
  if (::fsync(fd) != 0) return give_up("flushing the new contents to disk failed", errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return give_up("writing the new contents failed", errno);

  if (Hook() && !Hook()(temporary)) {
    return give_up("writing the new contents failed", 0).append(": simulated write failure");
  }

  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    return give_up("replacing the old file failed", errno);
  }

  // Without this the rename itself may be lost in a crash, leaving the old file after a save that
  // reported success. A file system that cannot sync directories (EINVAL) has nothing to lose.
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) {
    const int err = errno;
    return Failure(target, "the file was replaced, but opening its directory to flush it failed",
                   err);
  }
  const int synced = ::fsync(dir_fd);
  const int sync_err = errno;
  ::close(dir_fd);
  if (synced != 0 && sync_err != EINVAL) {
    return Failure(target, "the file was replaced, but flushing its directory to disk failed",
                   sync_err);
  }
  return std::nullopt;
}

}  // namespace sidpanel
