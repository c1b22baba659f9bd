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

Message Reason(int err) {
  if (err == ENODEV) return Message::Of(TRANSLATABLE("Message", "it is not a regular file"));
  return SystemError(err);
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
      errors.Report(
          Message::Of(TRANSLATABLE("Message", "%1: cannot be read (%2); its values are taken as 0"),
                      file.string(), Reason(err)));
    } else {
      const Message what =
          err == EISDIR || err == ENODEV
              ? Message::Of(TRANSLATABLE("Message", "%1: is not a regular file"), file.string())
              : Message::Of(TRANSLATABLE("Message", "%1: cannot be read (%2)"), file.string(),
                            Reason(err));
      errors.Report(
          Message::Of(TRANSLATABLE("Message",
                                   "%1; its values are taken as 0. It will not be replaced: a "
                                   "sound saved for it goes into %2 instead"),
                      what, HistoryDir(file).string()));
    }
    return false;
  }
  std::istringstream in(*bytes);
  if (const auto problem = ReadNumberFields(in, out)) {
    const Message message = Message::Of(
        TRANSLATABLE("Message", "%1: line %2: %3; the values from there on are taken as 0"),
        file.string(), problem->line, problem->what);
    // The next save would write those zeros over the user's numbers: the file as it is goes into
    // the history first.
    const KeptVersion kept = KeepVersion(file, *bytes);
    if (!kept.path.empty()) {
      errors.Report(Message::Of(TRANSLATABLE("Message", "%1; the file as it was is kept in %2"),
                                message, kept.path.string()));
    } else {
      errors.Report(Message::Of(TRANSLATABLE("Message", "%1; keeping a copy of it failed: %2"),
                                message, kept.error));
    }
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
          Message::Of(TRANSLATABLE("Message",
                                   "cannot save \"%1\": it cannot be read (%2) and is not "
                                   "replaced, and keeping the sound in the history "
                                   "failed: %3"),
                      file.string(), Reason(err), kept.error));
      return false;
    }
    errors.Report(
        Message::Of(TRANSLATABLE("Message",
                                 "%1: cannot be read (%2), so it was not replaced; the sound "
                                 "is kept in %3"),
                    file.string(), Reason(err), kept.path.string()));
    return true;
  }
  if (old && *old != contents) {
    const KeptVersion kept = KeepVersion(file, *old);
    if (kept.path.empty()) {
      errors.Report(
          Message::Of(TRANSLATABLE("Message",
                                   "cannot save \"%1\": keeping a copy of the old file failed "
                                   "(%2); the old file is left as it was"),
                      file.string(), kept.error));
      return false;
    }
  }
  if (const auto error = WriteFileAtomically(file, contents)) {
    // The sound must outlive the failure (a slot that is a link into a directory that is gone, a
    // full disk): it goes into the file's history, which lies in the sound directory itself.
    const KeptVersion kept = KeepVersion(file, contents);
    errors.Report(
        kept.path.empty()
            ? Message::Of(
                  TRANSLATABLE("Message", "%1; keeping the sound in the history failed too: %2"),
                  *error, kept.error)
            : Message::Of(TRANSLATABLE("Message", "%1; the sound is kept in %2"), *error,
                          kept.path.string()));
    return false;
  }
  return true;
}

}  // namespace sidpanel
