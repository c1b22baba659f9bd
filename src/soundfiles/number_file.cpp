// SPDX-License-Identifier: GPL-2.0-or-later
#include "soundfiles/number_file.h"

#include <algorithm>
#include <charconv>
#include <streambuf>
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

// "file ends after 20 of 32 numbers" (`ended`), else "read error after …".
Message Counted(bool ended, std::size_t done, std::size_t wanted) {
  if (wanted == 1) {
    return Message::Of(ended ? TRANSLATABLE("Message", "file ends after %1 of %2 number")
                             : TRANSLATABLE("Message", "read error after %1 of %2 number"),
                       done, wanted);
  }
  return Message::Of(ended ? TRANSLATABLE("Message", "file ends after %1 of %2 numbers")
                           : TRANSLATABLE("Message", "read error after %1 of %2 numbers"),
                     done, wanted);
}

constexpr const char* kNotANumber = TRANSLATABLE("Message", "%1 is not a whole number 0 to 255");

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
    const auto tooLong = [&] {
      return ReadProblem{
          line, Message::Of(kNotANumber,
                            Message::Of(TRANSLATABLE("Message", "a field longer than %1 bytes"),
                                        kFieldBytes))};
    };
    std::size_t taken = 0;
    int c = buf.sbumpc();
    while (IsBlank(c)) {
      if (++taken > kFieldBytes) return tooLong();
      c = buf.sbumpc();
    }
    if (c == eof) return ReadProblem{line, Counted(true, count, out.size())};

    Field field;
    while (c != eof && c != ',' && c != '\r' && c != '\n') {
      if (++taken > kFieldBytes) return tooLong();
      field.Add(c);
      c = buf.sbumpc();
    }
    if (field.empty) {
      return ReadProblem{line, Message::Of(TRANSLATABLE(
                                   "Message", "empty field, expected a whole number 0 to 255"))};
    }
    if (!field.digits_only || field.value > 255) {
      const std::string shown = "\"" + field.quoted + (field.shortened ? "...\"" : "\"");
      return ReadProblem{line, Message::Of(kNotANumber, shown)};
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
      problem = ReadProblem{line, Counted(false, count, out.size())};
    } else {
      problem = ReadFields(*buf, out, count, line);
    }
  } catch (...) {
    problem = ReadProblem{line, Counted(false, count, out.size())};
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

}  // namespace sidpanel
