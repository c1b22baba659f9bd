// SPDX-License-Identifier: GPL-2.0-or-later
#include "soundfiles/archive_calls.h"

namespace sidpanel {

namespace {

// Binds the archive library's functions at run time. One macro list supplies both the names to
// look up and the assignments here, keeping them in step.
void Fill(ArchiveCalls& calls, void* const* addresses) {
  std::size_t i = 0;
  SIDPANEL_ARCHIVE_CALLS(SIDPANEL_CALL_SET)
}

LibraryCalls<ArchiveCalls>& Library() {
  // Built once, on first use, even when several threads arrive together.
  static LibraryCalls<ArchiveCalls> library(SIDPANEL_ARCHIVE_SONAME,
                                            {SIDPANEL_ARCHIVE_CALLS(SIDPANEL_CALL_NAME)}, &Fill);
  return library;
}

}  // namespace

const ArchiveCalls* Archive(Message& why) {
  return Library().Get(why);
}

void UseArchiveLibrary(const std::string& soname) {
  Library().UseSoname(soname.empty() ? SIDPANEL_ARCHIVE_SONAME : soname);
}

}  // namespace sidpanel
