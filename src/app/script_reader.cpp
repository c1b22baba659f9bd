// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/script_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sidpanel {

namespace {

// Turns a descriptor or a stream buffer into script lines, with read failures and overlong lines
// returned as errors of their own. The descriptor reader collects chunks in buffer_ and hands out
// what is buffered before it waits again, so the stop descriptor is looked at only when no whole
// line is left. The stream reader keeps nothing between calls and takes one character at a time.
std::string TooLong(std::size_t max) {
  return "a line longer than " + std::to_string(max) + " bytes";
}

}  // namespace

ScriptLine FdScriptReader::Next() {
  for (;;) {
    const auto end = buffer_.find('\n');
    if (end != std::string::npos) {
      if (end > maxLine_) return {ScriptLine::Status::kError, {}, TooLong(maxLine_)};
      ScriptLine line{ScriptLine::Status::kLine, buffer_.substr(0, end), {}};
      buffer_.erase(0, end + 1);
      return line;
    }
    // Without an LF yet, more input could only lengthen the line, so it is refused now: with a
    // limit of 4, "abcd" waits for more and "abcde" fails.
    if (buffer_.size() > maxLine_) return {ScriptLine::Status::kError, {}, TooLong(maxLine_)};
    if (eof_) {
      if (buffer_.empty()) return {ScriptLine::Status::kEnd, {}, {}};
      ScriptLine line{ScriptLine::Status::kLine, std::move(buffer_), {}};
      // A moved-from string has no specified content; clearing it makes the next call return kEnd.
      buffer_.clear();
      return line;
    }

    // The script, the stop pipe (where there is one) and the watched descriptors.
    std::vector<pollfd> fds = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    for (const Watch& w : watches_) fds.push_back({w.fd, POLLIN, 0});
    const int n = ::poll(fds.data(), fds.size(), -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {ScriptLine::Status::kError,
              {},
              std::string("waiting for the script failed: ") + std::strerror(errno)};
    }
    if (stopFd_ >= 0 && (fds[1].revents & POLLIN)) return {ScriptLine::Status::kStopped, {}, {}};
    for (std::size_t i = 0; i < watches_.size(); ++i) {
      if ((fds[2 + i].revents & POLLIN) && watches_[i].onReadable) watches_[i].onReadable();
    }
    // Any event counts here, not just POLLIN: after a hang-up or an error, read() tells whether it
    // is the end or a failure.
    if (fds[0].revents == 0) continue;

    char chunk[65536];
    const ssize_t got = ::read(fd_, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return {ScriptLine::Status::kError,
              {},
              std::string("reading the script failed: ") + std::strerror(errno)};
    }
    if (got == 0) {
      eof_ = true;
    } else {
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }
}

ScriptLine StreamScriptReader::Next() {
  std::streambuf* buf = in_.rdbuf();
  if (buf == nullptr) return {ScriptLine::Status::kError, {}, "the script has no stream"};
  using Traits = std::char_traits<char>;
  std::string line;
  try {
    for (;;) {
      const int c = buf->sbumpc();
      if (c == Traits::eof()) {
        if (line.empty()) return {ScriptLine::Status::kEnd, {}, {}};
        return {ScriptLine::Status::kLine, std::move(line), {}};
      }
      if (c == '\n') return {ScriptLine::Status::kLine, std::move(line), {}};
      // Checked before appending, so a line of exactly maxLine_ bytes still passes when its LF
      // comes next.
      if (line.size() == maxLine_) return {ScriptLine::Status::kError, {}, TooLong(maxLine_)};
      line += static_cast<char>(c);
    }
  } catch (const std::exception& e) {
    return {ScriptLine::Status::kError, {}, std::string("reading the script failed: ") + e.what()};
  }
}

}  // namespace sidpanel
