// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/band_limiter.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <mutex>
#include <utility>

#include "emulation/band_limiter_design.h"

namespace sidpanel {

BandLimiter::BandLimiter(std::int64_t inputRate, std::int64_t outputRate)
    : inputRate_(inputRate),
      outputRate_(outputRate),
      table_(TableFor(inputRate, outputRate)),
      ring_(2 * kRing, 0.0f) {
  Schedule();
}

const float* BandLimiter::TableFor(std::int64_t inputRate, std::int64_t outputRate) {
  // The chip's two clocks at the sound card's rate were made when the program was built; any
  // other pair is made on first use and kept. A table is never changed once made, so sharing it
  // needs no lock after.
  if (const float* built = BuiltBandLimiterTable(inputRate, outputRate, kPhases, kHalfTaps))
    return built;
  static std::mutex mutex;
  static std::vector<std::pair<std::int64_t, std::unique_ptr<std::vector<float>>>> made;
  std::lock_guard<std::mutex> lock(mutex);
  const std::int64_t key = inputRate * 1'000'000 + outputRate;
  for (const auto& [k, table] : made) {
    if (k == key) return table->data();
  }
  auto table = std::make_unique<std::vector<float>>(static_cast<std::size_t>(kPhases) * kTaps);
  DesignBandLimiter(inputRate, outputRate, kPhases, kHalfTaps, table->data());
  made.emplace_back(key, std::move(table));
  return made.back().second->data();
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
  const float* c = table_ + static_cast<std::size_t>(phase_) * kTaps;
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
