#pragma once
// The one reader and the one writer of the sound files (presets and the sequence), and the atomic
// replace that every save goes through. The files are plain text, one decimal value per line, each
// line ended by CR LF; the reader is more forgiving than the writer so that hand-edited files load.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sidpanel {

// Where and why reading stopped.
struct ReadProblem {
  int line = 0;      // 1-based line of the first bad field, or of the place where the input ended
  std::string what;  // short reason, e.g. "\"256\" is not a whole number 0 to 255"
};

// Reads exactly out.size() numeric fields from `in`, in order.
//
// A field ends at a comma, at a line end (LF, CR LF or a lone CR) or at the end of the input, so
// "12,34" on one line is two fields and a file whose last line lacks its CR LF still loads.
// A UTF-8 byte-order mark (EF BB BF) at the very start is skipped.
// Blanks (spaces and tabs) before and after the number are skipped. A field must be a whole number
// 0 to 255 in decimal digits; leading zeros are accepted ("007" is 7). A sign, a decimal point,
// letters, blanks between digits, any other byte, an empty field (an empty line, "7,,8", a comma
// at the end of a line) and a value over 255 are bad.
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
//   "file ends after <n> of <size> numbers"       (line: where the input ended)
//   "read error after <n> of <size> numbers"
// Never throws, whatever the input or the stream's exception mask.
std::optional<ReadProblem> ReadNumberFields(std::istream& in, std::span<std::uint8_t> out);

// The writer's format: each value in decimal, digits only, followed by CR LF.
std::string FormatNumberLines(std::span<const std::uint8_t> values);

// Replaces `target` with `contents` so that a crash or a full disk never leaves a torn file:
// writes a new temporary file beside the target (same directory, created with O_EXCL under a
// unique name, so it never writes into an existing file or through a link), fsyncs it, renames it
// over the target and fsyncs the directory. A replaced file keeps its permission bits, but never
// its set-user-ID, set-group-ID or sticky bits. A target that is a symbolic link (or a chain of
// them) is saved through the link: the file it ends at is replaced in its own directory, and the
// link stays a link; a dangling link creates the file it names.
// Returns nullopt on success. On failure returns a message naming the target and the OS reason;
// the temporary file is removed and the old target is left as it was (the only exception is a
// failing fsync of the directory after the rename, which the message says: the new contents are in
// place but may not be on disk yet). The directory is never created.
// Thread: any, but not concurrently for the same target.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target,
                                               std::string_view contents);

// Test seam for fault injection: called after the temporary file has been written and fsynced and
// before it is renamed over the target, with the temporary's path. Returning false makes the save
// fail there as a failed write would ("simulated write failure"): the temporary is removed and the
// target stays untouched. An empty function removes the hook. Not for concurrent use.
using AtomicWriteHook = std::function<bool(const std::filesystem::path& temporary)>;
void SetAtomicWriteHookForTesting(AtomicWriteHook hook);

}  // namespace sidpanel
