// SPDX-License-Identifier: GPL-2.0-or-later
// Live sound measured from outside, through a JACK server on the dummy driver (no sound card):
// the headless program in real time plays into JACK and a JACK client of ours records it.
//
//   jack_timing latency [EDITS] [--frames N]
//                                 an edit's time (when its command line is written to the
//                                 program) to its onset in the recording, at 64, 128 and 256
//                                 frames per period (or at N only)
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
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "jack_recorder.h"
#include "jack_server.h"
#include "signal_analysis.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using sidpanel::testing::JackRecorder;
using sidpanel::testing::JackServer;

struct Child {
  pid_t pid = -1;
  int input = -1;  // the program's standard input
};

Child Spawn(const std::vector<std::string>& args, const std::string& serverAssignment,
            const fs::path& errFile) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("JACK_DEFAULT_SERVER=", 0) != 0) env.emplace_back(*e);
  }
  env.push_back(serverAssignment);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Child child;
  if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
    child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[0]);
  child.input = pipeFds[1];
  return child;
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

struct Session {
  explicit Session(int period, double seconds)
      : server(period), recorder(server.Running() ? server.Name() : "", seconds + 10) {}
  bool Start(const fs::path& dir) {
    if (!server.Running() || !recorder.Ok()) {
      std::fprintf(stderr, "jack_timing: %s%s\n", server.Error().c_str(), recorder.Error().c_str());
      return false;
    }
    fs::remove_all(dir);
    fs::create_directories(dir / "presets");
    errFile = dir / "stderr.txt";
    std::vector<std::string> args = {SIDPANEL_PROGRAM, "--headless",   "--realtime",
                                     "--port",         "emulated",     "--audio",
                                     "jack",           "--preset-dir", (dir / "presets").string()};
    if (!gHeldLatencyMs.empty()) {
      args.push_back("--audio-latency");
      args.push_back(gHeldLatencyMs);
    }
    child = Spawn(args, server.EnvAssignment(), errFile);
    if (child.pid <= 0 || !recorder.ConnectFrom("sidpanel:", 5000)) {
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
  void Finish() {
    ::close(child.input);
    int status = 0;
    waitpid(child.pid, &status, 0);
    recorder.Stop();
    // The program's own account of the run (its last line on standard error).
    std::FILE* err = std::fopen(errFile.c_str(), "r");
    char line[512];
    std::string last;
    while (err != nullptr && std::fgets(line, sizeof line, err) != nullptr) last = line;
    if (err != nullptr) std::fclose(err);
    if (last.find("Audio:") != std::string::npos) std::printf("  program: %s", last.c_str());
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
  Child child;
  fs::path errFile;
};

int Latency(int edits) {
  std::printf("edit to onset in the recording, through JACK (dummy driver), %d edits each\n",
              edits);
  std::printf("%8s %10s %10s %10s %10s\n", "frames", "median", "p99", "min", "max");
  for (int period : {64, 128, 256}) {
    if (gOnlyFrames != 0 && period != gOnlyFrames) continue;
    Session s(period, edits * 0.2 + 5);
    if (!s.Start(fs::temp_directory_path() / ("sidpanel_jack_latency_" + std::to_string(period))))
      return 1;
    Send(s.child.input, "set cLFO1on 0\n" + VoiceSetup() +
                            "set sVolume 0\nclick cTrig1(0)\nwait 100\ndblclick F00(0)\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // start-up, in real time
    std::mt19937 random(static_cast<unsigned>(period));
    std::uniform_int_distribution<int> extraUs(0, 7000);
    std::vector<double> sentAt;
    for (int i = 0; i < 2 * edits; ++i) {
      const std::string line = i % 2 == 0 ? "set sVolume 15\n" : "set sVolume 0\n";
      if (i % 2 == 0) sentAt.push_back(static_cast<double>(s.recorder.NowMicros()));
      Send(s.child.input, line);
      std::this_thread::sleep_for(std::chrono::microseconds(100'000 + extraUs(random)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    s.Finish();
    const std::vector<float> x = s.recorder.Samples();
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
      std::fprintf(stderr, "jack_timing: found %zu of %zu onsets at %d frames\n", latencies.size(),
                   sentAt.size(), period);
      return 1;
    }
    std::printf("%8d %8.2f ms %7.2f ms %7.2f ms %7.2f ms  (%zu onsets)\n", period,
                Percentile(latencies, 50), Percentile(latencies, 99),
                *std::min_element(latencies.begin(), latencies.end()),
                *std::max_element(latencies.begin(), latencies.end()), latencies.size());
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
  Child child = Spawn(args, server.EnvAssignment(), errFile);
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
  if (const char* dump = std::getenv("JACK_TIMING_DUMP")) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    if (SNDFILE* f = sf_open(dump, SFM_WRITE, &info)) {
      sf_write_float(f, x.data(), static_cast<sf_count_t>(x.size()));
      sf_close(f);
    }
  }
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
    } else if (flag == "--audio-latency" && i + 1 < argc) {
      gHeldLatencyMs = argv[++i];
    } else {
      bad = true;
    }
  }
  if (!bad && mode == "startup") return Startup(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
  if (!bad && mode == "latency") return Latency(argc > 2 ? std::atoi(argv[2]) : 50);
  if (!bad && mode == "rhythm" && argc > 2 && std::atoi(argv[2]) > 0)
    return Rhythm(std::atoi(argv[2]), !idle);
  std::fprintf(stderr,
               "usage: jack_timing latency [EDITS [--frames 64|128|256] [--no-rt]] | "
               "jack_timing startup [RUNS] | "
               "jack_timing rhythm SECONDS [--idle] [--no-rt] [--audio-latency MS]\n");
  return 2;
}
