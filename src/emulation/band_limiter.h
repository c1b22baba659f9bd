// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Band-limits the chip's cycle-rate output down to the sound card's rate in one step: each output
// sample is a windowed-sinc sum over the input samples around its own instant. The filter is
// symmetric, so output sample n stands exactly for input time n * inputRate / outputRate, and it
// is ready as soon as the input reaches half the filter's length past that instant: a fixed,
// short look-ahead and no bursts, which is what the live latency has to cover.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sidpanel {

// Thread: one thread at a time. Only the constructor allocates.
class BandLimiter {
 public:
  // Half the filter's length in input samples: how far the input must run past an output
  // sample's instant before that sample is ready.
  static constexpr int kHalfTaps = 336;

  BandLimiter(std::int64_t inputRate, std::int64_t outputRate);

  // Takes the next input sample (input sample k stands for time k). Returns true when an output
  // sample became ready with it, written to `out`.
  bool Push(float sample, float& out) {
    const std::size_t slot = static_cast<std::size_t>(pushed_) & kRingMask;
    ring_[slot] = sample;
    ring_[slot + kRing] = sample;
    ++pushed_;
    if (pushed_ < readyAt_) return false;
    out = Next();
    return true;
  }

  // Takes up to `count` copies of `sample` at once, as that many Push calls would, and writes the
  // outputs that become ready to `out`, at most `room` of them (it stops taking input at the
  // input sample that makes the last of them ready). Returns how many were written; `taken` says
  // how many inputs were taken. Once the whole window holds the one value, each output is the
  // one its sub-sample position gave before with that value: the same sum of the same numbers,
  // looked up instead of summed again, so a held input costs next to nothing.
  std::size_t PushSteady(float sample, std::int64_t count, float* out, std::size_t room,
                         std::int64_t& taken);

  // End of input: the output samples whose instants lie before its end, with silence after it.
  // Writes at most `room` of them; returns how many (0 once all are out). Push is not called after.
  std::size_t Drain(float* out, std::size_t room);

 private:
  // Sub-sample positions the filter is tabled at; an output instant is rounded to the nearest,
  // a timing error of at most 1/512 input sample (2 ns at the chip's clock).
  static constexpr int kPhases = 256;
  static constexpr int kTaps = 2 * kHalfTaps;
  // Input history, twice over so that every window of kTaps samples lies in one piece.
  static constexpr std::size_t kRing = 1024;
  static constexpr std::size_t kRingMask = kRing - 1;

  static const float* TableFor(std::int64_t inputRate, std::int64_t outputRate);
  float Next();
  float Sum() const;
  void Schedule();
  void FillRing(float sample, std::int64_t upTo);

  std::int64_t inputRate_;
  std::int64_t outputRate_;
  // kPhases rows of kTaps coefficients, made once per pair of rates (for the chip's clocks when
  // the program is built) and shared by every band-limiter of that pair.
  const float* table_;
  std::vector<float> ring_;   // 2 * kRing
  std::int64_t pushed_ = 0;   // input samples taken
  std::int64_t next_ = 0;     // the next output sample
  std::int64_t whole_ = 0;    // its instant: whole input samples
  int phase_ = 0;             // and the tabled sub-sample position
  std::int64_t readyAt_ = 0;  // input samples needed for it
  std::int64_t end_ = -1;     // the input's end, once draining
  // The latest run of PushSteady: the inputs from runStart_ up to runEnd_ are all runBits_.
  std::int64_t runStart_ = 0;
  std::int64_t runEnd_ = -1;
  std::uint32_t runBits_ = 0;
  // The outputs a window of one value (cacheBits_) gives, by sub-sample position.
  std::uint32_t cacheBits_ = 0;
  std::array<float, kPhases> cache_{};
  std::array<bool, kPhases> cached_{};
};

}  // namespace sidpanel
