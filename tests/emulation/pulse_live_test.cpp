// SPDX-License-Identifier: GPL-2.0-or-later
// The program's live sound through a real PulseAudio server of the test's own, on a null sink (no
// sound card): the headless program in real time plays into it, the sink's monitor is recorded,
// and the recording holds the note the script played, with the device never taken for lost.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "child_guard.h"
#include "child_process.h"
#include "signal_analysis.h"

extern char** environ;

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

#ifdef SIDPANEL_PROGRAM
// A PulseAudio server in a directory of its own, with one null sink, ended with its owner.
class PulseServer {
 public:
  explicit PulseServer(const fs::path& dir) : dir_(dir) {
    fs::create_directories(dir_ / "runtime");
    chmod((dir_ / "runtime").c_str(), 0700);
    env_ = {"XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(), "HOME=" + dir_.string(),
            "PULSE_SERVER=unix:" + (dir_ / "runtime" / "native").string()};
    server_ = testing::ChildGuard(testing::SpawnChild(
        {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
         "--use-pid-file=no",
         "--load=module-native-protocol-unix socket=" + (dir_ / "runtime" / "native").string(),
         "--load=module-null-sink sink_name=sidpanel_test"},
        env_, dir_ / "pulseaudio.log"));
    for (int i = 0; i < 200 && server_; ++i) {
      const pid_t probe = testing::SpawnChild({"pactl", "info"}, env_, dir_ / "pactl.log");
      if (probe > 0 && testing::WaitChild(probe) == 0) {
        running_ = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~PulseServer() {
    // Asked to end (it removes its socket), then reaped; the guard kills it if that fails.
    if (server_) {
      kill(server_.pid(), SIGTERM);
      server_.Wait();
    }
  }
  bool Running() const { return running_; }
  const std::vector<std::string>& Env() const { return env_; }
  std::string Log() const { return testing::FileText(dir_ / "pulseaudio.log"); }

 private:
  fs::path dir_;
  std::vector<std::string> env_;
  testing::ChildGuard server_;
  bool running_ = false;
};
#endif

#ifdef SIDPANEL_PROGRAM
// One run of the program into a server of its own: its standard error in `err`, the sink's
// monitor in `x`.
void PlayHeldNoteIntoPulse(const fs::path& dir, std::string& err, std::vector<float>& x) {
  fs::remove_all(dir);
  fs::create_directories(dir / "presets");
  {
    PulseServer server(dir);
    ASSERT_TRUE(server.Running()) << "no PulseAudio server (package pulseaudio): " << server.Log();
    testing::ChildGuard recorder(testing::SpawnChild(
        {"parecord", "--device=sidpanel_test.monitor", "--channels=1", "--rate=48000",
         "--format=s16le", "--file-format=wav", (dir / "out.wav").string()},
        server.Env(), dir / "parecord.log"));
    ASSERT_TRUE(recorder);
    // The note starts 3 s in: PulseAudio holds a new stream about two seconds before its steady
    // rhythm begins, which must not count as a lost device.
    std::ofstream(dir / "script.txt") << testing::HeldNoteScript(3000, 100, 2000);
    testing::ChildGuard program(testing::SpawnChild(
        {SIDPANEL_PROGRAM, "--headless", "--realtime", "--port", "emulated", "--audio", "pulse",
         "--preset-dir", (dir / "presets").string(), "--script", (dir / "script.txt").string()},
        server.Env(), dir / "stderr.txt"));
    ASSERT_TRUE(program);
    const int status = program.Wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(recorder.pid(), SIGINT);
    recorder.Wait();
    err = testing::FileText(dir / "stderr.txt");
    ASSERT_EQ(status, 0) << err;
    EXPECT_NE(err.find("PulseAudio"), std::string::npos) << err;
    EXPECT_EQ(err.find("was lost"), std::string::npos) << err;
  }
  // The server's own latency, not the library's 0: the stream holds a few milliseconds.
  const auto out = err.find(" ms out");
  ASSERT_NE(out, std::string::npos) << err;
  const double outMs = std::stod(err.substr(err.rfind(' ', out - 1) + 1));
  EXPECT_GT(outMs, 0.0) << err;
  x = testing::ReadWav((dir / "out.wav").string());
  ASSERT_GT(x.size(), static_cast<std::size_t>(48000) * 2)
      << "recorded " << x.size() << " samples; " << testing::FileText(dir / "parecord.log");
}
#endif

TEST(PulseLive, TheHeadlessProgramPlaysIntoPulseAudioAtTheRightPitchAndNeverLosesIt) {
#ifndef SIDPANEL_PROGRAM
  GTEST_SKIP() << "the sidpanel program is not part of this build";
#else
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("sidpanel_pulse_live_" + std::to_string(getpid()));
  const int rate = 48000;
  std::vector<double> hz;
  int gapped = 0;
  bool told = false;
  // A busy machine can leave the audio thread too late for period after period, which the server
  // fills with silence: the pitch is measured where the note sounds without a gap, and every gap
  // must have been told (time lost), not heard as a note played flat. A run the program told had
  // lost so much time that too little of the note is left whole is played again, a few times at
  // most; a run with gaps nobody told fails at once.
  for (int run = 0; run < 4; ++run) {
    std::string err;
    std::vector<float> x;
    PlayHeldNoteIntoPulse(dir, err, x);
    if (::testing::Test::HasFatalFailure()) return;
    const testing::EndingNote note = testing::MeasureEndingNote(x, rate);
    ASSERT_GT(note.soundingSamples, static_cast<std::size_t>(rate) + rate / 5)
        << "no note recorded";
    ASSERT_GT(note.acRms, 0.02) << "silent";
    const std::size_t end = note.soundingSamples - rate / 10;
    hz.clear();
    gapped = 0;
    for (std::size_t from = end - rate; from + rate / 10 <= end; from += rate / 10) {
      bool gap = false;
      for (std::size_t i = from, quiet = 0; i < from + rate / 10 && !gap; ++i) {
        quiet = std::abs(x[i]) < 1e-4f ? quiet + 1 : 0;
        gap = quiet >= 16;
      }
      if (gap) {
        ++gapped;
      } else {
        hz.push_back(testing::ZeroCrossingHz(x, rate, from, from + rate / 10));
      }
    }
    // Silence in the note's middle, in all, against what the program told. (The program sees
    // late callbacks; a server's own thread coming late and running our few milliseconds of
    // buffer dry it cannot see, so this is shown, not judged.)
    std::size_t start = 0;
    while (start < end && std::abs(x[start]) < 0.005f) ++start;
    std::size_t silent = 0;
    for (std::size_t i = start, quiet = 0; i < end; ++i) {
      quiet = std::abs(x[i]) < 1e-4f ? quiet + 1 : 0;
      if (quiet == 16) silent += 16;
      if (quiet > 16) ++silent;
    }
    told = err.find(" ms lost") != std::string::npos ||
           err.find("went without sound") != std::string::npos;
    if (silent > 0) {
      std::cout << "note: run " << run + 1 << ": " << silent * 1000 / rate
                << " ms of silence in the recording; "
                << (told ? "told" : "not seen by the program") << "\n";
    }
    if (hz.size() >= 3u || !told) break;
  }
  // Every try so late that no pitch is left to judge, each gap told: the machine cannot play in
  // real time now, which the program said; the pitch is not judged on such a run.
  if (hz.size() < 3u && told) {
    fs::remove_all(dir);
    GTEST_SKIP() << "every run lost time (told each time): the pitch could not be measured";
  }
  ASSERT_GE(hz.size(), 3u) << "the note had gaps in " << gapped << " of 10 tenths";
  std::sort(hz.begin(), hz.end());
  const double median = hz[hz.size() / 2];
  // The null sink runs on the machine's clock, so the pitch is exact to well within a cent.
  EXPECT_NEAR(testing::Cents(median, testing::kHeldNoteHz), 0.0, 2.0) << median << " Hz";
  fs::remove_all(dir);
#endif
}

#ifdef SIDPANEL_PROGRAM
// Waits (up to 20 s) until `file` holds `text` `times` times.
bool AwaitText(const fs::path& file, const std::string& text, int times = 1) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    const std::string got = testing::FileText(file);
    int found = 0;
    for (auto at = got.find(text); at != std::string::npos; at = got.find(text, at + 1)) ++found;
    if (found >= times) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Waits (20 s at most, a guard against a hang) until the server (its environment `env`) lists a
// stream playing into its sink; `dir` holds the listing.
bool AwaitStreamPlaying(const std::vector<std::string>& env, const fs::path& dir) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    const pid_t list =
        testing::SpawnChild({"pactl", "list", "short", "sink-inputs"}, env, dir / "inputs.txt");
    if (list > 0 && testing::WaitChild(list) == 0 && !testing::FileText(dir / "inputs.txt").empty())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The number of times `text` is in `got`.
int Count(const std::string& got, const std::string& text) {
  int found = 0;
  for (auto at = got.find(text); at != std::string::npos; at = got.find(text, at + 1)) ++found;
  return found;
}
#endif

#ifdef SIDPANEL_PROGRAM
// Records the null sink's monitor in this process, each piece with the steady time its last sample
// was played (the read's time less what the server says still lay between the sink and us).
class MonitorRecorder {
 public:
  explicit MonitorRecorder(const std::string& server) {
    pa_sample_spec format{PA_SAMPLE_FLOAT32LE, 48000, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = 240 * sizeof(float);  // 5 ms pieces
    int error = 0;
    stream_ = pa_simple_new(server.c_str(), "sidpanel-test", PA_STREAM_RECORD,
                            "sidpanel_test.monitor", "monitor", &format, nullptr, &attr, &error);
    if (stream_ != nullptr) thread_ = std::thread([this] { Run(); });
  }
  ~MonitorRecorder() { Stop(); }
  bool Ok() const { return stream_ != nullptr; }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (stream_ != nullptr) pa_simple_free(stream_);
    stream_ = nullptr;
  }
  // The steady time (ns) at which sample k was played; only after Stop.
  double PlayedNs(std::size_t k) const {
    const auto after = std::lower_bound(
        ends_.begin(), ends_.end(), k,
        [](const std::pair<std::size_t, double>& e, std::size_t i) { return e.first <= i; });
    if (after == ends_.end()) return -1;
    return after->second - static_cast<double>(after->first - 1 - k) * 1e9 / 48000;
  }
  const std::vector<float>& Samples() const { return samples_; }
  // While it records: how many samples it has, and whether any from sample `from` on differs
  // from the first of them (a step was heard).
  std::size_t Size() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return samples_.size();
  }
  bool MovedSince(std::size_t from) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t k = from; k < samples_.size(); ++k) {
      if (std::fabs(samples_[k] - samples_[from]) >= 0.005f) return true;
    }
    return false;
  }

 private:
  void Run() {
    float piece[240];
    int error = 0;
    while (!stop_ && pa_simple_read(stream_, piece, sizeof piece, &error) >= 0) {
      const pa_usec_t behind = pa_simple_get_latency(stream_, &error);
      const double now =
          static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
      const std::lock_guard<std::mutex> lock(mutex_);
      samples_.insert(samples_.end(), piece, piece + 240);
      ends_.emplace_back(samples_.size(), now - static_cast<double>(behind) * 1000.0);
    }
  }
  pa_simple* stream_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<float> samples_;
  std::vector<std::pair<std::size_t, double>> ends_;  // samples so far, the last one's time
};
#endif

TEST(PulseLive, TheStatusLinesLatencyIsWhatAnEditTakesToBeHeard) {
#ifndef SIDPANEL_PROGRAM
  GTEST_SKIP() << "the sidpanel program is not part of this build";
#else
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("sidpanel_pulse_latency_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "presets");
  PulseServer server(dir);
  ASSERT_TRUE(server.Running()) << "no PulseAudio server (package pulseaudio): " << server.Log();
  MonitorRecorder recorder("unix:" + (dir / "runtime" / "native").string());
  ASSERT_TRUE(recorder.Ok());
  // The program reads its script from a pipe, so that each edit's time is known here. The
  // writing end is this process's alone.
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  const pid_t pid =
      testing::SpawnChild({SIDPANEL_PROGRAM, "--headless", "--realtime", "--port", "emulated",
                           "--audio", "pulse", "--preset-dir", (dir / "presets").string()},
                          server.Env(), dir / "stderr.txt", pipeFds[0]);
  ::close(pipeFds[0]);
  ASSERT_GT(pid, 0);
  testing::ChildGuard program(pid);
  const auto send = [&](const std::string& text) {
    ASSERT_EQ(::write(pipeFds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  // An envelope-only voice (pulse width 0): the volume's step is the sound's step.
  send(
      "set cLFO1on 0\nset VCO1_F 7493\nset VCO1_PWM 0\nset VCO1_cSQR 1\nset VCO1_A 15\n"
      "set VCO1_D 15\nset VCO1_S 0\nset VCO1_R 15\nset sVolume 0\nclick cTrig1(0)\nwait 100\n"
      "dblclick F00(0)\n");
  // PulseAudio holds a new stream back before its steady rhythm begins: the timed edits start
  // once a probe edit and its undoing have both been heard (20 s each at most, against a hang).
  const auto heard = [&](const std::string& edit) {
    const std::size_t from = recorder.Size();
    send(edit);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      if (recorder.MovedSince(from)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  ASSERT_TRUE(heard("set sVolume 15\n") && heard("set sVolume 0\n"))
      << "the probe edits were not heard: " << testing::FileText(dir / "stderr.txt");
  std::vector<double> sentNs;
  for (int i = 0; i < 40; ++i) {
    if (i % 2 == 0)
      sentNs.push_back(static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count()));
    send(i % 2 == 0 ? "set sVolume 15\n" : "set sVolume 0\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  // The status line's figure as the run ends, and the sound of the last edits played out.
  send("wait 300\n");
  ::close(pipeFds[1]);
  ASSERT_EQ(program.Wait(), 0) << testing::FileText(dir / "stderr.txt");
  recorder.Stop();
  const std::string err = testing::FileText(dir / "stderr.txt");
  const auto out = err.rfind(" ms out");
  ASSERT_NE(out, std::string::npos) << err;
  const auto plus = err.rfind(" ms + ", out);
  ASSERT_NE(plus, std::string::npos) << err;
  const double engineMs = std::stod(err.substr(err.rfind(' ', plus - 1) + 1));
  const double outMs = std::stod(err.substr(plus + 6));
  // Each edit to the first sample of its step in what the sink played.
  const std::vector<float>& x = recorder.Samples();
  std::vector<double> heardMs;
  std::size_t k = 0;
  for (const double sent : sentNs) {
    while (k < x.size() && recorder.PlayedNs(k) < sent - 1e6) ++k;
    if (k >= x.size()) break;
    const float base = x[k];
    std::size_t onset = k;
    while (onset < x.size() && std::fabs(x[onset] - base) < 0.005f) ++onset;
    if (onset >= x.size()) break;
    heardMs.push_back((recorder.PlayedNs(onset) - sent) / 1e6);
    k = onset;
  }
  ASSERT_GE(heardMs.size(), sentNs.size() / 2) << "onsets found: " << heardMs.size();
  std::sort(heardMs.begin(), heardMs.end());
  const double median = heardMs[heardMs.size() / 2];
  std::cout << "status line: " << engineMs << " + " << outMs << " ms; heard after median " << median
            << " ms (" << heardMs.front() << " to " << heardMs.back() << ")\n";
  // What the status line says an edit waits holds the server's part as well as the engine's: the
  // quickest edit is heard no later than that, give or take the server's own account moving
  // between its looks. (A loaded machine only delays an edit, by waking the script's thread late:
  // the quickest is the one to judge by, not the median.)
  const double told = engineMs + outMs;
  EXPECT_GT(outMs, 0.0) << "the server's part is missing from the status line";
  EXPECT_LE(heardMs.front(), told + 2.0 + 0.2 * told)
      << "status line " << engineMs << " + " << outMs << ", median heard " << median;
  fs::remove_all(dir);
#endif
}

TEST(PulseLive, AServerThatGoesAwayIsToldOnceAndTheSoundComesBackWithIt) {
#ifndef SIDPANEL_PROGRAM
  GTEST_SKIP() << "the sidpanel program is not part of this build";
#else
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("sidpanel_pulse_back_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "presets");
  auto server = std::make_unique<PulseServer>(dir);
  ASSERT_TRUE(server->Running()) << server->Log();
  const std::vector<std::string> env = server->Env();
  // A note held far longer than the test runs; the test ends the program.
  std::ofstream(dir / "script.txt") << testing::HeldNoteScript(0, 100, 600000);
  testing::ChildGuard program(testing::SpawnChild(
      {SIDPANEL_PROGRAM, "--headless", "--realtime", "--port", "emulated", "--audio", "pulse",
       "--preset-dir", (dir / "presets").string(), "--script", (dir / "script.txt").string()},
      env, dir / "stderr.txt"));
  ASSERT_TRUE(program);
  const fs::path err = dir / "stderr.txt";
  ASSERT_TRUE(AwaitText(err, "PulseAudio")) << testing::FileText(err);
  ASSERT_TRUE(AwaitStreamPlaying(env, dir)) << testing::FileText(err);

  server.reset();  // the server goes away under the program
  ASSERT_TRUE(AwaitText(err, "was lost")) << testing::FileText(err);
  server = std::make_unique<PulseServer>(dir);
  ASSERT_TRUE(server->Running()) << server->Log();
  ASSERT_TRUE(AwaitText(err, "is back")) << testing::FileText(err);

  // Sound again: a second of the sink's monitor holds the note.
  testing::ChildGuard recorder(testing::SpawnChild(
      {"parecord", "--device=sidpanel_test.monitor", "--channels=1", "--rate=48000",
       "--format=s16le", "--file-format=wav", (dir / "back.wav").string()},
      env, dir / "parecord.log"));
  ASSERT_TRUE(recorder);
  const auto recorded = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const auto size = [&] {
    std::error_code ec;
    const auto bytes = fs::file_size(dir / "back.wav", ec);
    return ec ? 0 : bytes;
  };
  while (size() < 48000 * 2 * 3 / 2 && std::chrono::steady_clock::now() < recorded)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(recorder.pid(), SIGINT);
  recorder.Wait();
  kill(program.pid(), SIGTERM);
  EXPECT_EQ(program.Wait(), 128 + SIGTERM);
  server.reset();

  const std::string said = testing::FileText(err);
  EXPECT_EQ(Count(said, "was lost"), 1) << said;
  EXPECT_LE(Count(said, "write error"), 1) << "said once, not once per write\n" << said;
  const std::vector<float> x = testing::ReadWav((dir / "back.wav").string());
  ASSERT_GT(x.size(), 48000u) << testing::FileText(dir / "parecord.log");
  EXPECT_GT(testing::AcRms(x, x.size() / 2, x.size()), 0.02)
      << "no sound after the server came back";
  fs::remove_all(dir);
#endif
}

}  // namespace
}  // namespace sidpanel
