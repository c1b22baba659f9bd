// SPDX-License-Identifier: GPL-2.0-or-later
// The whole program, headless on the emulated board: a script sets up a sound on the panel and a
// step trigger opens its gate, and the WAV file it renders must carry the note; switching the
// factory presets while nothing sounds must be silent.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_process.h"
#include "fakes/fakes.h"
#include "signal_analysis.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

#ifdef SIDPANEL_PROGRAM
int RunHeadless(const fs::path& dir, const std::string& script, const std::string& options = {}) {
  fs::create_directories(dir / "presets");
  std::ofstream(dir / "script.txt") << script;
  const std::string command = std::string(SIDPANEL_PROGRAM) + " --headless --port emulated" +
                              options + " --preset-dir '" + (dir / "presets").string() +
                              "' --script '" + (dir / "script.txt").string() + "' --wav '" +
                              (dir / "out.wav").string() + "' >'" + (dir / "stdout.txt").string() +
                              "' 2>'" + (dir / "stderr.txt").string() + "'";
  return std::system(command.c_str());
}

#endif

TEST(HeadlessProgram, AStepTriggerOpensTheGateOfA440HzNote) {
#ifndef SIDPANEL_PROGRAM
  GTEST_SKIP() << "the sidpanel program is not part of this build";
#else
  const fs::path dir = fs::path(::testing::TempDir()) /
                       ("sidpanel_emulation_headless_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // An empty preset directory leaves every register 0.
  const int status = RunHeadless(dir, testing::HeldNoteScript(0, 300, 1000));
  ASSERT_EQ(status, 0) << testing::FileBytes(dir / "stderr.txt");
  const std::vector<float> x = testing::ReadWav((dir / "out.wav").string());
  ASSERT_GT(x.size(), 48000u);
  // The gate opened 1000 ms before the end; before that the voice was silent, its gate closed.
  const std::size_t opened = x.size() - 48000;
  EXPECT_LT(testing::AcRms(x, opened - 9600, opened), 1e-3);
  const double hz = testing::ZeroCrossingHz(x, 48000, opened + 9600, x.size());
  EXPECT_NEAR(testing::Cents(hz, testing::kHeldNoteHz), 0.0, 1.0) << hz << " Hz";
  EXPECT_GT(testing::AcRms(x, opened + 9600, x.size()), 0.02);
#endif
}

TEST(HeadlessProgram, PresetSwitchesOfASilentChipAreSilentUnlessTheStageIsAuthentic) {
#if !defined(SIDPANEL_PROGRAM) || !defined(SIDPANEL_SHIPPED_PRESETS)
  GTEST_SKIP() << "the sidpanel program is not part of this build";
#else
  // Once the start-up step's note has died away, every factory preset in turn: no gate is open,
  // but each brings its own volume, filter mode and routing.
  constexpr int kQuietMs = 1500, kEachMs = 300;
  std::string script = "wait " + std::to_string(kQuietMs) + "\n";
  for (const int n : {2, 3, 4, 5, 6, 7, 8, 9, 1})
    script += "click PS" + std::to_string(n) + "\nwait " + std::to_string(kEachMs) + "\n";
  const auto peakDbfs = [&](const std::string& stage) {
    const fs::path dir = fs::path(::testing::TempDir()) /
                         ("sidpanel_silent_switch_" + std::to_string(::getpid()) + "_" + stage);
    fs::remove_all(dir);
    fs::create_directories(dir / "presets");
    for (const auto& entry : fs::directory_iterator(SIDPANEL_SHIPPED_PRESETS)) {
      if (entry.path().filename() != "README" && entry.is_regular_file())
        fs::copy_file(entry.path(), dir / "presets" / entry.path().filename());
    }
    EXPECT_EQ(RunHeadless(dir, script, " --output-stage " + stage), 0)
        << testing::FileBytes(dir / "stderr.txt");
    const std::vector<float> x = testing::ReadWav((dir / "out.wav").string());
    const std::size_t scriptMs = kQuietMs + 9 * kEachMs;
    EXPECT_GT(x.size(), scriptMs * 48);
    if (x.size() <= scriptMs * 48) return 0.0;
    // The script's time 0 follows the start-up; from just before the first switch to the end.
    const std::size_t from = x.size() - (scriptMs - kQuietMs + 10) * 48;
    float peak = 1e-12f;
    for (std::size_t i = from; i < x.size(); ++i) peak = std::max(peak, std::fabs(x[i]));
    return 20 * std::log10(static_cast<double>(peak));
  };
  EXPECT_LE(peakDbfs("clean"), -40.0);
  EXPECT_GT(peakDbfs("authentic"), -20.0) << "the real chip's thump";
#endif
}

}  // namespace
}  // namespace sidpanel
