// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The atomic replace that every save goes through, for any file's contents.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sidpanel {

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
