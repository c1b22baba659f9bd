// SPDX-License-Identifier: GPL-2.0-or-later
// Live sound measured from outside, through a JACK server on the dummy driver (no sound card):
// the headless program in real time plays into JACK and a JACK client of ours records it.
//
//   jack_timing latency [EDITS] [--frames N] [--window]
//                                 an edit's time (when its command line is written to the
//                                 program) to its onset in the recording, at 64, 128 and 256
//                                 frames per period (or at N only); with --window the same edits
//                                 are also made in the window, as a user makes them: key presses
//                                 (End, Home) on the focused volume slider, sent through an X
//                                 server of the benchmark's own (Xvfb) with XTest, each timed
//                                 from the moment it is sent; both figures from the same run
//   jack_timing startup [RUNS]    from starting the headless program (emulated board) to its
//                                 first sound in the recording, against the smallest JACK
//                                 client (jack_tone) started the same way on the same server
//   jack_timing rhythm SECONDS [--idle] [--no-rt] [--audio-latency MS]
//                                 LFO-gated notes (every 65 ms) while a slider is dragged (a
//                                 cutoff change every 2 ms) and every other core is kept busy
//                                 (not with --idle): the spread of the notes' spacing and the
//                                 notes lost; with --audio-latency the program holds that
//                                 latency instead of following what it measures
//
// The server runs in JACK's real-time mode. A musician's JACK client gets the same for its audio
// thread from the rtprio limit of the audio group; the program drops its capabilities, and this
// machine's root cannot raise that limit, so the benchmark gives the program's audio thread (named
// "sidpanel-audio") the priority libjack would, from outside (not with --no-rt).
//
// JACK_TIMING_DUMP=FILE.wav keeps the rhythm run's recording; JACK_TIMING_VERBOSE=1 lists the
// notes off the grid, and each edit's latency.
//
// The dummy driver runs on the server's own clock (its cycles paced by sleeping); times here are
// the server's (jack_get_time, the steady clock), and the recording's sample count is the
// server's. Both are reported as they are.

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "jack_recorder.h"
#include "jack_server.h"
#include "signal_analysis.h"
#ifdef JACK_TIMING_WINDOW
// Before Xlib, whose macros (None, ...) would clash with the table's names.
#include "panel/control_table.h"
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using sidpanel::testing::JackRecorder;
using sidpanel::testing::JackServer;

struct Child {
  pid_t pid = -1;
  int input = -1;  // the program's standard input
};

// Starts `args` with its standard input a pipe of ours, standard output discarded and standard
// error to `errFile`; `assignments` ("NAME=VALUE") replace those variables of our environment.
// The child gets SIGTERM when we end, however we end, so no run leaves a program behind.
Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& assignments,
            const fs::path& errFile) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const bool replaced = std::any_of(assignments.begin(), assignments.end(), [&](const auto& a) {
      return entry.compare(0, a.find('=') + 1, a, 0, a.find('=') + 1) == 0;
    });
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), assignments.begin(), assignments.end());
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t owner = ::getpid();
  Child child;
  child.pid = ::fork();
  if (child.pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != owner) ::_exit(127);
    ::dup2(pipeFds[0], 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) ::dup2(err, 2);
    const int out = ::open("/dev/null", O_WRONLY);
    if (out >= 0) ::dup2(out, 1);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipeFds[0]);
  child.input = pipeFds[1];
  return child;
}

// Ends a child: SIGTERM, then SIGKILL if it is still there after 5 s.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

void Send(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto k = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(k, v.size() - 1)];
}

// An envelope-only voice: pulse at width 0 stays high, so the output is the envelope (fastest
// attack and release) times the volume; gate, waveform and volume as given.
std::string VoiceSetup() {
  return "set VCO1_F 7493\nset VCO1_PWM 0\nset VCO1_cSQR 1\nset VCO1_A 15\nset VCO1_D 15\n"
         "set VCO1_S 0\nset VCO1_R 15\n";
}

// Gives the program's audio thread SCHED_FIFO at the priority libjack gives its clients' process
// threads under a server at its default priority. False when the thread was not found in 2 s.
bool PromoteAudioThread(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (DIR* dir = ::opendir(tasks.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        std::FILE* comm = std::fopen((tasks + "/" + entry->d_name + "/comm").c_str(), "r");
        if (comm == nullptr) continue;
        char name[64] = {};
        const bool read = std::fgets(name, sizeof name, comm) != nullptr;
        std::fclose(comm);
        if (!read || std::string(name) != "sidpanel-audio\n") continue;
        sched_param param{};
        param.sched_priority = 5;
        const bool done = sched_setscheduler(std::atoi(entry->d_name), SCHED_FIFO, &param) == 0;
        ::closedir(dir);
        return done;
      }
      ::closedir(dir);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool gRealTime = true;
int gOnlyFrames = 0;         // latency: measure at this period only (0: at each)
std::string gHeldLatencyMs;  // passed on as --audio-latency

// A program run against a JACK server of its own, recorded from its output port. Headless (edits
// written to its standard input) or, given an X display, the window.
struct Session {
  Session(int period, double seconds, std::string display = "")
      : server(period),
        recorder(server.Running() ? server.Name() : "", seconds + 10),
        display(std::move(display)) {}
  ~Session() { Stop(child.pid); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Start(const fs::path& dir) {
    if (!server.Running() || !recorder.Ok()) {
      std::fprintf(stderr, "jack_timing: %s%s\n", server.Error().c_str(), recorder.Error().c_str());
      return false;
    }
    fs::remove_all(dir);
    fs::create_directories(dir / "presets");
    errFile = dir / "stderr.txt";
    std::vector<std::string> args = {
        SIDPANEL_PROGRAM,          "--port", "emulated", "--audio", "jack", "--preset-dir",
        (dir / "presets").string()};
    std::vector<std::string> env = {server.EnvAssignment()};
    if (display.empty()) {
      args.insert(args.begin() + 1, {"--headless", "--realtime"});
    } else {
      // Sound 1 as the headless run sets it up: voice 1 a pulse at width 0 (it stays high), the
      // fastest attack and decay, full sustain, volume 0; so each volume step is a step of the
      // output.
      std::FILE* sound = std::fopen((dir / "presets" / "1.6581").c_str(), "w");
      if (sound == nullptr) return false;
      for (int reg = 0; reg < 32; ++reg) {
        const int value = reg == 0   ? 7493 % 256
                          : reg == 1 ? 7493 / 256
                          : reg == 4 ? 0x40
                          : reg == 6 ? 0xFF
                                     : 0;
        std::fprintf(sound, "%d\r\n", value);
      }
      std::fclose(sound);
      // An empty sequence, so that no message about a missing one opens over the window.
      std::FILE* sequence = std::fopen((dir / "presets" / "Default.SQF").c_str(), "w");
      if (sequence == nullptr) return false;
      for (int i = 0; i < 1024; ++i) std::fprintf(sequence, "0\r\n");
      std::fclose(sequence);
      // A home of its own: the window keeps its settings there.
      fs::create_directories(dir / "home");
      env.push_back("DISPLAY=" + display);
      env.push_back("HOME=" + (dir / "home").string());
      env.push_back("XDG_CONFIG_HOME=" + (dir / "home" / "config").string());
      env.push_back("XDG_DATA_HOME=" + (dir / "home" / "data").string());
    }
    if (!gHeldLatencyMs.empty()) {
      args.push_back("--audio-latency");
      args.push_back(gHeldLatencyMs);
    }
    child = Spawn(args, env, errFile);
    if (child.pid <= 0 || !recorder.ConnectFrom("sidpanel:", 10000)) {
      std::fprintf(stderr, "jack_timing: the program did not play into JACK: %s\n",
                   recorder.Error().c_str());
      return false;
    }
    if (gRealTime && !PromoteAudioThread(child.pid)) {
      std::fprintf(stderr,
                   "jack_timing: cannot give the program's audio thread real-time "
                   "priority (run with --no-rt to measure without)\n");
      return false;
    }
    return true;
  }
  // Ends the program (headless: the end of its script; the window: as a signal ends it) and the
  // recording, and says what the program last said about its sound.
  void Finish() {
    ::close(child.input);
    if (display.empty()) {
      waitpid(child.pid, nullptr, 0);
    } else {
      Stop(child.pid);
    }
    child.pid = -1;
    recorder.Stop();
    std::FILE* err = std::fopen(errFile.c_str(), "r");
    char line[512];
    std::string last;
    while (err != nullptr && std::fgets(line, sizeof line, err) != nullptr) {
      if (std::strstr(line, "Audio:") != nullptr) last = line;
    }
    if (err != nullptr) std::fclose(err);
    if (!last.empty() && last.back() != '\n') last += '\n';
    if (!last.empty()) std::printf("  program: %s", last.c_str());
  }
  // When recorded sample `k` was in the graph (the recorder's callback for its period, plus its
  // place in the period).
  double MicrosAt(std::size_t k) const { return recorder.SampleMicros(k); }
  // The server's own estimate of the same.
  double ServerMicrosAt(std::size_t k) const {
    return static_cast<double>(
        recorder.FrameToMicros(recorder.FirstFrame() + static_cast<std::uint32_t>(k)));
  }

  JackServer server;
  JackRecorder recorder;
  std::string display;
  Child child;
  fs::path errFile;
};

// Keeps a recording (JACK_TIMING_DUMP).
void WriteWav(const char* path, const std::vector<float>& x, double rate) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(rate);
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  if (SNDFILE* f = sf_open(path, SFM_WRITE, &info)) {
    sf_write_float(f, x.data(), static_cast<sf_count_t>(x.size()));
    sf_close(f);
  }
}

// Each edit's time from `sentAt` (the recorder's clock, µs) to the first sample after it that
// leaves the level it found 1 ms before the edit, in ms. Empty when fewer than half were found.
std::vector<double> EditLatencies(const Session& s, const std::vector<double>& sentAt) {
  const std::vector<float> x = s.recorder.Samples();
  if (const char* dump = std::getenv("JACK_TIMING_DUMP"))
    WriteWav(dump, x, s.recorder.SampleRate());
  std::vector<double> latencies;
  std::size_t k = 0;
  for (double sent : sentAt) {
    while (k < x.size() && s.MicrosAt(k) < sent - 1000) ++k;
    if (k >= x.size()) break;
    const float base = x[k];
    std::size_t onset = k;
    while (onset < x.size() && std::fabs(x[onset] - base) < 0.005f) ++onset;
    if (onset >= x.size()) break;
    latencies.push_back((s.MicrosAt(onset) - sent) / 1000.0);
    if (std::getenv("JACK_TIMING_VERBOSE"))
      std::printf("  edit %zu, %.2f s after the first: %.2f ms\n", latencies.size(),
                  (sent - sentAt.front()) / 1e6, latencies.back());
    k = onset;
  }
  if (latencies.size() < sentAt.size() / 2) {
    std::fprintf(stderr, "jack_timing: found %zu of %zu onsets\n", latencies.size(), sentAt.size());
    return {};
  }
  return latencies;
}

// The gaps between edits: 100 ms and up to 7 ms more, so that they fall anywhere in a period.
class EditPace {
 public:
  explicit EditPace(int seed) : random_(static_cast<unsigned>(seed)) {}
  void Wait() { std::this_thread::sleep_for(std::chrono::microseconds(100'000 + extra_(random_))); }

 private:
  std::mt19937 random_;
  std::uniform_int_distribution<int> extra_{0, 7000};
};

// `edits` edits of the volume, 0 to 15 and back, each step up timed: in the headless program,
// each a command line written to its standard input.
std::vector<double> HeadlessLatencies(int period, int edits) {
  Session s(period, edits * 0.2 + 5);
  if (!s.Start(fs::temp_directory_path() / ("sidpanel_jack_latency_" + std::to_string(period))))
    return {};
  Send(s.child.input, "set cLFO1on 0\n" + VoiceSetup() +
                          "set sVolume 0\nclick cTrig1(0)\nwait 100\ndblclick F00(0)\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // start-up, in real time
  EditPace pace(period);
  std::vector<double> sentAt;
  for (int i = 0; i < 2 * edits; ++i) {
    const std::string line = i % 2 == 0 ? "set sVolume 15\n" : "set sVolume 0\n";
    if (i % 2 == 0) sentAt.push_back(static_cast<double>(s.recorder.NowMicros()));
    Send(s.child.input, line);
    pace.Wait();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  s.Finish();
  return EditLatencies(s, sentAt);
}

void PrintRow(const char* what, int period, const std::vector<double>& latencies) {
  const double periodMs = period * 1000.0 / 48000.0;
  const double median = Percentile(latencies, 50), p99 = Percentile(latencies, 99);
  const double lo = *std::min_element(latencies.begin(), latencies.end());
  const double hi = *std::max_element(latencies.begin(), latencies.end());
  std::printf(
      "%-9s %8d %8.2f ms %7.2f ms %7.2f ms %7.2f ms  (%zu onsets; in periods: %.2f / %.2f / "
      "%.2f / %.2f)\n",
      what, period, median, p99, lo, hi, latencies.size(), median / periodMs, p99 / periodMs,
      lo / periodMs, hi / periodMs);
}

#ifdef JACK_TIMING_WINDOW
// An X server of the benchmark's own; it picks a free display and says which.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const pid_t owner = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != owner) ::_exit(127);
      ::close(fds[0]);
      const int null = ::open("/dev/null", O_RDWR);
      for (int fd : {0, 1, 2}) ::dup2(null, fd);
      const std::string displayFd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-nolisten", "tcp", "-screen", "0",
               "1280x1024x24", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::FILE* in = ::fdopen(fds[0], "r");
    char line[32] = {};
    if (pid_ > 0 && in != nullptr && std::fgets(line, sizeof line, in) != nullptr &&
        std::atoi(line) >= 0 && line[0] != '\n')
      display_ = ":" + std::to_string(std::atoi(line));
    if (in != nullptr) std::fclose(in);
  }
  ~XServer() { Stop(pid_); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  const std::string& Display() const { return display_; }  // empty: it did not start

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Point {
  int x = 0, y = 0;
};

// A user at the window: finds the program's window on the display, clicks its volume slider
// (which gives it the keyboard's focus) and presses keys, all through the X server as real input.
class WindowUser {
 public:
  explicit WindowUser(const std::string& display) : x_(XOpenDisplay(display.c_str())) {}
  ~WindowUser() {
    if (x_ != nullptr) XCloseDisplay(x_);
  }
  WindowUser(const WindowUser&) = delete;
  WindowUser& operator=(const WindowUser&) = delete;

  // Takes `w` as the window to press keys in.
  bool WaitForWindowOf(Window w) {
    window_ = w;
    return x_ != nullptr;
  }

  // Waits up to 20 s for a window of process `pid` on the screen.
  bool WaitForWindow(pid_t pid) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (x_ == nullptr || !XTestQueryExtension(x_, &event, &error, &major, &minor)) return false;
    const Atom pidAtom = XInternAtom(x_, "_NET_WM_PID", False);
    for (int attempt = 0; attempt < 400; ++attempt) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count);
      for (unsigned i = 0; i < count && window_ == 0; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(x_, children[i], &attributes) ||
            attributes.map_state != IsViewable)
          continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &left, &data) == Success &&
            data != nullptr && items == 1 &&
            static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
          window_ = children[i];
        if (data != nullptr) XFree(data);
      }
      if (children != nullptr) XFree(children);
      if (window_ != 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Clicks the control `name` (found in the table the window is built from) at `at` twips from
  // its top-left corner (its middle when not given), once or twice. The window puts its client
  // area at the design's place on the screen, (1305, 2865) twips: there is no window manager
  // here to move it.
  bool Click(const std::string& name, int clicks = 1, std::optional<Point> at = {}) {
    const auto px = [](int twips) { return (twips + 7) / 15; };  // as the window converts them
    int x = px(1305), y = px(2865);
    for (std::string control = name; !control.empty();) {
      const auto table = sidpanel::ControlTable();
      const auto def = std::find_if(table.begin(), table.end(),
                                    [&](const auto& d) { return d.name == control; });
      if (def == table.end()) return false;
      if (control == name) {
        const Point inside = at.value_or(Point{def->geometry.w / 2, def->geometry.h / 2});
        x += px(inside.x);
        y += px(inside.y);
      }
      x += px(def->geometry.x);
      y += px(def->geometry.y);
      control = def->parent;
    }
    // A window elsewhere (a window manager's doing) would take the click somewhere else.
    int wx = 0, wy = 0;
    Window child = 0;
    XTranslateCoordinates(x_, window_, DefaultRootWindow(x_), 0, 0, &wx, &wy, &child);
    if (wx != px(1305) || wy >= px(2865)) {
      std::fprintf(stderr, "jack_timing: the window is at %d,%d, not where it places itself\n", wx,
                   wy);
      return false;
    }
    XSetInputFocus(x_, window_, RevertToPointerRoot, CurrentTime);
    XTestFakeMotionEvent(x_, DefaultScreen(x_), x, y, CurrentTime);
    for (int i = 0; i < clicks; ++i) {
      XTestFakeButtonEvent(x_, 1, True, CurrentTime);
      XTestFakeButtonEvent(x_, 1, False, CurrentTime);
    }
    XSync(x_, False);
    // A user's next click comes later too: a double-click is two clicks at once, but two
    // controls clicked at once would be a double-click of the second.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return true;
  }

  // A key pressed; the press is on its way to the X server when this returns.
  void Press(KeySym key) {
    XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, key), True, CurrentTime);
    XFlush(x_);
  }
  void Release(KeySym key) {
    XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, key), False, CurrentTime);
    XFlush(x_);
  }

 private:
  ::Display* x_;
  Window window_ = 0;
};

// The reference for the window's part: the time from sending a key press (as WindowLatencies
// does) to its arrival at a plain X window of another connection, the smallest client there is,
// on the same X server; in ms.
std::vector<double> KeyDelivery(const std::string& display, int presses) {
  ::Display* own = XOpenDisplay(display.c_str());
  if (own == nullptr) return {};
  const Window w = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 100, 100, 0, 0, 0);
  XSelectInput(own, w, KeyPressMask | StructureNotifyMask);
  XMapWindow(own, w);
  for (XEvent e; XNextEvent(own, &e), e.type != MapNotify;) {
  }
  WindowUser user(display);
  std::vector<double> ms;
  if (user.WaitForWindowOf(w)) {
    XSetInputFocus(own, w, RevertToPointerRoot, CurrentTime);
    XSync(own, False);
    for (int i = 0; i < presses; ++i) {
      const auto sent = std::chrono::steady_clock::now();
      user.Press(XK_End);
      for (XEvent e; XNextEvent(own, &e), e.type != KeyPress;) {
      }
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
              .count());
      user.Release(XK_End);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  XCloseDisplay(own);
  return ms;
}

// The same edits in the window: End and Home on the focused volume slider (its maximum, 15, and
// its minimum, 0), each step up timed from the moment its key press is sent.
std::vector<double> WindowLatencies(int period, int edits, std::vector<double>& delivery,
                                    double& firstMs) {
  XServer xserver;
  if (xserver.Display().empty()) {
    std::fprintf(stderr, "jack_timing: Xvfb did not start\n");
    return {};
  }
  Session s(period, edits * 0.2 + 15, xserver.Display());
  if (!s.Start(fs::temp_directory_path() / ("sidpanel_jack_window_" + std::to_string(period))))
    return {};
  WindowUser user(xserver.Display());
  // As the headless run: the LFO off, voice 1 held by step 1's trigger (a double-click on the
  // step plays it), then the volume slider takes the keys. The step's frame is double-clicked
  // beside its LED, where none of its controls lies.
  const bool reached = user.WaitForWindow(s.child.pid) && user.Click("cLFO1on") &&
                       user.Click("cTrig1(0)") && user.Click("F00(0)", 2, Point{600, 250}) &&
                       user.Click("sVolume");
  if (!reached) {
    std::fprintf(stderr, "jack_timing: cannot reach the window's controls\n");
    return {};
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the clicks' own work
  // A user's first edit after start-up, timed on its own: the latency then still covers the
  // chip's lead as measured over the start-up's first, irregular callbacks.
  std::vector<double> sentAt = {static_cast<double>(s.recorder.NowMicros())};
  user.Press(XK_End);
  user.Release(XK_End);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  user.Press(XK_Home);
  user.Release(XK_Home);
  // The lead's windows (twice 1.4 s at 64 frames) forget the start-up's callbacks, and any
  // lateness of its writes is forgotten after 4 s: the measured edits come after that, as the
  // headless run's come after its start.
  std::this_thread::sleep_for(std::chrono::milliseconds(6000));
  EditPace pace(period);
  for (int i = 0; i < 2 * edits; ++i) {
    const KeySym key = i % 2 == 0 ? XK_End : XK_Home;
    if (i % 2 == 0) sentAt.push_back(static_cast<double>(s.recorder.NowMicros()));
    user.Press(key);
    user.Release(key);
    pace.Wait();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  s.Finish();
  // The window keeps its count of late writes in its status line; what it says on standard
  // error is the sound it lost.
  std::FILE* err = std::fopen(s.errFile.c_str(), "r");
  char line[512];
  while (err != nullptr && std::fgets(line, sizeof line, err) != nullptr) {
    if (std::strstr(line, "without sound") != nullptr) std::printf("  window: %s", line);
  }
  if (err != nullptr) std::fclose(err);
  delivery = KeyDelivery(xserver.Display(), edits);
  std::vector<double> latencies = EditLatencies(s, sentAt);
  if (latencies.empty()) return {};
  firstMs = latencies.front();
  latencies.erase(latencies.begin());
  return latencies;
}
#endif

int Latency(int edits, bool window) {
  std::printf("edit to onset in the recording, through JACK (dummy driver), %d edits each\n",
              edits);
  if (window) std::printf("%-9s", "");
  std::printf("%8s %10s %10s %10s %10s\n", "frames", "median", "p99", "min", "max");
  for (int period : {64, 128, 256}) {
    if (gOnlyFrames != 0 && period != gOnlyFrames) continue;
    const std::vector<double> headless = HeadlessLatencies(period, edits);
    if (headless.empty()) return 1;
    if (!window) {
      std::printf("%8d %8.2f ms %7.2f ms %7.2f ms %7.2f ms  (%zu onsets)\n", period,
                  Percentile(headless, 50), Percentile(headless, 99),
                  *std::min_element(headless.begin(), headless.end()),
                  *std::max_element(headless.begin(), headless.end()), headless.size());
      continue;
    }
#ifdef JACK_TIMING_WINDOW
    std::vector<double> delivery;
    double firstMs = 0;
    const std::vector<double> inWindow = WindowLatencies(period, edits, delivery, firstMs);
    if (inWindow.empty() || delivery.empty()) return 1;
    PrintRow("headless", period, headless);
    PrintRow("window", period, inWindow);
    std::printf(
        "  window / headless: median %.2f, p99 %.2f; a key press to a plain X client on the same "
        "server: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
        Percentile(inWindow, 50) / Percentile(headless, 50),
        Percentile(inWindow, 99) / Percentile(headless, 99), Percentile(delivery, 50),
        Percentile(delivery, 99), *std::max_element(delivery.begin(), delivery.end()));
    std::printf("  the window's first edit after start-up (not among those above): %.2f ms\n",
                firstMs);
#endif
  }
  return 0;
}

// From the spawn to the first sample above the noise in a recording connected as soon as the
// client's port takes a connection (polled every 2 ms), in ms; -1 when nothing sounded.
double FirstSoundMs(const JackServer& server, const std::vector<std::string>& args,
                    const std::string& portPrefix, const std::string& script,
                    const fs::path& errFile) {
  JackRecorder recorder(server.Name(), 4);
  if (!recorder.Ok()) return -1;
  const double start = static_cast<double>(recorder.NowMicros());
  Child child = Spawn(args, {server.EnvAssignment()}, errFile);
  if (child.pid <= 0) return -1;
  Send(child.input, script);
  double ms = -1;
  if (recorder.ConnectFrom(portPrefix, 10000)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    recorder.Stop();
    const std::vector<float> x = recorder.Samples();
    for (std::size_t k = 0; k < x.size(); ++k) {
      if (std::fabs(x[k]) > 0.005f) {
        ms = (recorder.SampleMicros(k) - start) / 1000.0;
        break;
      }
    }
  }
  ::close(child.input);
  ::kill(child.pid, SIGTERM);
  int status = 0;
  waitpid(child.pid, &status, 0);
  return ms;
}

int Startup(int runs) {
  JackServer server(64);
  if (!server.Running()) {
    std::fprintf(stderr, "jack_timing: %s\n", server.Error().c_str());
    return 1;
  }
  const fs::path dir = fs::temp_directory_path() / "sidpanel_jack_startup";
  fs::remove_all(dir);
  fs::create_directories(dir / "presets");
  const std::vector<std::string> program = {
      SIDPANEL_PROGRAM, "--headless",   "--realtime",
      "--port",         "emulated",     "--audio",
      "jack",           "--preset-dir", (dir / "presets").string()};
  const std::vector<std::string> tone = {JACK_TONE_PROGRAM};
  const std::string script = "set cLFO1on 0\n" + VoiceSetup() +
                             "set sVolume 15\nclick cTrig1(0)\ndblclick F00(0)\nwait 3000\n";
  std::vector<double> ours, theirs, ratios;
  for (int r = 0; r < runs; ++r) {
    const double a = FirstSoundMs(server, program, "sidpanel:", script, dir / "stderr.txt");
    const double b = FirstSoundMs(server, tone, "tone:", "", dir / "tone.txt");
    if (a < 0 || b <= 0) {
      std::fprintf(stderr, "jack_timing: run %d: no sound (program %.1f, jack_tone %.1f ms)\n", r,
                   a, b);
      return 1;
    }
    ours.push_back(a);
    theirs.push_back(b);
    ratios.push_back(a / b);
  }
  const auto spread = [](const std::vector<double>& v, const char* unit) {
    std::printf("%.2f%s min, %.2f%s median, %.2f%s max", *std::min_element(v.begin(), v.end()),
                unit, Percentile(v, 50), unit, *std::max_element(v.begin(), v.end()), unit);
  };
  std::printf(
      "start to first sound through JACK (dummy, 64 frames), %d runs:\n  sidpanel "
      "--headless --realtime --port emulated: ",
      runs);
  spread(ours, " ms");
  std::printf("\n  jack_tone (the smallest JACK client): ");
  spread(theirs, " ms");
  std::printf("\n  sidpanel / jack_tone: ");
  spread(ratios, "x");
  std::printf("\n");
  return 0;
}

int Rhythm(int seconds, bool load) {
  constexpr double kFrames = 64;
  Session s(static_cast<int>(kFrames), seconds + 5);
  if (!s.Start(fs::temp_directory_path() / "sidpanel_jack_rhythm")) return 1;
  // Every other core busy for the whole run.
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  for (unsigned i = 0; load && i + 1 < cores; ++i) {
    busy.emplace_back([&] {
      volatile std::uint64_t n = 0;
      while (!stop.load(std::memory_order_relaxed)) n = n + 1;
    });
  }
  // The LFO gates voice 1 every 13 ticks (rate 10, width 2); a slider dragged all the while.
  std::string script = VoiceSetup() + "set sVolume 15\nset cLFO1_Gate1 1\n";
  for (int i = 0; i < seconds * 500; ++i)
    script += "set Filter_Cutoff " + std::to_string((i * 7) % 2048) + "\nwait 2\n";
  std::thread writer([&] { Send(s.child.input, script); });
  writer.join();
  s.Finish();
  stop = true;
  for (auto& t : busy) t.join();

  const std::vector<float> x = s.recorder.Samples();
  const std::size_t rate = static_cast<std::size_t>(s.recorder.SampleRate());
  if (const char* dump = std::getenv("JACK_TIMING_DUMP")) WriteWav(dump, x, rate);
  // The attack's rise: a step of the envelope from rest, found as in the engine's tests.
  std::vector<double> onsets = sidpanel::testing::Onsets(x, 20, 0.01f, rate / 100);
  if (onsets.size() < 10) {
    std::fprintf(stderr, "jack_timing: only %zu notes found\n", onsets.size());
    return 1;
  }
  // The notes keep the program's clock; the recording counts the server's samples, whose rate is
  // measured here over the whole run.
  const double span = (s.ServerMicrosAt(x.size() - 1) - s.ServerMicrosAt(0)) / 1e6;
  const double serverRate = static_cast<double>(x.size() - 1) / span;
  // The engine keeps its own sample timeline against the program's clock (it ignores the
  // callbacks' jitter and follows a drift only slowly), so the notes are 65 ms of 48 kHz apart.
  const double expected = 0.065 * static_cast<double>(rate);
  std::vector<double> off;
  int lost = 0;
  // Off by a whole number of the server's periods (within a sample): a period the server lost
  // (the recording holds only the periods it ran), not a note the program placed wrong.
  const auto wholePeriods = [&](double deviation) {
    const double periods = std::round(deviation / kFrames);
    return periods != 0 && std::fabs(deviation - periods * kFrames) <= 1.0;
  };
  int offByPeriods = 0;
  // The first onset is start-up's volume step and the last note is cut by the program's end:
  // the spacings between the notes in between count.
  for (std::size_t i = 2; i + 1 < onsets.size(); ++i) {
    const double spacing = onsets[i] - onsets[i - 1];
    const double periods = std::round(spacing / expected);
    if (periods > 1) lost += static_cast<int>(periods) - 1;
    off.push_back(std::fabs(spacing - periods * expected));
    const bool byPeriods = off.back() > 1.0 && wholePeriods(spacing - periods * expected);
    if (byPeriods) ++offByPeriods;
    if (std::getenv("JACK_TIMING_VERBOSE") && off.back() > 1.0)
      std::printf("  note %zu at %.1f: spacing %.2f%s\n", i, onsets[i], spacing,
                  byPeriods ? " (whole periods)" : "");
  }
  int beyond = 0;
  for (double d : off) beyond += d > 1.0 ? 1 : 0;
  std::printf(
      "rhythm through JACK at 64 frames, %d s, %u busy cores, a slider dragged, the audio "
      "thread %s, the latency %s:\n",
      seconds, load ? cores - 1 : 0, gRealTime ? "real-time" : "not real-time",
      gHeldLatencyMs.empty() ? "adaptive" : ("held at " + gHeldLatencyMs + " ms").c_str());
  std::printf(
      "  %zu notes; spacing off 65 ms by median %.2f, p99 %.2f, max %.2f samples; "
      "%d notes more than 1 sample off; %d notes lost\n",
      onsets.size(), Percentile(off, 50), Percentile(off, 99),
      *std::max_element(off.begin(), off.end()), beyond, lost);
  std::printf("  of those off, %d by a whole number of the server's periods\n", offByPeriods);
  std::printf("  the server recorded %.1f samples per second of its clock\n", serverRate);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  bool idle = false;
  bool window = false;
  bool bad = false;
  for (int i = 3; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--idle" && mode == "rhythm") {
      idle = true;
    } else if (flag == "--no-rt") {
      gRealTime = false;
    } else if (flag == "--frames" && i + 1 < argc && mode == "latency") {
      gOnlyFrames = std::atoi(argv[++i]);
      bad = bad || (gOnlyFrames != 64 && gOnlyFrames != 128 && gOnlyFrames != 256);
#ifdef JACK_TIMING_WINDOW
    } else if (flag == "--window" && mode == "latency") {
      window = true;
#endif
    } else if (flag == "--audio-latency" && i + 1 < argc) {
      gHeldLatencyMs = argv[++i];
    } else {
      bad = true;
    }
  }
  if (!bad && mode == "startup") return Startup(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
  if (!bad && mode == "latency") return Latency(argc > 2 ? std::atoi(argv[2]) : 50, window);
  if (!bad && mode == "rhythm" && argc > 2 && std::atoi(argv[2]) > 0)
    return Rhythm(std::atoi(argv[2]), !idle);
  std::fprintf(stderr,
               "usage: jack_timing latency [EDITS [--frames 64|128|256] [--window] [--no-rt]] | "
               "jack_timing startup [RUNS] | "
               "jack_timing rhythm SECONDS [--idle] [--no-rt] [--audio-latency MS]\n");
  return 2;
}
