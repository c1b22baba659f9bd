// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Banks of sounds. The sound directory itself is the first bank, "Standard"; every further bank is
// a directory Banks/NAME/ in it with its own nine slot files in the same format. Each bank's slots
// may carry names, kept beside them in names.txt: UTF-8, line N names slot N, an empty line no
// name, a missing file no names at all. A bank's history lives in its own directory
// (Banks/NAME/.history/), as the first bank's does in the sound directory, so the versions of slot
// 1 of two banks never mix.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace sidpanel {

class ErrorSink;

inline constexpr std::string_view kFirstBank = "Standard";
inline constexpr std::string_view kBanksFolder = "Banks";
inline constexpr std::string_view kNamesFile = "names.txt";
// Longest bank name and slot name, in bytes: enough for any real name, short enough for a menu.
inline constexpr std::size_t kMaxBankName = 64;
inline constexpr std::size_t kMaxSlotName = 120;

using SlotNames = std::array<std::string, 9>;

// Why `name` cannot name a bank, or nullopt. A bank name becomes one directory name under Banks/,
// so nothing that could reach another place is taken: no slash, no "." or "..", no leading dot
// (our own hidden folders live there), no control characters, valid UTF-8, at most kMaxBankName
// bytes, no blanks at either end. "Standard" is the first bank's and taken.
Failure CheckBankName(std::string_view name);
// Why `name` cannot name a slot (valid UTF-8, no control characters, at most kMaxSlotName bytes),
// or nullopt. The empty name is fine: it means no name.
Failure CheckSlotName(std::string_view name);

// The directory of bank `name` ("Standard": the sound directory itself). The name must have
// passed CheckBankName (or be "Standard").
std::filesystem::path BankDirectory(const std::filesystem::path& soundDir, std::string_view name);

// "Standard" first, then every directory under Banks/ whose name is a good bank name, sorted.
std::vector<std::string> ListBanks(const std::filesystem::path& soundDir);
bool BankExists(const std::filesystem::path& soundDir, std::string_view name);

// Parses names.txt: a UTF-8 byte-order mark and CR LF line ends are accepted; a file with more
// than nine lines, invalid UTF-8 or a control character in a name is refused with the reason
// (naming the line). A missing last line end is fine.
Failure ParseSlotNames(std::string_view bytes, SlotNames& names);
// The file's bytes: nine lines, each ended by LF.
std::string FormatSlotNames(const SlotNames& names);
// Reads the bank's names; a missing file is no names, a bad one is reported (and gives no names).
SlotNames ReadSlotNames(const std::filesystem::path& bankDir, ErrorSink& errors);
// Writes the bank's names.txt atomically, its old content into the history first.
bool SaveSlotNames(const std::filesystem::path& bankDir, const SlotNames& names, ErrorSink& errors);

// New bank `name` with nine silent slots (32 zeros each) and no names; the name must be free.
// Returns the reason when refused or failed (nothing is left behind then).
Failure CreateBank(const std::filesystem::path& soundDir, std::string_view name);
// Renames bank `from` to `to`, which must be free (never replacing a bank). Not the first bank.
Failure RenameBank(const std::filesystem::path& soundDir, std::string_view from,
                   std::string_view to);
// Takes bank `name` out of the list. Nothing is lost: each of its files first goes into its own
// history as the newest version, then the whole directory, history and all, moves to
// Banks/.deleted/NAME.STAMP/. Not the first bank.
Failure DeleteBank(const std::filesystem::path& soundDir, std::string_view name);

// The file names of a bank: 1.6581 .. 9.6581.
const std::vector<std::string>& SlotFileNames();

// A free bank name made from `wanted`: itself when free, else "wanted 2", "wanted 3", ...
// (shortened to stay a good name). `wanted` must be a good bank name.
std::string FreeBankName(const std::filesystem::path& soundDir, const std::string& wanted);

// Moves `staged` (a directory on the same file system) to `target`, failing with EEXIST instead of
// replacing anything there. Returns 0 or the errno.
int RenameNoReplace(const std::filesystem::path& staged, const std::filesystem::path& target);

}  // namespace sidpanel
