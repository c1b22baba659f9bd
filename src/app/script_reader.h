#pragma once
// The headless script, one line at a time, from a file descriptor (a file, a pipe, a terminal)
// or a stream. A read that fails, or a line too long to hold, is an error the caller reports;
// it is never taken for the end of the script. Reading from a descriptor also watches a second
// one (the exit signals' pipe), so that a signal ends a run that waits for input.

#include <cstddef>
#include <functional>
#include <istream>
#include <string>

namespace sidpanel {

struct ScriptLine {
  enum class Status { kLine, kEnd, kError, kStopped };
  Status status = Status::kEnd;
  std::string text;   // kLine: the line without its LF
  std::string error;  // kError: what went wrong
};

inline constexpr std::size_t kMaxScriptLine = std::size_t{1} << 20;

// Thread: one caller at a time.
class ScriptReader {
 public:
  virtual ~ScriptReader() = default;
  virtual ScriptLine Next() = 0;
  // While Next waits for a line, `ready` is called whenever `fd` is readable (a session manager's
  // request must not wait for the next line). A reader of a stream, which never waits on a
  // descriptor, has nothing to watch.
  virtual void AlsoWatch(int fd, std::function<void()> ready) {
    (void)fd;
    (void)ready;
  }
};

// Reads `fd` (not owned). A readable `stopFd` (-1: none) ends reading with kStopped.
class FdScriptReader final : public ScriptReader {
 public:
  FdScriptReader(int fd, int stopFd, std::size_t maxLine = kMaxScriptLine)
      : fd_(fd), stopFd_(stopFd), maxLine_(maxLine) {}
  ScriptLine Next() override;
  void AlsoWatch(int fd, std::function<void()> ready) override {
    watchFd_ = fd;
    watchReady_ = std::move(ready);
  }

 private:
  int fd_;
  int stopFd_;
  int watchFd_ = -1;
  std::function<void()> watchReady_;
  std::size_t maxLine_;
  std::string buffer_;
  bool eof_ = false;
};

class StreamScriptReader final : public ScriptReader {
 public:
  explicit StreamScriptReader(std::istream& in, std::size_t maxLine = kMaxScriptLine)
      : in_(in), maxLine_(maxLine) {}
  ScriptLine Next() override;

 private:
  std::istream& in_;
  std::size_t maxLine_;
};

}  // namespace sidpanel
