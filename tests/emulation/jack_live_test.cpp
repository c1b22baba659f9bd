// SPDX-License-Identifier: GPL-2.0-or-later
// The program's live sound through a real JACK server (the dummy driver, so no sound card): the
// headless program in real time plays into JACK, a client of the test records it, and what it
// recorded is the note the script played.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_guard.h"
#include "child_process.h"
#include "jack_recorder.h"
#include "jack_server.h"
#include "signal_analysis.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

// A server that dies while starting on a loaded machine gets one more try.
std::unique_ptr<testing::JackServer> StartServer() {
  auto server = std::make_unique<testing::JackServer>(64);
  if (!server->Running()) server = std::make_unique<testing::JackServer>(64);
  return server;
}

// An empty folder of this test's with an empty sound directory in it.
fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(::testing::TempDir()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir / "presets");
  return dir;
}

TEST(JackLive, TheHeadlessProgramPlaysIntoJackAtTheRightPitch) {
#ifndef SIDPANEL_PROGRAM
  GTEST_SKIP() << "the sidpanel program is not part of this build";
#else
  const auto server = StartServer();
  ASSERT_TRUE(server->Running()) << server->Error() << server->Log();
  testing::JackRecorder recorder(server->Name(), 10.0);
  ASSERT_TRUE(recorder.Ok()) << recorder.Error();

  const fs::path dir = FreshDir("sidpanel_jack_live_" + server->Name());
  std::ofstream(dir / "script.txt") << testing::HeldNoteScript(0, 100, 2500);
  const pid_t pid = testing::SpawnChild(
      {SIDPANEL_PROGRAM, "--headless", "--realtime", "--port", "emulated", "--audio", "jack",
       "--preset-dir", (dir / "presets").string(), "--script", (dir / "script.txt").string()},
      {server->EnvAssignment()}, dir / "stderr.txt");
  ASSERT_GT(pid, 0);
  testing::ChildGuard child(pid);  // ended with the test, however it ends
  const bool connected = recorder.ConnectFrom("sidpanel:", 5000);
  // Our ports go to the system's playback ports as well as to the recorder (the connection is
  // made just after the ports come up).
  const auto fed = [&] {
    const std::vector<std::string> ports = recorder.ConnectionsOf("system:playback_1");
    return std::any_of(ports.begin(), ports.end(),
                       [](const std::string& p) { return p.rfind("sidpanel:", 0) == 0; });
  };
  bool playing = false;
  for (int i = 0; i < 200 && connected && !(playing = fed()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!connected) kill(pid, SIGTERM);
  const int status = child.Wait();
  recorder.Stop();
  ASSERT_TRUE(connected) << recorder.Error() << "\n" << testing::FileText(dir / "stderr.txt");
  ASSERT_EQ(status, 0) << testing::FileText(dir / "stderr.txt");
  EXPECT_NE(testing::FileText(dir / "stderr.txt").find("JACK"), std::string::npos)
      << testing::FileText(dir / "stderr.txt");
  EXPECT_TRUE(playing) << "system:playback_1 is not fed by sidpanel";

  const std::vector<float> x = recorder.Samples();
  const int rate = recorder.SampleRate();
  ASSERT_GT(x.size(), static_cast<std::size_t>(rate)) << "recorded " << x.size() << " samples";
  // The dummy driver paces the server by its own clock; sample for sample the pitch is exact.
  const testing::EndingNote note = testing::MeasureEndingNote(x, rate);
  ASSERT_GT(note.soundingSamples, static_cast<std::size_t>(rate) * 2)
      << "the note is shorter than 2 s";
  ASSERT_GT(note.acRms, 0.02) << "silent";
  const double median = note.medianHz;
  EXPECT_NEAR(testing::Cents(median, testing::kHeldNoteHz), 0.0, 1.0) << median << " Hz";
#endif
}

TEST(JackLive, WithNoConnectThePortsAreThereButFeedNothing) {
#ifndef SIDPANEL_PROGRAM
  GTEST_SKIP() << "the sidpanel program is not part of this build";
#else
  const auto server = StartServer();
  ASSERT_TRUE(server->Running()) << server->Error() << server->Log();
  testing::JackRecorder recorder(server->Name(), 5.0);
  ASSERT_TRUE(recorder.Ok()) << recorder.Error();
  const fs::path dir = FreshDir("sidpanel_jack_noconnect_" + server->Name());
  std::ofstream(dir / "script.txt") << "wait 500\n";
  const pid_t pid =
      testing::SpawnChild({SIDPANEL_PROGRAM, "--headless", "--realtime", "--port", "emulated",
                           "--audio", "jack", "--no-connect", "--preset-dir",
                           (dir / "presets").string(), "--script", (dir / "script.txt").string()},
                          {server->EnvAssignment()}, dir / "stderr.txt");
  ASSERT_GT(pid, 0);
  testing::ChildGuard child(pid);  // ended with the test, however it ends
  // The recorder's own connection is the proof that the port is up; the system's playback port
  // must have nothing else.
  const bool connected = recorder.ConnectFrom("sidpanel:", 5000);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // as long as a connection takes
  const std::vector<std::string> playing = recorder.ConnectionsOf("system:playback_1");
  if (!connected) kill(pid, SIGTERM);
  child.Wait();
  ASSERT_TRUE(connected) << recorder.Error() << "\n" << testing::FileText(dir / "stderr.txt");
  EXPECT_TRUE(playing.empty()) << playing.front();
#endif
}

TEST(JackLive, AHeldLatencyIsTheOneTheProgramPlaysWithAndBadValuesAreRefused) {
#ifndef SIDPANEL_PROGRAM
  GTEST_SKIP() << "the sidpanel program is not part of this build";
#else
  const auto server = StartServer();
  ASSERT_TRUE(server->Running()) << server->Error() << server->Log();
  const fs::path dir = FreshDir("sidpanel_jack_held_" + server->Name());
  std::ofstream(dir / "script.txt") << "set sVolume 15\nwait 300\n";
  const auto run = [&](const std::string& latency, const fs::path& out) {
    return testing::WaitChild(testing::SpawnChild(
        {SIDPANEL_PROGRAM, "--headless", "--realtime", "--port", "emulated", "--audio", "jack",
         "--no-connect", "--audio-latency", latency, "--preset-dir", (dir / "presets").string(),
         "--script", (dir / "script.txt").string()},
        {server->EnvAssignment()}, out));
  };
  ASSERT_EQ(run("9", dir / "held.txt"), 0) << testing::FileText(dir / "held.txt");
  const std::string said = testing::FileText(dir / "held.txt");
  EXPECT_NE(said.find("Audio: JACK, system, 64 frames, 9.0 ms + "), std::string::npos) << said;
  for (const char* bad : {"0", "201", "2.5", "-3", "fast"}) {
    EXPECT_EQ(run(bad, dir / "bad.txt"), 2) << bad;
    const std::string refused = testing::FileText(dir / "bad.txt");
    EXPECT_NE(refused.find(std::string("--audio-latency wants milliseconds from 1 to 200, not '") +
                           bad + "'"),
              std::string::npos)
        << refused;
  }
#endif
}

}  // namespace
}  // namespace sidpanel
