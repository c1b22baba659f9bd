// SPDX-License-Identifier: GPL-2.0-or-later
// The shipped sounds, heard: the program renders the shipped pattern headless on the emulated
// board, and every step the sequencer plays must start a note. A trigger whose gate closes before
// the chip's envelope has begun its attack leaves a silent step, so each step's onset is looked
// for in the render at the moment its LFO pulse selected it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fakes/fakes.h"
#include "signal_analysis.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

#if defined(SIDPANEL_PROGRAM) && defined(SIDPANEL_SHIPPED_PRESETS)
constexpr double kRate = 48000;
constexpr std::size_t Samples(double ms) {
  return static_cast<std::size_t>(ms * kRate / 1000);
}
#endif

TEST(ShippedPattern, EveryStepThePatternPlaysStartsANote) {
#if !defined(SIDPANEL_PROGRAM) || !defined(SIDPANEL_SHIPPED_PRESETS)
  GTEST_SKIP() << "the sidpanel program is not part of this build";
#else
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("sidpanel_shipped_pattern_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "presets");
  for (const auto& entry : fs::directory_iterator(SIDPANEL_SHIPPED_PRESETS)) {
    if (entry.path().filename() != "README" && entry.is_regular_file()) {
      fs::copy_file(entry.path(), dir / "presets" / entry.path().filename());
    }
  }
  // As a user would: the window has been open a moment (step 0's start-up trigger has run out),
  // then "Sequencer +" is checked and the pattern runs twice round with the panel's LFO settings
  // as they are when the window opens (rate 10, width 2: one step every 13 ticks).
  constexpr double kSettleMs = 100, kPlayMs = 2200;
  std::ofstream(dir / "script.txt")
      << "wait " << kSettleMs << "\nset cLFO1_SEQ1 1\nwait " << kPlayMs << "\n";
  const std::string command =
      std::string(SIDPANEL_PROGRAM) + " --headless --port emulated --preset-dir '" +
      (dir / "presets").string() + "' --script '" + (dir / "script.txt").string() + "' --wav '" +
      (dir / "out.wav").string() + "' 2>'" + (dir / "stderr.txt").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << testing::FileBytes(dir / "stderr.txt");
  const std::vector<float> x = testing::ReadWav((dir / "out.wav").string());
  ASSERT_GT(x.size(), Samples(kSettleMs + kPlayMs));

  // The render ends where the script does; the script's time 0 follows the start-up waits.
  const std::size_t scriptStart = x.size() - Samples(kSettleMs + kPlayMs);
  // 20 ticks of settling: the LFO's pulses start on ticks 11 and 24 and every 13 ticks after, and
  // the first after "Sequencer +" selects step 1.
  constexpr int kFirstStepTick = 24, kTicksPerStep = 13, kSteps = 32;
  int silent = 0;
  for (int k = 0; k < kSteps; ++k) {
    const int step = (k + 1) % 16;
    SCOPED_TRACE("step " + std::to_string(step) + ", pass " + std::to_string(k / 16 + 1));
    const std::size_t at = scriptStart + Samples(5.0 * (kFirstStepTick + kTicksPerStep * k));
    ASSERT_LT(at + Samples(60), x.size());
    // The level just before the step (the previous notes' release, the bass underneath), over a
    // window as long as the lowest bass note's period.
    const double before = testing::AcRms(x, at - Samples(12), at);
    // The onset: the first 5 ms window within the step's first 30 ms that clearly rises above it.
    double onsetMs = -1;
    for (std::size_t i = at; i + Samples(5) <= at + Samples(30); i += Samples(1)) {
      if (testing::AcRms(x, i, i + Samples(5)) > 2 * before + 0.01) {
        onsetMs = static_cast<double>(i - at) * 1000 / kRate;
        break;
      }
    }
    if (onsetMs < 0) ++silent;
    EXPECT_GE(onsetMs, 0) << "no note starts; level before " << before;
    EXPECT_LT(onsetMs, 10) << "the note starts late";
  }
  EXPECT_EQ(silent, 0) << "of " << kSteps << " steps played";
#endif
}

}  // namespace
}  // namespace sidpanel
