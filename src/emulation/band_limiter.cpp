// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/band_limiter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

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

BandLimiter::BandLimiter(std::int64_t inputRate, std::int64_t outputRate)
    : inputRate_(inputRate),
      outputRate_(outputRate),
      table_(static_cast<std::size_t>(kPhases) * kTaps),
      ring_(2 * kRing, 0.0f) {
  const double fc = kCutoffHz / static_cast<double>(inputRate);  // cycles per input sample
  const double windowNorm = BesselI0(kKaiserBeta);
  std::vector<double> row(kTaps);
  for (int p = 0; p < kPhases; ++p) {
    const double offset = static_cast<double>(p) / kPhases;
    double sum = 0.0;
    for (int j = 0; j < kTaps; ++j) {
      // Tap j takes input sample whole - (kHalfTaps - 1) + j; tau is the instant minus its time.
      const double tau = offset + (kHalfTaps - 1) - j;
      const double x = tau / kHalfTaps;
      const double window =
          x * x < 1.0 ? BesselI0(kKaiserBeta * std::sqrt(1.0 - x * x)) / windowNorm : 0.0;
      const double arg = 2.0 * std::numbers::pi * fc * tau;
      const double sinc = tau == 0.0 ? 2.0 * fc : std::sin(arg) / (std::numbers::pi * tau);
      row[j] = sinc * window;
      sum += row[j];
    }
    // Every row passes DC exactly: a gain that varied with the sub-sample position would turn
    // the positions' pattern into a faint tone.
    for (int j = 0; j < kTaps; ++j)
      table_[static_cast<std::size_t>(p) * kTaps + j] = static_cast<float>(row[j] / sum);
  }
  Schedule();
}

void BandLimiter::Schedule() {
  // Exact integer arithmetic: the instant of output n is n * inputRate / outputRate.
  const std::int64_t scaled = next_ * inputRate_;
  whole_ = scaled / outputRate_;
  const std::int64_t rest = scaled % outputRate_;
  phase_ = static_cast<int>((rest * kPhases + outputRate_ / 2) / outputRate_);
  if (phase_ == kPhases) {
    phase_ = 0;
    ++whole_;
  }
  readyAt_ = whole_ + kHalfTaps + 1;
}

float BandLimiter::Next() {
  const float y = Sum();
  ++next_;
  Schedule();
  return y;
}

float BandLimiter::Sum() const {
  const float* c = table_.data() + static_cast<std::size_t>(phase_) * kTaps;
  // Before the first input sample the ring holds silence: those slots are not written until
  // long after the first outputs are done.
  const float* x = ring_.data() + (static_cast<std::size_t>(whole_ - (kHalfTaps - 1)) & kRingMask);
  // Eight running sums in a fixed order: fast (the compiler makes vectors of them) and the same
  // result every run.
  float acc[8] = {};
  for (int j = 0; j < kTaps; j += 8) {
    for (int i = 0; i < 8; ++i) acc[i] += c[j + i] * x[j + i];
  }
  return ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
}

void BandLimiter::FillRing(float sample, std::int64_t upTo) {
  // Once a whole ring of the run is in, every slot already holds the value.
  const std::int64_t last = std::min(upTo, runStart_ + static_cast<std::int64_t>(kRing));
  for (std::int64_t i = pushed_; i < last; ++i) {
    const std::size_t slot = static_cast<std::size_t>(i) & kRingMask;
    ring_[slot] = sample;
    ring_[slot + kRing] = sample;
  }
  pushed_ = std::max(pushed_, upTo);
}

std::size_t BandLimiter::PushSteady(float sample, std::int64_t count, float* out, std::size_t room,
                                    std::int64_t& taken) {
  // Compared as bits: 0.0f and -0.0f give sums that differ in sign.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(sample);
  if (pushed_ != runEnd_ || bits != runBits_) {
    runStart_ = pushed_;
    runBits_ = bits;
  }
  if (bits != cacheBits_) {
    cacheBits_ = bits;
    cached_.fill(false);
  }
  const std::int64_t start = pushed_;
  const std::int64_t end = pushed_ + count;
  std::size_t made = 0;
  while (made < room && readyAt_ <= end) {
    FillRing(sample, readyAt_);
    float y;
    if (whole_ - (kHalfTaps - 1) >= runStart_) {
      const auto p = static_cast<std::size_t>(phase_);
      if (!cached_[p]) {
        cache_[p] = Sum();
        cached_[p] = true;
      }
      y = cache_[p];
    } else {
      y = Sum();
    }
    out[made++] = y;
    ++next_;
    Schedule();
  }
  if (made < room) FillRing(sample, end);
  runEnd_ = pushed_;
  taken = pushed_ - start;
  return made;
}

std::size_t BandLimiter::Drain(float* out, std::size_t room) {
  // The silence pushed here is not input: the end stays where the first call found it.
  if (end_ < 0) end_ = pushed_;
  std::size_t count = 0;
  while (count < room) {
    // Output n is within the input when its instant lies before the input's end.
    if (whole_ >= end_) break;
    float y = 0.0f;
    while (!Push(0.0f, y)) {
    }
    out[count++] = y;
  }
  return count;
}

}  // namespace sidpanel
