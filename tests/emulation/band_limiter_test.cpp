// SPDX-License-Identifier: GPL-2.0-or-later
// The band-limiting from the chip's clock to 48 kHz: what it passes, what it stops, where each
// output sample stands in time and how far ahead of it the input must be.

#include "emulation/band_limiter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "emulation/band_limiter_design.h"
#include "emulation/emulation_options.h"

namespace sidpanel {
namespace {

constexpr std::int64_t kOut = 48000;

struct Rendered {
  std::vector<float> out;
  std::vector<std::int64_t> readyAtInput;  // input samples taken when each output came
};

// A sine at the input's rate, `seconds` long.
Rendered Tone(std::int64_t clock, double hz, double seconds) {
  BandLimiter limiter(clock, kOut);
  Rendered run;
  const auto samples = static_cast<std::int64_t>(seconds * static_cast<double>(clock));
  for (std::int64_t k = 0; k < samples; ++k) {
    float y = 0.0f;
    const double t = static_cast<double>(k) / static_cast<double>(clock);
    if (limiter.Push(static_cast<float>(std::sin(2 * std::numbers::pi * hz * t)), y)) {
      run.out.push_back(y);
      run.readyAtInput.push_back(k + 1);
    }
  }
  return run;
}

class BandLimiterAtClock : public ::testing::TestWithParam<EmulationOptions::Standard> {};

TEST_P(BandLimiterAtClock, PassesTheBandInTimeStopsAboveHalfTheRateAndLooksAheadOnlyHalfItsLength) {
  const std::int64_t clock = ChipClockHz(GetParam());
  struct Case {
    double hz;
    double atMost;    // largest |output| after the start, or -1
    double maxError;  // largest distance from the ideal sine at the output's instants, or -1
  };
  const Case cases[] = {
      {440.0, -1, 2e-3},  // in the band: unchanged, and on time (the filter's delay is gone)
      {7000.0, -1, 2e-3},  {15000.0, -1, 5e-3}, {25000.0, 3e-4, -1},  // would fold onto 23 kHz
      {30000.0, 3e-4, -1},                                            // onto 18 kHz
      {47000.0, 3e-4, -1},                                            // onto 1 kHz
      {97000.0, 3e-4, -1},  // two output rates up, onto 1 kHz
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    const Rendered run = Tone(clock, c.hz, 0.1);
    ASSERT_GE(run.out.size(), 4700u);
    double peak = 0.0, error = 0.0;
    for (std::size_t n = 100; n < run.out.size(); ++n) {
      peak = std::max(peak, std::fabs(static_cast<double>(run.out[n])));
      const double ideal = std::sin(2 * std::numbers::pi * c.hz * static_cast<double>(n) / kOut);
      error = std::max(error, std::fabs(run.out[n] - ideal));
    }
    if (c.atMost >= 0) {
      EXPECT_LE(peak, c.atMost);
    }
    if (c.maxError >= 0) {
      EXPECT_LE(error, c.maxError);
    }
  }

  // Output n stands for input time n * clock / 48000 and comes once the input has run
  // kHalfTaps past it (plus the rounding to a whole input sample), never later: that is the
  // whole look-ahead the live engine has to give the chip.
  const Rendered run = Tone(clock, 440.0, 0.02);
  for (std::size_t n = 0; n < run.out.size(); ++n) {
    const std::int64_t instant = (static_cast<std::int64_t>(n) * clock * 2 + kOut) / (2 * kOut);
    ASSERT_LE(run.readyAtInput[n] - instant, BandLimiter::kHalfTaps + 1) << "output " << n;
    ASSERT_GE(run.readyAtInput[n] - instant, BandLimiter::kHalfTaps) << "output " << n;
  }
}

// A held input taken in one piece gives what as many single pushes give, bit for bit: after
// input that varies, for runs shorter than the window, as long as it and far longer, a run that
// changes value and one of -0.0, with the output room running out part-way.
TEST_P(BandLimiterAtClock, AHeldInputTakenAtOnceGivesWhatSinglePushesGive) {
  const std::int64_t clock = ChipClockHz(GetParam());
  BandLimiter one(clock, kOut), many(clock, kOut);
  std::vector<float> expected, got;
  auto pushBoth = [&](float sample) {
    float y = 0.0f;
    if (one.Push(sample, y)) expected.push_back(y);
    if (many.Push(sample, y)) got.push_back(y);
  };
  for (int k = 0; k < 3000; ++k) pushBoth(std::sin(0.01f * static_cast<float>(k)));
  struct Run {
    float value;
    std::int64_t length;
  };
  const Run runs[] = {{0.25f, 5},      {0.25f, 400}, {0.25f, 30000}, {-0.5f, 700},
                      {-0.5f, 100000}, {0.0f, 3000}, {-0.0f, 5000},  {0.25f, 20000}};
  for (const Run& run : runs) {
    for (std::int64_t k = 0; k < run.length; ++k) {
      float y = 0.0f;
      if (one.Push(run.value, y)) expected.push_back(y);
    }
    std::int64_t left = run.length;
    while (left > 0) {
      float out[3];
      std::int64_t taken = 0;
      const std::size_t made = many.PushSteady(run.value, left, out, 3, taken);
      ASSERT_TRUE(made == 3 || taken == left);
      got.insert(got.end(), out, out + made);
      left -= taken;
    }
    pushBoth(0.125f);  // and single pushes go on where the piece ended
  }
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t n = 0; n < got.size(); ++n) {
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got[n]), std::bit_cast<std::uint32_t>(expected[n]))
        << "output " << n;
  }
}

// The coefficients the build made for the chip's clocks are the ones the program would make
// itself, bit for bit (a build whose tool ran with other settings or another maths library would
// otherwise change the sound without a word).
TEST_P(BandLimiterAtClock, TheTableMadeAtBuildTimeIsTheOneMadeAtRunTime) {
  const std::int64_t clock = ChipClockHz(GetParam());
  constexpr int kPhases = 256;
  std::vector<float> made(static_cast<std::size_t>(kPhases) * 2 * BandLimiter::kHalfTaps);
  DesignBandLimiter(clock, kOut, kPhases, BandLimiter::kHalfTaps, made.data());
  const float* built = BuiltBandLimiterTable(clock, kOut, kPhases, BandLimiter::kHalfTaps);
  ASSERT_NE(built, nullptr);
  for (std::size_t k = 0; k < made.size(); ++k)
    ASSERT_EQ(std::bit_cast<std::uint32_t>(built[k]), std::bit_cast<std::uint32_t>(made[k])) << k;
  EXPECT_EQ(BuiltBandLimiterTable(clock + 1, kOut, kPhases, BandLimiter::kHalfTaps), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Clocks, BandLimiterAtClock,
                         ::testing::Values(EmulationOptions::Standard::Pal,
                                           EmulationOptions::Standard::Ntsc));

}  // namespace
}  // namespace sidpanel
