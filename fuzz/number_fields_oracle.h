// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A second, deliberately plain reading of the sound file grammar, written from the reader's
// documented contract rather than from its code, and the checks the two reader fuzzers share. A
// disagreement in values, success, line or kind of reason aborts the fuzzer with both readings.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "soundfiles/number_file.h"

namespace sidpanel::fuzzing {

enum class Stop { None, Ends, Empty, Bad };

struct Reading {
  std::vector<std::uint8_t> values;
  Stop stop = Stop::None;
  int line = 0;
};

// The longest field, blanks included, that the reader looks at.
inline constexpr std::size_t kLongestField = 4096;

inline Reading ReadByContract(std::string_view in, std::size_t wanted) {
  Reading r{std::vector<std::uint8_t>(wanted, 0), Stop::None, 0};
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  // A UTF-8 byte-order mark at the very start is no part of the first field.
  if (in.substr(0, 3) == "\xEF\xBB\xBF") in.remove_prefix(3);
  std::size_t pos = 0;
  int line = 1;
  for (std::size_t count = 0; count < wanted; ++count) {
    std::size_t end = in.find_first_of(",\r\n", pos);
    if (end == std::string_view::npos) end = in.size();
    if (end - pos > kLongestField) return {std::move(r.values), Stop::Bad, line};
    while (pos < end && blank(in[pos])) ++pos;
    if (pos == in.size()) return {std::move(r.values), Stop::Ends, line};
    std::string_view field = in.substr(pos, end - pos);
    while (!field.empty() && blank(field.back())) field.remove_suffix(1);
    if (field.empty()) return {std::move(r.values), Stop::Empty, line};
    unsigned value = 0;
    for (const char c : field) {
      if (c < '0' || c > '9') return {std::move(r.values), Stop::Bad, line};
      value = value * 10 + static_cast<unsigned>(c - '0');
      if (value > 255) return {std::move(r.values), Stop::Bad, line};
    }
    r.values[count] = static_cast<std::uint8_t>(value);
    pos = end;
    if (pos < in.size()) {
      const char t = in[pos++];
      if (t == '\r' && pos < in.size() && in[pos] == '\n') ++pos;
      if (t != ',') ++line;
    }
  }
  return r;
}

[[noreturn]] inline void Disagree(const char* what, std::string_view input) {
  std::fprintf(stderr, "reader disagrees with the file contract: %s (input %zu bytes)\n", what,
               input.size());
  std::abort();
}

inline Stop KindOf(const std::string& reason) {
  if (reason.rfind("file ends after ", 0) == 0) return Stop::Ends;
  if (reason.rfind("empty field", 0) == 0) return Stop::Empty;
  if (reason.rfind("a field longer than ", 0) == 0) return Stop::Bad;
  const std::string_view bad = " is not a whole number 0 to 255";
  if (!reason.empty() && reason.front() == '"' && reason.size() > bad.size() &&
      reason.compare(reason.size() - bad.size(), bad.size(), bad) == 0) {
    return Stop::Bad;
  }
  return Stop::None;
}

// Reads `input` with the real reader into `got` and checks it against the contract. True when the
// reader took all `wanted` numbers.
inline bool ReadAndCheck(std::string_view input, std::size_t wanted,
                         std::vector<std::uint8_t>& got) {
  got.assign(wanted, 0xA5);  // poison: every entry must be written
  std::istringstream in{std::string(input)};
  const auto problem = ReadNumberFields(in, got);
  const Reading expected = ReadByContract(input, wanted);

  if (got != expected.values) Disagree("values", input);
  if (problem.has_value() != (expected.stop != Stop::None)) Disagree("success", input);
  if (problem) {
    if (problem->line != expected.line) Disagree("line", input);
    if (KindOf(problem->what) != expected.stop) Disagree("kind of reason", input);
    // The reason goes into a message box: short, and printable whatever the file held.
    if (problem->what.size() > 160) Disagree("reason too long", input);
    for (const char c : problem->what) {
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
        Disagree("unprintable byte in the reason", input);
      }
    }
  }
  return !problem;
}

// What the writer writes is canonical and reads back identically.
inline void CheckWriterRoundTrip(const std::vector<std::uint8_t>& values) {
  const std::string text = FormatNumberLines(values);
  if (text.size() < 3 * values.size() || text.size() > 5 * values.size()) {
    Disagree("written size", text);
  }
  std::size_t at = 0;
  for (const std::uint8_t v : values) {
    const std::string line = std::to_string(v) + "\r\n";
    if (text.compare(at, line.size(), line) != 0) Disagree("written line", text);
    at += line.size();
  }
  if (at != text.size()) Disagree("bytes after the last line", text);
  std::vector<std::uint8_t> back(values.size(), 0xA5);
  std::istringstream in(text);
  if (ReadNumberFields(in, back)) Disagree("the writer's output does not read", text);
  if (back != values) Disagree("the writer's output reads back different", text);
}

}  // namespace sidpanel::fuzzing
