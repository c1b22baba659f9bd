// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Helpers for running the built sidpanel program from outside: a temporary preset directory filled
// with the shipped sounds, a process runner, a reader for the sound files, a snapshot of a
// directory that tells replaced files from untouched ones, and a decoder of the bus trace that
// reads the board's latches the way the hardware does.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../fakes/child_guard.h"

namespace sidpanel::e2e {

namespace fs = std::filesystem;

inline constexpr bool kHaveEmulation = SIDPANEL_E2E_HAVE_EMULATION != 0;

// What the program left behind.
struct Outcome {
  int status = -1;  // exit status; 128 + signal number when it died of a signal
  std::string out, err;
  std::vector<std::string> trace;  // lines of the --bus-trace file, empty when none was asked for
  // Lines of standard error that report a script line ("line N: ...").
  std::vector<std::string> ScriptErrors() const;
  std::vector<std::string> OutLines() const;
};

// A temporary directory removed at the end of the test, with `presets/` holding a copy of the
// shipped sounds.
// Looks at `done` every 20 ms until it holds or `seconds` have passed (a guard against a hang,
// not a judgement of speed); whether it held.
bool PollUntil(const std::function<bool()>& done, double seconds = 30);

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const fs::path& root() const { return root_; }
  fs::path presets() const { return root_ / "presets"; }
  fs::path traceFile() const { return root_ / "trace.txt"; }

  // Runs sidpanel with `args` and `input` on standard input, in the sandbox as working directory.
  // `prefix` goes before the program (e.g. setpriv to run it as another user); `program` is the
  // build's unless given (a copy with file capabilities).
  Outcome Exec(const std::vector<std::string>& args, const std::string& input = "",
               const std::vector<std::string>& prefix = {}, const fs::path& program = {}) const;

  // A program started in the background, its standard input a pipe that stays open until Wait,
  // so a headless run waits for more script. `env` entries ("NAME=value") are added. It runs in a
  // process group of its own, which is killed when the Running goes without a Wait (a failed
  // assertion returned early), so that no program outlives its test.
  struct Running {
    pid_t pid = -1;
    int input = -1;  // write end of the standard input pipe
    fs::path out, err;
    sidpanel::testing::ChildGuard guard;
  };
  Running Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                const std::string& tag = "bg") const;
  // Sends `text` to its standard input.
  static void Send(const Running& run, const std::string& text);
  // Waits up to `seconds` until its standard output or error holds `text`; false if it did not.
  static bool WaitFor(const Running& run, const std::string& text, double seconds = 30);
  // Closes its standard input (unless told not to) and waits for it to end (killing it after
  // `seconds`).
  Outcome Wait(Running& run, double seconds = 20, bool closeInput = true) const;
  // Runs `sidpanel --headless --port PORT --preset-dir presets/ --bus-trace trace.txt` on `script`.
  Outcome Headless(const std::string& script, const std::string& port = "emulated",
                   const std::vector<std::string>& extra = {}) const;

 private:
  fs::path root_;
};

// A guard against a test that waits on a program for ever (a wait the program never answers, a
// library call that never returns): once `limit` has passed since it was made, it says what the
// test was waiting for (the last Step) with the program's standard error, and kills the program's
// process group, so that every wait on the program returns and the test fails with that account
// instead of running into ctest's timeout unexplained. The program is reaped by its own guard.
class HangGuard {
 public:
  HangGuard(const Sandbox::Running& run, std::chrono::seconds limit);
  ~HangGuard();  // stops watching
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
  // What the test waits for from now on ("the MIDI port", "the program to end").
  void Step(const std::string& what);
  bool Fired() const;

 private:
  struct Watch;
  std::shared_ptr<Watch> watch_;
  std::thread thread_;
};

// The sound file contents: one number per line, CR LF ends every line.
std::vector<int> ReadNumbers(const fs::path& file);
std::string NumberFileBytes(const std::vector<int>& values);
std::string ReadBytes(const fs::path& file);

// A shipped sound file, read from the repository.
std::vector<int> Shipped(const std::string& name);

// One sequence file's step column (64 rows).
std::vector<int> Column(const std::vector<int>& sequence, int step);

// Each file of a directory: identity, modification time and bytes, so that a test can tell a
// file that was replaced (new inode, by the atomic save) or rewritten from one left alone.
struct FileState {
  ino_t inode = 0;
  std::int64_t mtimeNs = 0;
  std::string bytes;
  friend bool operator==(const FileState&, const FileState&) = default;
};
// Every entry of `dir` but the history directory and the lock file.
std::map<std::string, FileState> Snapshot(const fs::path& dir);

// Names of the files that differ between two snapshots: replaced, rewritten, added or removed.
std::vector<std::string> Touched(const std::map<std::string, FileState>& before,
                                 const std::map<std::string, FileState>& after);

// The sixteen trace lines of one chip register write at the port 0x378.
std::vector<std::string> RegisterWriteLines(int reg, int value);
// All 32 registers, in ascending order, as a full flush sends them.
std::vector<std::string> FullFlushLines(const std::vector<int>& image);
// The board initialisation and chip reset, with their waits.
std::vector<std::string> InitBoardLines();

// Port detection against the emulated board: 0x3BC and 0x278 read back 0xFF and fail, 0x378 reads
// back what was written and passes, with its ECR accesses and the direction bit.
std::vector<std::string> EmulatedDetectionLines();

// What start-up does with the shipped sounds, worked out from the files themselves.
struct StartUp {
  std::vector<int> preset1, sequence;
  std::vector<int> image;  // RegisterImage after start-up: preset 1 plus the gates step 0 opened
  std::vector<int> countdown;      // GateCountdown of the three voices
  std::vector<std::string> trace;  // the whole bus trace of start-up with the emulated board
};
StartUp ExpectedStartUp();

// What the board at 0x378 does with a trace, one event a line:
//   "reg R = V"     the chip register R (decimal) written with V (decimal) at the write strobe
//   "latch L = 0xHH" a load of latch 2 or 3
//   "reset on" / "reset off"  the reset line (bit 7 of latch 1) going active / back at rest
//   "sleep MS"      a board wait
// A latch is loaded when bit 2 of the control register falls; it is the latch whose number is the
// complement of control bits 0 and 1, and it takes what the data register holds. Latch 0 loads
// are the data of register writes and give no event of their own. A line that is not a port
// access or a wait of the documented form comes out as "bad line: ...". Accesses to other
// addresses are ignored.
std::vector<std::string> DecodeBoard(const std::vector<std::string>& trace);
inline std::string Reg(int reg, int value) {
  return "reg " + std::to_string(reg) + " = " + std::to_string(value);
}
std::vector<std::string> Regs(const std::vector<int>& image);  // "reg 0 = ..." to "reg 31 = ..."

// Lines first..end of a vector (empty when first is past the end).
std::vector<std::string> From(const std::vector<std::string>& lines, std::size_t first);

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts);
std::string Join(const std::vector<int>& values);  // "1 2 3", as reg/sent/store print them

// Xvfb on a display number of this process's own, stopped at the end; not Up() when Xvfb or
// xdotool is missing.
class XServer {
 public:
  XServer();
  ~XServer() { Stop(); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  void Stop();
  bool Up() const { return up_; }
  std::string Display() const { return "DISPLAY=:" + std::to_string(display_); }

 private:
  int display_ = 0;
  pid_t pid_ = -1;
  bool up_ = false;
};

// The id of the program's main window, once it is mapped ("" when it never was): the first it
// maps (an error dialog may follow it).
std::string MainWindowOf(const XServer& x, pid_t pid);

}  // namespace sidpanel::e2e
