// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The output's spectrum for the view: a Hann-windowed FFT of the newest samples, read out at points
// spaced evenly on a log-frequency axis, in dB relative to a full-scale sine. The transform is
// kissfft's real FFT (single precision, which leaves its rounding some 130 dB below full scale,
// far under the view's 90 dB range).

#include <cstddef>
#include <memory>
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
  ~Spectrum();
  Spectrum(const Spectrum&) = delete;
  Spectrum& operator=(const Spectrum&) = delete;

  std::size_t Points() const { return hz_.size(); }
  double PointHz(std::size_t i) const { return hz_[i]; }

  // `samples`: the newest samples, oldest first; the last kFftSize are used (fewer are padded with
  // silence in front). `db` gets Points() values: the strongest bin within each point's share of
  // the axis, or between bins where they lie farther apart than the points. A sine of amplitude 1
  // reads about 0 dB at its frequency; silence reads kFloorDb.
  void Compute(std::span<const float> samples, std::span<float> db);

  // Each bin's amplitude from the last Compute (kFftSize / 2 + 1 of them, 0 Hz to half the rate),
  // scaled so that a sine of amplitude 1 centred on a bin reads 1 there.
  std::span<const double> Magnitudes() const { return magnitude_; }
  double BinHz() const { return binHz_; }

 private:
  struct Plan;

  double binHz_;
  std::vector<double> hz_;
  std::vector<std::size_t> binLo_, binHi_;  // each point's bin range [lo, hi]
  std::vector<float> window_;
  std::unique_ptr<Plan> plan_;
  std::vector<float> input_;
  std::vector<double> magnitude_;
};

}  // namespace sidpanel
