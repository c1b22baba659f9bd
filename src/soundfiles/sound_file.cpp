// SPDX-License-Identifier: GPL-2.0-or-later
#include "soundfiles/sound_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "base/atomic_file.h"
#include "soundfiles/number_file.h"
#include "soundfiles/sound_history.h"

namespace sidpanel {

namespace {

std::string Reason(int err) {
  if (err == ENODEV) return "it is not a regular file";
  return std::strerror(err);
}

}  // namespace

bool LoadNumberFile(const std::filesystem::path& file, std::span<std::uint8_t> out,
                    ErrorSink& errors) {
  // A device or a pipe in place of a sound file would hang start-up: take regular files only.
  int err = 0;
  const std::optional<std::string> bytes = ReadWholeFile(file, err);
  if (!bytes) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    if (err == ENOENT) {
      errors.Report(file.string() + ": cannot be read (" + Reason(err) +
                    "); its values are taken as 0");
    } else {
      const std::string what = err == EISDIR || err == ENODEV
                                   ? ": is not a regular file"
                                   : ": cannot be read (" + Reason(err) + ")";
      errors.Report(file.string() + what +
                    "; its values are taken as 0. It will not be replaced: a sound saved for it "
                    "goes into " +
                    HistoryDir(file).string() + " instead");
    }
    return false;
  }
  std::istringstream in(*bytes);
  if (const auto problem = ReadNumberFields(in, out)) {
    std::string message = file.string() + ": line " + std::to_string(problem->line) + ": " +
                          problem->what + "; the values from there on are taken as 0";
    // The next save would write those zeros over the user's numbers: the file as it is goes into
    // the history first.
    const KeptVersion kept = KeepVersion(file, *bytes);
    if (!kept.path.empty()) {
      message += "; the file as it was is kept in " + kept.path.string();
    } else {
      message += "; keeping a copy of it failed: " + kept.error;
    }
    errors.Report(message);
    return false;
  }
  return true;
}

bool SaveNumberFile(const std::filesystem::path& file, std::span<const std::uint8_t> values,
                    ErrorSink& errors) {
  return SaveWithHistory(file, FormatNumberLines(values), errors);
}

bool SaveWithHistory(const std::filesystem::path& file, const std::string& contents,
                     ErrorSink& errors) {
  int err = 0;
  const std::optional<std::string> old = ReadWholeFile(file, err);
  if (!old && err != ENOENT) {
    // What cannot be read cannot be kept: it is never replaced, and the sound goes into the history
    // instead, so that neither is lost and the user is not stuck.
    const KeptVersion kept = KeepVersion(file, contents);
    if (kept.path.empty()) {
      errors.Report(
          "cannot save \"" + file.string() + "\": it cannot be read (" + Reason(err) +
          ") and is not replaced, and keeping the sound in the history failed: " + kept.error);
      return false;
    }
    errors.Report(file.string() + ": cannot be read (" + Reason(err) +
                  "), so it was not replaced; the sound is kept in " + kept.path.string());
    return true;
  }
  if (old && *old != contents) {
    const KeptVersion kept = KeepVersion(file, *old);
    if (kept.path.empty()) {
      errors.Report("cannot save \"" + file.string() +
                    "\": keeping a copy of the old file failed (" + kept.error +
                    "); the old file is left as it was");
      return false;
    }
  }
  if (const auto error = WriteFileAtomically(file, contents)) {
    // The sound must outlive the failure (a slot that is a link into a directory that is gone, a
    // full disk): it goes into the file's history, which lies in the sound directory itself.
    const KeptVersion kept = KeepVersion(file, contents);
    errors.Report(*error + (kept.path.empty()
                                ? "; keeping the sound in the history failed too: " + kept.error
                                : "; the sound is kept in " + kept.path.string()));
    return false;
  }
  return true;
}

}  // namespace sidpanel
