// SPDX-License-Identifier: GPL-2.0-or-later
// The window's ways out through the built program on an X server of the test's own: the window
// destroyed from outside (xdotool windowclose) and SIGTERM both silence the chip, save nothing
// and end the process.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e_support.h"

namespace sidpanel::e2e {
namespace {

// Drives the built program from outside and judges it by exit status, error output, bus trace and
// files left behind. gtest builds a new fixture for each test, so every test has its own X server
// and sandbox. The tests that end a running window go through StartWindow, wait for the window,
// end it one way, and hand the outcome to ExpectSilencedAndNothingSaved. The two refused starts
// use their own command lines without a bus trace, and check status and message instead.
class WindowExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
    if (!x.Up()) GTEST_SKIP() << "no Xvfb and xdotool to run the window on";
  }
  // Forcing Qt's xcb platform puts the window on the test's X server, where xdotool can find it,
  // even when the desktop runs Wayland.
  Sandbox::Running StartWindow() {
    return box.Start({"--port", "emulated", "--preset-dir", box.presets().string(), "--bus-trace",
                      box.traceFile().string()},
                     {x.Display(), "QT_QPA_PLATFORM=xcb"}, "window");
  }
  // The ASSERT in here returns from this helper only, so the calling test runs on after it.
  void ExpectSilencedAndNothingSaved(const Outcome& run) {
    for (const auto& e : fs::directory_iterator(box.root())) {
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
    const auto events = DecodeBoard(run.trace);
    ASSERT_FALSE(events.empty()) << run.err;
    // Register 24 holds the SID's volume in its low four bits. Zero must be the last event, so a
    // write that follows the silencing fails too.
    EXPECT_EQ(events.back(), Reg(24, 0)) << run.err;
    EXPECT_EQ(Touched(before, Snapshot(box.presets())), std::vector<std::string>{});
  }

  XServer x;
  Sandbox box;
  // Must stay declared below box: members are initialised in declaration order, and this reads the
  // sandbox's presets before any program starts.
  std::map<std::string, FileState> before = Snapshot(box.presets());
};

TEST_F(WindowExitTest, WindowcloseEndsTheProcessSilently) {
  Sandbox::Running run = StartWindow();
  const std::string id = MainWindowOf(x, run.pid);
  ASSERT_FALSE(id.empty()) << "the window never appeared";
  // Start-up is done once the first step's triggers went out; give it a moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(std::system(("env " + x.Display() + " xdotool windowclose " + id).c_str()), 0);
  const Outcome out = box.Wait(run, 10, false);
  EXPECT_EQ(out.status, 0) << out.err;
  ExpectSilencedAndNothingSaved(out);
}

TEST_F(WindowExitTest, SigtermEndsTheWindowSilentlyWithStatus143) {
  Sandbox::Running run = StartWindow();
  ASSERT_FALSE(MainWindowOf(x, run.pid).empty()) << "the window never appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::kill(run.pid, SIGTERM);
  const Outcome out = box.Wait(run, 10, false);
  EXPECT_EQ(out.status, 128 + SIGTERM) << out.err;
  ExpectSilencedAndNothingSaved(out);
}

TEST_F(WindowExitTest, OtherSignalsEndTheWindowAsSigtermDoes) {
  // By default these signals kill a process with no clean-up, so the silenced chip shows that the
  // program handles them. On x86 Linux SIGQUIT is 3, giving status 131. The runs share one sandbox
  // and one earlier snapshot.
  for (const int signal : {SIGQUIT, SIGUSR1, SIGALRM}) {
    Sandbox::Running run = StartWindow();
    ASSERT_FALSE(MainWindowOf(x, run.pid).empty()) << "the window never appeared";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(run.pid, signal);
    const Outcome out = box.Wait(run, 10, false);
    EXPECT_EQ(out.status, 128 + signal) << out.err;
    ExpectSilencedAndNothingSaved(out);
  }
}

TEST_F(WindowExitTest, LosingTheXServerSilencesTheChipAndLeavesNoTemporary) {
  Sandbox::Running run = StartWindow();
  ASSERT_FALSE(MainWindowOf(x, run.pid).empty()) << "the window never appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  x.Stop();
  const Outcome out = box.Wait(run, 10, false);
  // The exact status is left open; only 137 (128 + 9), a forced kill, is ruled out.
  EXPECT_NE(out.status, 128 + SIGKILL) << "it did not end by itself: " << out.err;
  ExpectSilencedAndNothingSaved(out);
}

TEST_F(WindowExitTest, ASecondWindowOnTheDirectoryShowsWhyInADialogAndExitsWithThree) {
  Sandbox::Running first = box.Start(
      {"--headless", "--port", "emulated", "--preset-dir", box.presets().string()}, {}, "first");
  Sandbox::Send(first, "get sVolume\n");
  // The reply proves the first process is up before the second starts; otherwise the second might
  // get the directory.
  ASSERT_TRUE(Sandbox::WaitFor(first, "\n"));

  Sandbox::Running second =
      box.Start({"--port", "emulated", "--preset-dir", box.presets().string()},
                {x.Display(), "QT_QPA_PLATFORM=xcb"}, "second");
  // Its only window is the dialog; the panel never opens.
  ASSERT_FALSE(MainWindowOf(x, second.pid).empty()) << "no dialog appeared";
  ::kill(second.pid, SIGTERM);
  const Outcome out = box.Wait(second, 10, false);
  // SIGTERM arrives while the dialog is up, yet the status must be the refusal's 3, not 143.
  EXPECT_EQ(out.status, 3) << out.err;
  EXPECT_NE(out.err.find("process " + std::to_string(first.pid)), std::string::npos) << out.err;
  EXPECT_EQ(out.err.find("chip link"), std::string::npos) << "it stopped before the chip link";
  EXPECT_EQ(box.Wait(first).status, 0);
}

TEST_F(WindowExitTest, ANamedPortThatCannotBeUsedIsShownInADialogAndTheWindowNeverOpens) {
  Sandbox::Running run =
      box.Start({"--port", "ppdev:/dev/parport97", "--preset-dir", box.presets().string()},
                {x.Display(), "QT_QPA_PLATFORM=xcb"}, "named");
  // Its only window is the dialog with the reason; the panel never opens on no chip.
  ASSERT_FALSE(MainWindowOf(x, run.pid).empty()) << "no dialog appeared";
  ::kill(run.pid, SIGTERM);
  const Outcome out = box.Wait(run, 10, false);
  EXPECT_EQ(out.status, 1) << out.err;
  // The message must name the modules to load, which provide /dev/parport devices on Linux.
  EXPECT_NE(out.err.find("modprobe parport_pc ppdev"), std::string::npos) << out.err;
  EXPECT_EQ(out.err.find("chip link:"), std::string::npos) << "it stopped before the panel";
}

}  // namespace
}  // namespace sidpanel::e2e
