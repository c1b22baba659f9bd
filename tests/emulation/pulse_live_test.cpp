// The program's live sound through a real PulseAudio server of the test's own, on a null sink (no
// sound card): the headless program in real time plays into it, the sink's monitor is recorded,
// and the recording holds the note the script played, with the device never taken for lost.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "signal_analysis.h"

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
    pid_ = testing::SpawnChild(
        {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
         "--use-pid-file=no",
         "--load=module-native-protocol-unix socket=" + (dir_ / "runtime" / "native").string(),
         "--load=module-null-sink sink_name=sidpanel_test"},
        env_, dir_ / "pulseaudio.log");
    for (int i = 0; i < 200 && pid_ > 0; ++i) {
      const pid_t probe = testing::SpawnChild({"pactl", "info"}, env_, dir_ / "pactl.log");
      if (probe > 0 && testing::WaitChild(probe) == 0) {
        running_ = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~PulseServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      testing::WaitChild(pid_);
    }
  }
  bool Running() const { return running_; }
  const std::vector<std::string>& Env() const { return env_; }
  std::string Log() const { return testing::FileText(dir_ / "pulseaudio.log"); }

 private:
  fs::path dir_;
  std::vector<std::string> env_;
  pid_t pid_ = -1;
  bool running_ = false;
};
#endif

TEST(PulseLive, TheHeadlessProgramPlaysIntoPulseAudioAtTheRightPitchAndNeverLosesIt) {
#ifndef SIDPANEL_PROGRAM
  GTEST_SKIP() << "the sidpanel program is not part of this build";
#else
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("sidpanel_pulse_live_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "presets");
  {
    PulseServer server(dir);
    ASSERT_TRUE(server.Running()) << "no PulseAudio server (package pulseaudio): " << server.Log();
    const pid_t recorder = testing::SpawnChild(
        {"parecord", "--device=sidpanel_test.monitor", "--channels=1", "--rate=48000",
         "--format=s16le", "--file-format=wav", (dir / "out.wav").string()},
        server.Env(), dir / "parecord.log");
    ASSERT_GT(recorder, 0);
    // The note starts 3 s in: PulseAudio holds a new stream about two seconds before its steady
    // rhythm begins, which must not count as a lost device.
    std::ofstream(dir / "script.txt") << testing::HeldNoteScript(3000, 100, 2000);
    const pid_t program = testing::SpawnChild(
        {SIDPANEL_PROGRAM, "--headless", "--realtime", "--port", "emulated", "--audio", "pulse",
         "--preset-dir", (dir / "presets").string(), "--script", (dir / "script.txt").string()},
        server.Env(), dir / "stderr.txt");
    ASSERT_GT(program, 0);
    const int status = testing::WaitChild(program);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(recorder, SIGINT);
    testing::WaitChild(recorder);
    const std::string err = testing::FileText(dir / "stderr.txt");
    ASSERT_EQ(status, 0) << err;
    EXPECT_NE(err.find("PulseAudio"), std::string::npos) << err;
    EXPECT_EQ(err.find("was lost"), std::string::npos) << err;
  }
  const std::vector<float> x = testing::ReadWav((dir / "out.wav").string());
  const int rate = 48000;
  ASSERT_GT(x.size(), static_cast<std::size_t>(rate) * 2)
      << "recorded " << x.size() << " samples; " << testing::FileText(dir / "parecord.log");
  const testing::EndingNote note = testing::MeasureEndingNote(x, rate);
  ASSERT_GT(note.soundingSamples, static_cast<std::size_t>(rate) + rate / 5) << "no note recorded";
  ASSERT_GT(note.acRms, 0.02) << "silent";
  const double median = note.medianHz;
  // The null sink runs on the machine's clock, so the pitch is exact to well within a cent.
  EXPECT_NEAR(testing::Cents(median, testing::kHeldNoteHz), 0.0, 2.0) << median << " Hz";
  fs::remove_all(dir);
#endif
}

}  // namespace
}  // namespace sidpanel
