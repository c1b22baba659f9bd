// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one reader and the one writer of the sound files' format (presets and the sequence). The
// files are plain text, one decimal value per line, each line ended by CR LF; the reader is more
// forgiving than the writer so that hand-edited files load. Saving goes through atomic_file.h.

#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>

#include "base/message.h"

namespace sidpanel {

// Where and why reading stopped.
struct ReadProblem {
  int line = 0;  // 1-based line of the first bad field, or of the place where the input ended
  Message what;  // short reason, e.g. "\"256\" is not a whole number 0 to 255"
};

// Reads exactly out.size() numeric fields from `in`, in order.
//
// A field ends at a comma, at a line end (LF, CR LF or a lone CR) or at the end of the input, so
// "12,34" on one line is two fields and a file whose last line lacks its CR LF still loads.
// A UTF-8 byte-order mark (EF BB BF) at the very start is skipped.
// Blanks (spaces and tabs) before and after the number are skipped. A field must be a whole number
// 0 to 255 in decimal digits; leading zeros are accepted ("007" is 7). A sign, a decimal point,
// letters, blanks between digits, any other byte, an empty field (an empty line, "7,,8", a comma
// at the end of a line), a value over 255 and a field of more than 4096 bytes (blanks included:
// the limit keeps an endless stream from holding the reader) are bad.
//
// The terminator of the last field asked for is consumed (the whole CR LF); nothing after it is
// read, so trailing data is neither checked nor an error.
//
// On success every entry holds the number read and nullopt is returned. On the first bad field, on
// the end of the input before `out` is full, or on a failing stream, the entries read so far keep
// their values, every later entry is set to 0, and the problem is returned. Bad field text is
// quoted in the reason, shortened when long and with unprintable bytes written as \xNN. Reasons:
//   "\"<field>\" is not a whole number 0 to 255"
//   "empty field, expected a whole number 0 to 255"
//   "a field longer than 4096 bytes is not a whole number 0 to 255"
//   "file ends after <n> of <size> numbers"       (line: where the input ended)
//   "read error after <n> of <size> numbers"
// Never throws, whatever the input or the stream's exception mask.
std::optional<ReadProblem> ReadNumberFields(std::istream& in, std::span<std::uint8_t> out);

// The writer's format: each value in decimal, digits only, followed by CR LF.
std::string FormatNumberLines(std::span<const std::uint8_t> values);

}  // namespace sidpanel
