// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// An output file of a run (--bus-trace, --wav) that appears only when the run succeeds: written
// under a temporary name beside it and renamed over it at the end, so that a run that fails keeps
// the earlier file. A target that is no regular file (a device such as /dev/stdout or /dev/full,
// a FIFO) is written in place, as there is nothing to keep; its write errors still fail the run.
// Every message names the file the user gave, never the temporary.

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "base/failure.h"

namespace sidpanel {

// Thread: one.
class OutputFile {
 public:
  // `what` names the kind of file in messages ("bus trace", "WAV").
  OutputFile(std::filesystem::path target, std::string what);
  ~OutputFile();  // discards what was not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The path to write: the temporary, or the target itself when it is written in place.
  const std::filesystem::path& WritePath() const { return writePath_; }
  // Before the run: makes WritePath() (an empty temporary), so that a directory that is missing or
  // may not be written is told at once. Returns the reason when it cannot.
  Failure Prepare();
  // Opens WritePath() as this object's stream; the reason when it cannot be opened.
  Failure OpenStream();
  std::ostream& Stream() { return stream_; }

  // Flushes and closes the stream (when opened), checks that every write reached the file, and
  // puts the file in place. Returns a message when any of that failed (the temporary is removed
  // then, and the earlier file stays); the reason is the one of the call that failed.
  Failure Commit();
  // Removes the temporary; the earlier file stays as it was.
  void Discard();

 private:
  class Buffer;
  std::string Failed(const std::string& doing, int err) const;

  std::filesystem::path target_;
  std::string what_;
  std::filesystem::path writePath_;
  bool inPlace_ = false;
  bool done_ = false;
  bool made_ = false;
  std::unique_ptr<Buffer> buffer_;
  std::ostream stream_;
};

}  // namespace sidpanel
