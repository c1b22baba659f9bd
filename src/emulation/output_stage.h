// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The computer's audio output after the chip: the coupling capacitor that takes the chip's DC away
// (a first-order high-pass), the output's first-order low-pass, and a fixed gain that leaves the
// loudest thing the chip can do (three voices at full level, resonance 15, volume 15, any filter
// mode) below -1 dBFS.
//
// The corners are those of the classic output network: 1 kOhm with 10 uF (15.9 Hz) for the
// coupling, 10 kOhm with 1 nF (15.9 kHz) for the low-pass. Both run at the output rate; the
// low-pass through the bilinear transform with its corner pre-warped, so it lies where it should.

#include <cstddef>

namespace sidpanel {

// Thread: one thread at a time (it is part of the renderer). Never allocates.
class OutputStage {
 public:
  static constexpr double kHighPassHz = 15.9;
  static constexpr double kLowPassHz = 15915.0;
  // The chip's 18-bit output, read as -1..1, times this gain: its loudest register settings then
  // peak near -2.8 dBFS after the coupling (measured over every filter mode, cutoff and waveform).
  static constexpr double kGain = 0.34;

  explicit OutputStage(double sampleRate);

  // Filters `count` samples in place.
  void Process(float* samples, std::size_t count);
  // Back to rest: no charge on the capacitor, nothing in the low-pass.
  void Reset();

 private:
  double hpA_;
  double lpB0_;
  double lpA1_;
  double hpLastIn_ = 0;
  double hpLastOut_ = 0;
  double lpLastIn_ = 0;
  double lpLastOut_ = 0;
};

}  // namespace sidpanel
