#pragma once
// An output file of a run (--bus-trace, --wav) that appears only when the run succeeds: written
// under a temporary name beside it and renamed over it at the end, so that a run that fails keeps
// the earlier file. A target that is no regular file (a device such as /dev/stdout or /dev/full,
// a FIFO) is written in place, as there is nothing to keep; its write errors still fail the run.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace sidpanel {

// Thread: one.
class OutputFile {
 public:
  explicit OutputFile(std::filesystem::path target);
  ~OutputFile();  // discards what was not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The path to write: the temporary, or the target itself when it is written in place.
  const std::filesystem::path& WritePath() const { return writePath_; }
  // Opens WritePath() as this object's stream; false when it cannot be opened.
  bool OpenStream();
  std::ofstream& Stream() { return stream_; }

  // Flushes and closes the stream (when opened), checks that every write reached the file, and
  // puts the file in place. Returns a message when any of that failed (the temporary is removed
  // then, and the earlier file stays).
  std::optional<std::string> Commit();
  // Removes the temporary; the earlier file stays as it was.
  void Discard();

 private:
  std::filesystem::path target_;
  std::filesystem::path writePath_;
  bool inPlace_ = false;
  bool done_ = false;
  std::ofstream stream_;
};

}  // namespace sidpanel
