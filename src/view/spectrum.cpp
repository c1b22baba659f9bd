// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/spectrum.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace sidpanel {

struct Spectrum::Plan {
  explicit Plan(std::size_t n) : config(kiss_fftr_alloc(static_cast<int>(n), 0, nullptr, nullptr)) {
    if (!config) throw std::bad_alloc();
    bins.resize(n / 2 + 1);
  }
  ~Plan() { kiss_fftr_free(config); }
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;
  kiss_fftr_cfg config;
  std::vector<kiss_fft_cpx> bins;
};

Spectrum::Spectrum(double sampleRate, std::size_t points, double loHz, double hiHz)
    : binHz_(sampleRate / static_cast<double>(kFftSize)),
      window_(kFftSize),
      plan_(std::make_unique<Plan>(kFftSize)),
      input_(kFftSize),
      magnitude_(kFftSize / 2 + 1) {
  const double pi = std::numbers::pi;
  for (std::size_t i = 0; i < kFftSize; ++i) {
    window_[i] =
        static_cast<float>(0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / kFftSize));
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

Spectrum::~Spectrum() = default;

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
    input_[i] = static_cast<float>(v) * window_[i];
  }
  kiss_fftr(plan_->config, input_.data(), plan_->bins.data());
  // A Hann window keeps half of a sine's amplitude, which the FFT spreads over N / 2 per side.
  const double scale = 4.0 / static_cast<double>(kFftSize);
  for (std::size_t k = 0; k < magnitude_.size(); ++k) {
    const kiss_fft_cpx& b = plan_->bins[k];
    const double r = b.r, i = b.i;
    magnitude_[k] = std::sqrt(r * r + i * i) * scale;
  }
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
