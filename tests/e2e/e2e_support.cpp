// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

// Starts the program as a child process, collects what it leaves behind, and works out the port
// traffic it should have produced. Exec runs a command to its end; Start, Send, WaitFor and Wait
// drive a program that stays alive, with a pipe as its input and a HangGuard for a test that gets
// stuck. Expected traffic is built up from single latch loads to register writes, full flushes and
// the whole start-up. DecodeBoard goes the other way and turns a recorded trace into board events.
extern char** environ;

namespace sidpanel::e2e {

namespace {

// A newline at the end of the text adds no empty line. A carriage return stays on its line, which
// is why ReadNumbers strips it.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Addresses go unpadded and values get two digits: 0x378, but 0x05. DecodeBoard compares trace
// lines with this exact spelling, so a change here also changes which lines it accepts.
std::string Hex(int value, bool pad) {
  char buf[16];
  std::snprintf(buf, sizeof buf, pad ? "0x%02x" : "0x%x", static_cast<unsigned>(value));
  return buf;
}

std::string Out(int address, int value) {
  return "out " + Hex(address, false) + " " + Hex(value, true);
}

// The four port writes of one latch load at 0x378: select with the pulse line idle, data, pulse,
// idle again.
void Load(std::vector<std::string>& lines, int latch, int data) {
  // The two low control bits carry the latch number inverted. Latch 0 gives 3 and the control
  // values 0x0f, 0x0b, 0x0f; latch 1 gives 2 and 0x0e, 0x0a, 0x0e.
  const int select = 3 - latch;
  lines.push_back(Out(0x37a, select + 0x0c));
  lines.push_back(Out(0x378, data));
  // Only bit 0x04 falls here. DecodeBoard takes that fall as the moment of loading, so the data
  // has to be out before it.
  lines.push_back(Out(0x37a, select + 0x08));
  lines.push_back(Out(0x37a, select + 0x0c));
}

}  // namespace

std::vector<std::string> Outcome::ScriptErrors() const {
  std::vector<std::string> found;
  for (const auto& line : SplitLines(err)) {
    // Only lines that begin with "line " count; other messages on standard error, such as the one
    // naming the chip link, are left out.
    if (line.rfind("line ", 0) == 0) found.push_back(line);
  }
  return found;
}

std::vector<std::string> Outcome::OutLines() const {
  return SplitLines(out);
}

Sandbox::Sandbox() {
  // An empty TMPDIR counts as unset; without this the directory would be made at the root of the
  // file system.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sidpanel-e2e-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable string, which afterwards
  // holds the real path.
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
  root_ = pattern;
  fs::create_directory(presets());
  for (const auto& entry : fs::directory_iterator(SIDPANEL_SHIPPED_PRESETS)) {
    // The first bank: the further banks have tests of their own.
    if (!entry.is_regular_file()) continue;
    fs::copy_file(entry.path(), presets() / entry.path().filename());
  }
}

Sandbox::~Sandbox() {
  // With an error code a failed removal is passed over; an exception leaving a destructor would
  // end the whole test program.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

// Input comes from a file, so the program meets the end of input after the script, and output goes
// to files, so no full pipe can block it while it is waited for. The files have fixed names: a
// second run in the same sandbox overwrites them, and two must not overlap. There is no time limit
// here.
Outcome Sandbox::Exec(const std::vector<std::string>& args, const std::string& input,
                      const std::vector<std::string>& prefix, const fs::path& program) const {
  const fs::path in = root_ / "stdin.txt", out = root_ / "stdout.txt", err = root_ / "stderr.txt";
  std::ofstream(in, std::ios::binary) << input;
  std::error_code ec;
  // If this run writes no trace, one left by an earlier run would be taken for its own.
  fs::remove(traceFile(), ec);

  // With a prefix, its first entry is what gets spawned, and it starts the program in turn.
  // posix_spawn does not search PATH, so that entry has to be a path.
  std::vector<std::string> argv = prefix;
  argv.push_back(program.empty() ? std::string(SIDPANEL_PROGRAM) : program.string());
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  // These pointers lead into the strings of argv, which must stay unchanged until the spawn.
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("posix_spawn: " + std::string(std::strerror(spawned)));

  int wstatus = 0;
  // A signal can interrupt the wait before the child has ended; then it is simply repeated.
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  Outcome run;
  // As in a shell, death by a signal becomes 128 plus its number: SIGTERM, 15, gives 143.
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  run.out = ReadBytes(out);
  run.err = ReadBytes(err);
  if (fs::exists(traceFile())) run.trace = SplitLines(ReadBytes(traceFile()));
  return run;
}

// Shared by the test's thread and the guard's thread; the mutex covers the flags and the step
// alike.
struct HangGuard::Watch {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  bool fired = false;
  std::string step = "the test's first step";
};

HangGuard::HangGuard(const Sandbox::Running& run, std::chrono::seconds limit)
    : watch_(std::make_shared<Watch>()) {
  // The thread works on copies of the pid and the path, so it keeps no reference to `run`, which
  // belongs to the test.
  const pid_t pid = run.pid;
  const fs::path err = run.err;
  thread_ = std::thread([watch = watch_, pid, err, limit] {
    std::unique_lock lock(watch->mutex);
    // Returns true once `stop` is set, also when that happened before the wait began; a spurious
    // wake-up just goes on waiting. After a timeout the lock stays held, so Fired answers only
    // when the report and the kill are done.
    if (watch->wake.wait_for(lock, limit, [&] { return watch->stop; })) return;
    watch->fired = true;
    ADD_FAILURE() << "hang guard: after " << limit.count() << " s the test still waits for "
                  << watch->step << "; the program (pid " << pid
                  << ") is killed now. Its standard error:\n"
                  << ReadBytes(err);
    // Killed, not reaped: the test's own wait or the program's guard reaps it.
    if (pid > 0) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
    }
  });
}

HangGuard::~HangGuard() {
  {
    std::lock_guard lock(watch_->mutex);
    // Set under the lock, so that the change cannot slip in between the thread's look at the flag
    // and its going to sleep.
    watch_->stop = true;
  }
  watch_->wake.notify_all();
  // The lock has to be released by now, because the thread needs it to wake up. Destroying a
  // thread that was not joined would end the test program.
  thread_.join();
}

// Names what the test waits for next; the text is used only in the guard's failure message.
void HangGuard::Step(const std::string& what) {
  std::lock_guard lock(watch_->mutex);
  watch_->step = what;
}

bool HangGuard::Fired() const {
  std::lock_guard lock(watch_->mutex);
  return watch_->fired;
}

// Returns as soon as the program is started. The tag keeps the output files of several programs in
// one sandbox apart, and the input pipe stays open until Wait closes it.
Sandbox::Running Sandbox::Start(const std::vector<std::string>& args,
                                const std::vector<std::string>& env, const std::string& tag) const {
  Running run;
  run.out = root_ / ("stdout-" + tag + ".txt");
  run.err = root_ / ("stderr-" + tag + ".txt");
  int pipeFds[2];
  // Without O_CLOEXEC the child would inherit the write end too, and by holding its own input open
  // it would never see the end of it. The dup2 below clears the flag on the copy that becomes
  // standard input.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv = {SIDPANEL_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  // An added entry replaces the inherited one of its name (the first one found would win).
  const auto named = [](const std::string& entry, const std::string& other) {
    // The comparison includes the equals sign, so an added "A=1" replaces "A=2" but leaves "AB=2"
    // alone. An added entry without the sign replaces nothing.
    const auto eq = other.find('=');
    return eq != std::string::npos && entry.compare(0, eq + 1, other, 0, eq + 1) == 0;
  };
  std::vector<std::string> envs;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (std::none_of(env.begin(), env.end(), [&](const std::string& a) { return named(entry, a); }))
      envs.push_back(entry);
  }
  envs.insert(envs.end(), env.begin(), env.end());
  std::vector<char*> cenv;
  for (auto& e : envs) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 stands for a new group whose id is the child's pid. That is what lets a kill of the
  // negative pid also reach processes the program has started in its group.
  posix_spawnattr_setpgroup(&attributes, 0);
  const int spawned =
      posix_spawn(&run.pid, cargv[0], &actions, &attributes, cargv.data(), cenv.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[0]);
  if (spawned != 0) throw std::runtime_error("posix_spawn: " + std::string(std::strerror(spawned)));
  // The guard holds the pid until Wait has seen the program end and releases it.
  run.guard = sidpanel::testing::ChildGuard(run.pid);
  run.input = pipeFds[1];
  return run;
}

void Sandbox::Send(const Running& run, const std::string& text) {
  // A short write counts as a failure too, so a test does not go on with half of its text sent.
  if (::write(run.input, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("writing to the program failed");
  }
}

// The condition is asked once more after the time is up. One that came true during the last sleep
// still counts, and a limit of 0 seconds makes a single check.
bool PollUntil(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// Both files are read from the start each time, so text printed before the call counts as well.
// Waiting for a second copy of the same message would return at once on the first.
bool Sandbox::WaitFor(const Running& run, const std::string& text, double seconds) {
  return PollUntil(
      [&] {
        return ReadBytes(run.out).find(text) != std::string::npos ||
               ReadBytes(run.err).find(text) != std::string::npos;
      },
      seconds);
}

// Closing the pipe gives the program the end of its input; with closeInput false it has to end for
// some other reason, such as a signal. When time runs out it is killed, and the status then reads
// 128 + 9 = 137.
Outcome Sandbox::Wait(Running& run, double seconds, bool closeInput) const {
  if (closeInput && run.input >= 0) {
    ::close(run.input);
    // Marks the descriptor as closed, so the second close below is skipped: by then the number
    // could belong to another file.
    run.input = -1;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int wstatus = 0;
  for (;;) {
    const pid_t done = waitpid(run.pid, &wstatus, WNOHANG);
    if (done == run.pid) break;
    if (std::chrono::steady_clock::now() > end) {
      ::kill(-run.pid, SIGKILL);
      ::kill(run.pid, SIGKILL);
      waitpid(run.pid, &wstatus, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Only after the child is reaped: from then on the system may give its pid to another process,
  // which the guard must not touch.
  run.guard.Release();
  if (run.input >= 0) ::close(run.input);
  run.input = -1;
  Outcome outcome;
  outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  outcome.out = ReadBytes(run.out);
  outcome.err = ReadBytes(run.err);
  if (fs::exists(traceFile())) outcome.trace = SplitLines(ReadBytes(traceFile()));
  return outcome;
}

// The bus trace goes to the very file that Exec clears beforehand and reads afterwards, which is
// how the outcome gets its trace. The extra arguments come last.
Outcome Sandbox::Headless(const std::string& script, const std::string& port,
                          const std::vector<std::string>& extra) const {
  std::vector<std::string> args = {"--headless",        "--port",           port,
                                   "--preset-dir",      presets().string(), "--bus-trace",
                                   traceFile().string()};
  args.insert(args.end(), extra.begin(), extra.end());
  return Exec(args, script);
}

// A file that cannot be opened gives an empty text and no error; where that difference matters,
// the caller has to check for the file first.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::vector<int> ReadNumbers(const fs::path& file) {
  std::vector<int> values;
  for (std::string line : SplitLines(ReadBytes(file))) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // std::stoi throws on a line that does not begin with a number, an empty line included, so a
    // damaged file fails the test here.
    values.push_back(std::stoi(line));
  }
  return values;
}

// The reverse of ReadNumbers: 1 and 20 become "1\r\n20\r\n", with a line end after the last number
// too.
std::string NumberFileBytes(const std::vector<int>& values) {
  std::string bytes;
  for (int v : values) bytes += std::to_string(v) + "\r\n";
  return bytes;
}

std::vector<int> Shipped(const std::string& name) {
  return ReadNumbers(fs::path(SIDPANEL_SHIPPED_PRESETS) / name);
}

// A step takes 64 numbers, so step 2 is numbers 128 to 191. The step must lie within the sequence:
// 0 to 15 for one of 1024 numbers.
std::vector<int> Column(const std::vector<int>& sequence, int step) {
  return {sequence.begin() + 64 * step, sequence.begin() + 64 * (step + 1)};
}

std::map<std::string, FileState> Snapshot(const fs::path& dir) {
  std::map<std::string, FileState> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // The history of earlier versions and the instance lock are no sound files; tests that care
    // about them look at them by name.
    const std::string name = entry.path().filename().string();
    if (name == ".history" || name == ".lock") continue;
    struct stat st {};
    // lstat looks at a link itself and not at its target. An entry that vanished since the listing
    // is left out.
    if (lstat(entry.path().c_str(), &st) != 0) continue;
    FileState state;
    state.inode = st.st_ino;
    // Inode and time are kept beside the contents, since a file written again with the same bytes
    // would not show by its bytes.
    state.mtimeNs = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    if (S_ISREG(st.st_mode)) state.bytes = ReadBytes(entry.path());
    files[entry.path().filename().string()] = state;
  }
  return files;
}

// Names that changed or vanished come first, then the new ones, each part in name order. If b
// changed and a is new, the result is b, a.
std::vector<std::string> Touched(const std::map<std::string, FileState>& before,
                                 const std::map<std::string, FileState>& after) {
  std::vector<std::string> names;
  for (const auto& [name, state] : before) {
    const auto it = after.find(name);
    if (it == after.end() || !(it->second == state)) names.push_back(name);
  }
  for (const auto& [name, state] : after) {
    if (!before.count(name)) names.push_back(name);
  }
  return names;
}

// Latch 0 takes the value, then latch 1 takes the register number three times with bits 0x60 high,
// low and high again. Register 4 gives 0xe4, 0x84, 0xe4. The value has to be in place before the
// low phase, at which DecodeBoard records the write.
std::vector<std::string> RegisterWriteLines(int reg, int value) {
  std::vector<std::string> lines;
  Load(lines, 0, value);
  Load(lines, 1, 0xe0 + reg);
  Load(lines, 1, 0x80 + reg);
  Load(lines, 1, 0xe0 + reg);
  return lines;
}

std::vector<std::string> FullFlushLines(const std::vector<int>& image) {
  std::vector<std::string> lines;
  for (int reg = 0; reg < 32; ++reg) {
    // Sixteen lines for each register, 512 in all; at() throws when the image has fewer than 32
    // values.
    const auto one = RegisterWriteLines(reg, image.at(reg));
    lines.insert(lines.end(), one.begin(), one.end());
  }
  return lines;
}

// DecodeBoard reads these lines as: sleep 100, sleep 400, latch 3 = 0x80, reset on, sleep 100,
// reset off, sleep 100. The load of latch 0 with 0x00 in between makes no event.
std::vector<std::string> InitBoardLines() {
  return {"out 0x37a 0x08", "sleep 100",      "out 0x37a 0x00", "sleep 400",      "out 0x37a 0x0c",
          "out 0x378 0x80", "out 0x37a 0x08", "out 0x37a 0x0c", "out 0x37a 0x0f", "out 0x378 0x00",
          "out 0x37a 0x0b", "out 0x37a 0x0f", "out 0x37a 0x0e", "out 0x378 0x60", "out 0x37a 0x0a",
          "out 0x37a 0x0e", "sleep 100",      "out 0x37a 0x0e", "out 0x378 0xe0", "out 0x37a 0x0a",
          "out 0x37a 0x0e", "sleep 100"};
}

// Each base is written 0xff and then 0x00 and read back. At 0x3bc and 0x278 both reads give 0xff,
// so nothing answers there; at 0x378 the second read gives 0x00, and the search goes on with that
// port. 0x77a is 0x378 + 0x402.
std::vector<std::string> EmulatedDetectionLines() {
  return {"out 0x3be 0x00", "out 0x3bc 0xff", "in 0x3bc 0xff",  "out 0x3bc 0x00", "in 0x3bc 0xff",
          "out 0x27a 0x00", "out 0x278 0xff", "in 0x278 0xff",  "out 0x278 0x00", "in 0x278 0xff",
          "out 0x37a 0x00", "out 0x378 0xff", "in 0x378 0xff",  "out 0x378 0x00", "in 0x378 0x00",
          "out 0x37a 0x00", "in 0x77a 0xff",  "out 0x77a 0x34", "in 0x77a 0xff",  "out 0x37a 0x20",
          "out 0x378 0x00", "in 0x378 0x00",  "out 0x378 0xff", "in 0x378 0xff"};
}

StartUp ExpectedStartUp() {
  StartUp s;
  s.preset1 = Shipped("1.6581");
  s.sequence = Shipped("Default.SQF");
  // The indexes below rely on these sizes: they go up to 37 in the sequence and 18 in the image.
  if (s.preset1.size() != 32 || s.sequence.size() != 1024) {
    throw std::runtime_error("the shipped sounds are not 32 and 1024 numbers");
  }
  s.image = s.preset1;
  s.countdown = {0, 0, 0};
  // Step 0 takes preset 1's registers, is sent in full, and then its triggers open their gates:
  // one more write of each triggered voice's control register.
  std::vector<std::string> triggers;
  for (int voice = 0; voice < 3; ++voice) {
    // Each voice has a pair of numbers from 32 on, the trigger and its countdown: voice 1 has 34
    // and 35, and its control register is 4 + 7 = 11. A voice whose trigger is not 1 keeps its
    // countdown of 0.
    if (s.sequence[32 + 2 * voice] != 1) continue;
    const int reg = 4 + 7 * voice;
    // Only the gate bit is added; the rest of the preset's control value stays.
    s.image[reg] |= 0x01;
    s.countdown[voice] = s.sequence[33 + 2 * voice];
    const auto lines = RegisterWriteLines(reg, s.image[reg]);
    triggers.insert(triggers.end(), lines.begin(), lines.end());
  }
  // Both flushes use preset1 and not the image, which by now has the gates open: those bits reach
  // the chip only with the trigger writes at the end.
  s.trace = Concat({EmulatedDetectionLines(), InitBoardLines(), FullFlushLines(s.preset1),
                    FullFlushLines(s.preset1), triggers});
  return s;
}

std::vector<std::string> DecodeBoard(const std::vector<std::string>& trace) {
  std::vector<std::string> events;
  int data = 0;
  int control = -1;  // unknown until the first write: no edge can be seen before it
  // Taken as the state before the first load: reset released and both strobe bits high. A first
  // load of 0x60 is therefore seen as "reset on".
  int latch1 = 0xe0;
  int latch0 = 0;
  for (const auto& line : trace) {
    char op[8] = {};
    unsigned address = 0, value = 0;
    int ms = 0;
    char rest = 0;
    // sscanf is lenient about blanks and leading zeros, so the line must also equal its own number
    // written out again: "sleep 007" ends up as a bad line.
    if (std::sscanf(line.c_str(), "sleep %d%c", &ms, &rest) == 1 &&
        line == "sleep " + std::to_string(ms)) {
      events.push_back(line);
      continue;
    }
    // `rest` catches anything after the value, which makes the count 4 instead of 3. Unknown
    // operations, another spelling and values above 0xff are reported as bad lines too and not
    // dropped.
    if (std::sscanf(line.c_str(), "%3s 0x%x 0x%x%c", op, &address, &value, &rest) != 3 ||
        (std::string(op) != "out" && std::string(op) != "in") ||
        line != std::string(op) + " " + Hex(static_cast<int>(address), false) + " " +
                    Hex(static_cast<int>(value), true) ||
        value > 0xff) {
      events.push_back("bad line: " + line);
      continue;
    }
    if (std::string(op) == "in") continue;
    if (address == 0x378) {
      data = static_cast<int>(value);
    } else if (address == 0x37a) {
      // A load happens when bit 0x04 goes from high to low; repeated writes of the same level do
      // nothing.
      const bool pulse = control >= 0 && (control & 0x04) && !(value & 0x04);
      control = static_cast<int>(value);
      if (!pulse) continue;
      // Undoes the inversion made in Load: control 0x0a has the low bits 2, which is latch 1.
      const int latch = ~control & 3;
      if (latch == 0) {
        latch0 = data;
      } else if (latch == 1) {
        const int before = latch1;
        latch1 = data;
        if ((before & 0x80) && !(latch1 & 0x80)) events.push_back("reset on");
        if (!(before & 0x80) && (latch1 & 0x80)) events.push_back("reset off");
        const bool strobeBefore = (before & 0x60) == 0, strobeNow = (latch1 & 0x60) == 0;
        // A register write counts once, as both strobe bits become low with reset released. With
        // 0x0f in latch 0, going from 0xe4 to 0x84 writes 0x0f to register 4, and going back to
        // 0xe4 adds nothing.
        if (strobeNow && !strobeBefore && (latch1 & 0x80))
          events.push_back(Reg(latch1 & 0x1f, latch0));
      } else {
        events.push_back("latch " + std::to_string(latch) + " = " + Hex(data, true));
      }
    }
  }
  return events;
}

std::vector<std::string> Regs(const std::vector<int>& image) {
  std::vector<std::string> events;
  for (int reg = 0; reg < 32; ++reg) events.push_back(Reg(reg, image.at(reg)));
  return events;
}

std::vector<std::string> From(const std::vector<std::string>& lines, std::size_t first) {
  // Starting past the end gives an empty list; the iterator arithmetic below would be undefined
  // there.
  if (first >= lines.size()) return {};
  return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()};
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::string Join(const std::vector<int>& values) {
  std::string s;
  for (std::size_t i = 0; i < values.size(); ++i) s += (i ? " " : "") + std::to_string(values[i]);
  return s;
}

XServer::XServer() {
  // Without both tools no server is started and no display number is chosen.
  if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) return;
  // A number from 200 to 899 taken from the pid, so that test processes running side by side
  // mostly get different displays.
  display_ = 200 + ::getpid() % 700;
  pid_ = ::fork();
  if (pid_ == 0) {
    const std::string name = ":" + std::to_string(display_);
    ::execlp("Xvfb", "Xvfb", name.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(display_);
  // The server's socket shows that it is there. It gets 100 turns of 50 ms, about 5 seconds,
  // before the server counts as not up.
  for (int i = 0; i < 100 && !fs::exists(socket); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  up_ = fs::exists(socket);
}

void XServer::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    // Makes a second call do nothing, so the old pid is not signalled again.
    pid_ = -1;
  }
}

std::string MainWindowOf(const XServer& x, pid_t pid) {
  // With --sync the search waits until a matching window is visible; the timeout of 20 seconds
  // bounds that, and head keeps the first match.
  const std::string find = "env " + x.Display() + " xdotool search --sync --onlyvisible --pid " +
                           std::to_string(pid) + " --name . 2>/dev/null | head -1";
  FILE* out = ::popen(("timeout 20 " + find).c_str(), "r");
  if (out == nullptr) return {};
  char line[64] = {};
  // When the search finds nothing or times out, no line arrives and the id stays empty.
  const bool got = std::fgets(line, sizeof line, out) != nullptr;
  ::pclose(out);
  std::string id = got ? line : "";
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
  return id;
}

}  // namespace sidpanel::e2e
