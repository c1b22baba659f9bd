// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Whole files: the careful read and the atomic replace that every load and save goes through.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"

namespace sidpanel {

// Reads a whole regular file (at most `limit` bytes; a longer one fails with EFBIG). Opens
// without blocking, so a FIFO or device put in place of a file never hangs. On failure returns
// nullopt with `error` set to the errno (EISDIR for a directory, ENODEV for anything else that is
// no regular file).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, int& error,
                                         std::size_t limit = std::size_t{64} << 20);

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
Failure WriteFileAtomically(const std::filesystem::path& target, std::string_view contents);

// Test seam for fault injection: called after the temporary file has been written and fsynced and
// before it is renamed over the target, with the temporary's path. Returning false makes the save
// fail there as a failed write would ("simulated write failure"): the temporary is removed and the
// target stays untouched. An empty function removes the hook. Not for concurrent use.
using AtomicWriteHook = std::function<bool(const std::filesystem::path& temporary)>;
void SetAtomicWriteHookForTesting(AtomicWriteHook hook);

}  // namespace sidpanel
