// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/band_limiter_design.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace sidpanel {

namespace {

// Flat to 16.5 kHz, stopped from 24 kHz: the computer's output low-pass (15.9 kHz, in the output
// stage) takes the band above 16 kHz down anyway, and nothing above half the output rate may fold
// back. The cutoff sits in the middle of that transition.
constexpr double kCutoffHz = 20250.0;
// Kaiser window shape for about 80 dB of stopband; with 672 taps at the chip's clock the
// transition is 7.5 kHz wide (PAL; 0.4 kHz wider at the NTSC clock).
constexpr double kKaiserBeta = 7.86;

double BesselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 64; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

}  // namespace

void DesignBandLimiter(std::int64_t inputRate, std::int64_t, int phases, int halfTaps, float* out) {
  const int taps = 2 * halfTaps;
  const double fc = kCutoffHz / static_cast<double>(inputRate);  // cycles per input sample
  const double windowNorm = BesselI0(kKaiserBeta);
  std::vector<double> row(static_cast<std::size_t>(taps));
  for (int p = 0; p < phases; ++p) {
    const double offset = static_cast<double>(p) / phases;
    double sum = 0.0;
    for (int j = 0; j < taps; ++j) {
      // Tap j takes input sample whole - (halfTaps - 1) + j; tau is the instant minus its time.
      const double tau = offset + (halfTaps - 1) - j;
      const double x = tau / halfTaps;
      const double window =
          x * x < 1.0 ? BesselI0(kKaiserBeta * std::sqrt(1.0 - x * x)) / windowNorm : 0.0;
      const double arg = 2.0 * std::numbers::pi * fc * tau;
      const double sinc = tau == 0.0 ? 2.0 * fc : std::sin(arg) / (std::numbers::pi * tau);
      row[static_cast<std::size_t>(j)] = sinc * window;
      sum += row[static_cast<std::size_t>(j)];
    }
    // Every row passes DC exactly: a gain that varied with the sub-sample position would turn
    // the positions' pattern into a faint tone.
    for (int j = 0; j < taps; ++j) {
      out[static_cast<std::size_t>(p) * static_cast<std::size_t>(taps) +
          static_cast<std::size_t>(j)] = static_cast<float>(row[static_cast<std::size_t>(j)] / sum);
    }
  }
}

}  // namespace sidpanel
