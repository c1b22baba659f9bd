// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// `sidpanel --diagnose`: one report a user can paste into a bug report. It is a list of sections,
// each a small function that looks at one part of the machine and writes a few lines; a section
// that finds a way to make sound says so, and the program exits 1 when none did.
//
// Nothing here writes to a port, claims a device or changes a file: the report only looks.
// Thread: the main thread, before any window or chip link exists.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "soundfiles/sound_directory.h"

namespace sidpanel {

// The places and facts the sections read, each replaceable by a test.
struct DiagnoseEnv {
  std::string version;
  std::filesystem::path program;  // the running program, for the commands that fix access
  SoundDirectory sounds;

  std::filesystem::path procParport = "/proc/sys/dev/parport";
  std::filesystem::path dev = "/dev";
  std::filesystem::path usblpDriver = "/sys/bus/usb/drivers/usblp";
  std::filesystem::path procSelfStatus = "/proc/self/status";

  // Whether this process may open `path` with `mode` (R_OK, W_OK, X_OK bits), as open(2) would
  // decide it for the effective user.
  std::function<bool(const std::filesystem::path& path, int mode)> mayAccess;
  std::function<std::string(gid_t)> groupName;  // empty when unknown
  std::function<bool(gid_t)> processInGroup;    // this process has the group now
  std::function<bool(gid_t)> accountInGroup;    // the user's account is a member (takes effect
                                                // at the next login)
  std::string userName;

  // The real machine and the current user.
  static DiagnoseEnv System();
};

// What the sections write.
class DiagnoseReport {
 public:
  void Line(const std::string& text) { lines_.push_back(text); }
  // A section found something that can make sound: a port to reach a board, or an audio output
  // for the emulated board.
  void CanSound() { canSound_ = true; }

  const std::vector<std::string>& Lines() const { return lines_; }
  bool AnythingCanSound() const { return canSound_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  bool canSound_ = false;
};

struct DiagnoseSection {
  std::string title;
  std::function<void(const DiagnoseEnv&, DiagnoseReport&)> run;
};

// The sections in the order they print. To add one, write its function and list it here.
std::vector<DiagnoseSection> DiagnoseSections();

// The sections one by one (also for tests).
void DiagnoseVersion(const DiagnoseEnv& env, DiagnoseReport& report);
void DiagnoseChipLink(const DiagnoseEnv& env, DiagnoseReport& report);
void DiagnoseParallelPorts(const DiagnoseEnv& env, DiagnoseReport& report);
void DiagnoseRawIo(const DiagnoseEnv& env, DiagnoseReport& report);
void DiagnoseAudio(const DiagnoseEnv& env, DiagnoseReport& report);
void DiagnoseMidi(const DiagnoseEnv& env, DiagnoseReport& report);
void DiagnoseTiming(const DiagnoseEnv& env, DiagnoseReport& report);
void DiagnoseSoundDirectory(const DiagnoseEnv& env, DiagnoseReport& report);

// Runs the sections, prints the report and returns the exit status: 0, or 1 when nothing can
// make sound.
int RunDiagnose(const DiagnoseEnv& env, const std::vector<DiagnoseSection>& sections,
                std::ostream& out);

}  // namespace sidpanel
