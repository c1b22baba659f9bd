// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The output's spectrum for the view: a Hann-windowed FFT of the newest samples, read out at points
// spaced evenly on a log-frequency axis, in dB relative to a full-scale sine.

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace sidpanel {

// Thread: one thread at a time (it keeps its work buffers).
class Spectrum {
 public:
  static constexpr std::size_t kFftSize = 4096;
  static constexpr float kFloorDb = -120.0f;

  // `points` >= 2 from loHz to hiHz (both > 0, loHz < hiHz), at `sampleRate` samples per second.
  Spectrum(double sampleRate, std::size_t points, double loHz = 20.0, double hiHz = 20000.0);

  std::size_t Points() const { return hz_.size(); }
  double PointHz(std::size_t i) const { return hz_[i]; }

  // `samples`: the newest samples, oldest first; the last kFftSize are used (fewer are padded with
  // silence in front). `db` gets Points() values: the strongest bin within each point's share of
  // the axis, or between bins where they lie farther apart than the points. A sine of amplitude 1
  // reads about 0 dB at its frequency; silence reads kFloorDb.
  void Compute(std::span<const float> samples, std::span<float> db);

 private:
  void Fft();

  double binHz_;
  std::vector<double> hz_;
  std::vector<std::size_t> binLo_, binHi_;  // each point's bin range [lo, hi]
  std::vector<double> window_;
  std::vector<std::complex<double>> twiddle_;
  std::vector<std::size_t> reversed_;
  std::vector<std::complex<double>> work_;
  std::vector<double> magnitude_;
};

}  // namespace sidpanel
