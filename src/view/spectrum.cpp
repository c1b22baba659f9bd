// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sidpanel {

Spectrum::Spectrum(double sampleRate, std::size_t points, double loHz, double hiHz)
    : binHz_(sampleRate / static_cast<double>(kFftSize)),
      window_(kFftSize),
      twiddle_(kFftSize / 2),
      reversed_(kFftSize),
      work_(kFftSize),
      magnitude_(kFftSize / 2 + 1) {
  const double pi = std::numbers::pi;
  for (std::size_t i = 0; i < kFftSize; ++i) {
    window_[i] = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / kFftSize);
  }
  for (std::size_t i = 0; i < kFftSize / 2; ++i) {
    twiddle_[i] = std::polar(1.0, -2.0 * pi * static_cast<double>(i) / kFftSize);
  }
  int bits = 0;
  while ((std::size_t{1} << bits) < kFftSize) ++bits;
  for (std::size_t i = 0; i < kFftSize; ++i) {
    std::size_t r = 0;
    for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
    reversed_[i] = r;
  }
  points = std::max<std::size_t>(points, 2);
  const double ratio = std::log(hiHz / loHz);
  for (std::size_t i = 0; i < points; ++i) {
    hz_.push_back(loHz *
                  std::exp(ratio * static_cast<double>(i) / static_cast<double>(points - 1)));
  }
  // Each point owns the axis halfway (in log frequency) to its neighbours.
  const double half = ratio / static_cast<double>(points - 1) / 2.0;
  const std::size_t topBin = kFftSize / 2;
  for (std::size_t i = 0; i < points; ++i) {
    const double lo = hz_[i] * std::exp(-half), hi = hz_[i] * std::exp(half);
    binLo_.push_back(std::min(topBin, static_cast<std::size_t>(std::ceil(lo / binHz_))));
    binHi_.push_back(std::min(topBin, static_cast<std::size_t>(std::floor(hi / binHz_))));
  }
}

void Spectrum::Fft() {
  for (std::size_t i = 0; i < kFftSize; ++i) {
    if (i < reversed_[i]) std::swap(work_[i], work_[reversed_[i]]);
  }
  for (std::size_t len = 2; len <= kFftSize; len <<= 1) {
    const std::size_t stride = kFftSize / len;
    for (std::size_t start = 0; start < kFftSize; start += len) {
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> t = twiddle_[k * stride] * work_[start + k + len / 2];
        work_[start + k + len / 2] = work_[start + k] - t;
        work_[start + k] += t;
      }
    }
  }
}

void Spectrum::Compute(std::span<const float> samples, std::span<float> db) {
  const std::size_t have = std::min(samples.size(), kFftSize);
  const std::size_t pad = kFftSize - have;
  const float* from = samples.data() + (samples.size() - have);
  // The mean is taken out first: the chip's DC offset would otherwise leak into the low points
  // through the window's skirts.
  double mean = 0;
  for (std::size_t i = 0; i < have; ++i) mean += from[i];
  mean = have ? mean / static_cast<double>(have) : 0.0;
  for (std::size_t i = 0; i < kFftSize; ++i) {
    const double v = i < pad ? 0.0 : from[i - pad] - mean;
    work_[i] = {v * window_[i], 0.0};
  }
  Fft();
  // A Hann window keeps half of a sine's amplitude, which the FFT spreads over N / 2 per side.
  const double scale = 4.0 / static_cast<double>(kFftSize);
  for (std::size_t k = 0; k < magnitude_.size(); ++k) magnitude_[k] = std::abs(work_[k]) * scale;
  const auto toDb = [](double m) {
    return m > 1e-6 ? static_cast<float>(20.0 * std::log10(m)) : kFloorDb;
  };
  for (std::size_t i = 0; i < hz_.size() && i < db.size(); ++i) {
    double m;
    if (binLo_[i] <= binHi_[i]) {
      m = *std::max_element(magnitude_.begin() + static_cast<std::ptrdiff_t>(binLo_[i]),
                            magnitude_.begin() + static_cast<std::ptrdiff_t>(binHi_[i]) + 1);
    } else {
      const double x = hz_[i] / binHz_;
      const std::size_t k = std::min(static_cast<std::size_t>(x), magnitude_.size() - 2);
      const double f = x - static_cast<double>(k);
      m = magnitude_[k] * (1.0 - f) + magnitude_[k + 1] * f;
    }
    db[i] = std::max(toDb(m), kFloorDb);
  }
}

}  // namespace sidpanel
