// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The archive library's functions that banks use, from the system's library opened when a bank is
// first exported or imported.

#include <archive.h>
#include <archive_entry.h>

#include <string>

#include "base/message.h"
#include "base/system_library.h"

// One function a line (the formatter would fold the list differently on every pass).
// clang-format off
#define SIDPANEL_ARCHIVE_CALLS(X) \
  X(archive_entry_filetype) \
  X(archive_entry_free) \
  X(archive_entry_hardlink) \
  X(archive_entry_new) \
  X(archive_entry_pathname) \
  X(archive_entry_set_filetype) \
  X(archive_entry_set_mtime) \
  X(archive_entry_set_pathname) \
  X(archive_entry_set_perm) \
  X(archive_entry_set_size) \
  X(archive_entry_size) \
  X(archive_entry_size_is_set) \
  X(archive_error_string) \
  X(archive_read_data) \
  X(archive_read_free) \
  X(archive_read_new) \
  X(archive_read_next_header) \
  X(archive_read_open_memory) \
  X(archive_read_support_filter_gzip) \
  X(archive_read_support_format_tar) \
  X(archive_read_support_format_zip) \
  X(archive_write_close) \
  X(archive_write_data) \
  X(archive_write_free) \
  X(archive_write_header) \
  X(archive_write_new) \
  X(archive_write_open) \
  X(archive_write_set_format_zip) \
  X(archive_write_set_options)
// clang-format on

namespace sidpanel {

struct ArchiveCalls {
  SIDPANEL_ARCHIVE_CALLS(SIDPANEL_CALL_POINTER)
};

// The functions, or nullptr with `why` naming the library that could not be opened.
// Thread: any.
const ArchiveCalls* Archive(Message& why);

// For tests: the soname opened from the next call on (empty: the system's own again).
void UseArchiveLibrary(const std::string& soname);

}  // namespace sidpanel
