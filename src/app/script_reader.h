// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The headless script, one line at a time, from a file descriptor (a file, a pipe, a terminal)
// or a stream. A read that fails, or a line too long to hold, is an error the caller reports;
// it is never taken for the end of the script. Reading from a descriptor also watches a second
// one (the exit signals' pipe), so that a signal ends a run that waits for input.

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <vector>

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
  // While Next waits for input, `onReadable` is called whenever `fd` becomes readable (MIDI that
  // arrives between the script's lines acts at once; so does news of the sound). A reader that
  // never waits ignores it. One call per descriptor.
  virtual void AlsoWatch(int /*fd*/, std::function<void()> /*onReadable*/) {}
};

// Reads `fd` (not owned). A readable `stopFd` (-1: none) ends reading with kStopped.
class FdScriptReader final : public ScriptReader {
 public:
  FdScriptReader(int fd, int stopFd, std::size_t maxLine = kMaxScriptLine)
      : fd_(fd), stopFd_(stopFd), maxLine_(maxLine) {}
  ScriptLine Next() override;
  void AlsoWatch(int fd, std::function<void()> onReadable) override {
    watches_.push_back({fd, std::move(onReadable)});
  }

 private:
  struct Watch {
    int fd;
    std::function<void()> onReadable;
  };
  int fd_;
  int stopFd_;
  std::vector<Watch> watches_;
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
