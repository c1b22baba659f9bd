// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A bank as one file to share: a zip archive holding the bank's nine slot files byte for byte and
// its names.txt. Importing trusts nothing in the file: only regular members with exactly those
// names, of a slot file's size, with good values, are taken; anything else refuses the whole file
// with a message naming what is wrong, and nothing is written. The new bank is built in a hidden
// directory beside the others and moved into place in one step, never over an existing bank.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"

namespace sidpanel {

// Largest archive, slot member and names member taken in, in bytes. A slot file is at most 160
// bytes as written; hand-edited ones with blanks and leading zeros get room to spare.
inline constexpr std::size_t kMaxArchiveBytes = 1 << 20;
inline constexpr std::size_t kMaxSlotMemberBytes = 4096;
inline constexpr std::size_t kMaxNamesMemberBytes = 16384;
// The nine slots and names.txt.
inline constexpr int kMaxMembers = 10;

// Writes bank `bank` of `soundDir` into `file` (replaced atomically). Every slot file must be
// there and readable. Returns the reason when it failed; then `file` is as it was.
Failure ExportBank(const std::filesystem::path& soundDir, std::string_view bank,
                   const std::filesystem::path& file);

struct ImportedBank {
  std::string bank;  // the new bank's name (empty on failure)
  Message error;     // why nothing was imported (empty on success)
};
// Adds the bank in `file` to `soundDir` as a new bank named `name` (default: the file's name
// without its suffix). A name already taken gets a free one ("Bass 2"); a bad name is refused.
ImportedBank ImportBank(const std::filesystem::path& soundDir, const std::filesystem::path& file,
                        const std::optional<std::string>& name);

}  // namespace sidpanel
