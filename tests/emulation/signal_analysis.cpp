// SPDX-License-Identifier: GPL-2.0-or-later
#include "signal_analysis.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>

namespace sidpanel::testing {

std::vector<float> ReadWav(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr || info.channels != 1) {
    if (file != nullptr) sf_close(file);
    return {};
  }
  std::vector<float> samples(static_cast<std::size_t>(info.frames));
  const sf_count_t got = sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  samples.resize(static_cast<std::size_t>(got));
  return samples;
}

namespace {
double Mean(const std::vector<float>& x, std::size_t begin, std::size_t end) {
  return std::accumulate(x.begin() + static_cast<long>(begin), x.begin() + static_cast<long>(end),
                         0.0) /
         static_cast<double>(end - begin);
}
}  // namespace

double ZeroCrossingHz(const std::vector<float>& x, double rate, std::size_t begin,
                      std::size_t end) {
  const double mean = Mean(x, begin, end);
  double first = -1;
  double last = -1;
  int crossings = 0;
  for (std::size_t i = begin + 1; i < end; ++i) {
    const double a = x[i - 1] - mean;
    const double b = x[i] - mean;
    if (a < 0 && b >= 0) {
      const double at = static_cast<double>(i - 1) + a / (a - b);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return rate * (crossings - 1) / (last - first);
}

std::vector<double> Onsets(const std::vector<float>& x, std::size_t window, float threshold,
                           std::size_t quiet) {
  std::vector<double> onsets;
  std::size_t quietFor = 0;
  for (std::size_t i = window; i < x.size(); ++i) {
    const float sign = threshold < 0 ? -1.0f : 1.0f;
    const float rise = sign * (x[i] - x[i - window]);
    if (rise <= sign * threshold) {
      ++quietFor;
      continue;
    }
    if (quietFor >= quiet) {
      const float before = sign * (x[i - 1] - x[i - 1 - window]);
      onsets.push_back(static_cast<double>(i - 1) + (sign * threshold - before) / (rise - before));
    }
    quietFor = 0;
  }
  return onsets;
}

double AcRms(const std::vector<float>& x, std::size_t begin, std::size_t end) {
  const double mean = Mean(x, begin, end);
  double sum = 0;
  for (std::size_t i = begin; i < end; ++i) sum += (x[i] - mean) * (x[i] - mean);
  return std::sqrt(sum / static_cast<double>(end - begin));
}

EndingNote MeasureEndingNote(const std::vector<float>& x, int rate) {
  EndingNote note;
  std::size_t sounding = x.size();
  while (sounding > 0 && std::abs(x[sounding - 1]) < 0.005f) --sounding;
  note.soundingSamples = sounding;
  const auto tenth = static_cast<std::size_t>(rate) / 10;
  if (sounding < 11 * tenth) return note;
  const std::size_t end = sounding - tenth;
  const std::size_t begin = end - 10 * tenth;
  note.acRms = AcRms(x, begin, end);
  std::vector<double> hz;
  for (std::size_t from = begin; from + tenth <= end; from += tenth)
    hz.push_back(ZeroCrossingHz(x, rate, from, from + tenth));
  std::sort(hz.begin(), hz.end());
  note.medianHz = hz[hz.size() / 2];
  return note;
}

double Cents(double measured, double expected) {
  return 1200.0 * std::log2(measured / expected);
}

std::vector<double> PowerSpectrum(const std::vector<float>& x, std::size_t n) {
  using std::numbers::pi;
  std::vector<std::complex<double>> a(n);
  const std::size_t offset = x.size() - n;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const double w = 0.35875 - 0.48829 * std::cos(2 * pi * t) + 0.14128 * std::cos(4 * pi * t) -
                     0.01168 * std::cos(6 * pi * t);
    a[i] = x[offset + i] * w;
  }
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (std::size_t j = 0; j < len / 2; ++j) {
        const auto u = a[i + j];
        const auto v = a[i + j + len / 2] * w;
        a[i + j] = u + v;
        a[i + j + len / 2] = u - v;
        w *= step;
      }
    }
  }
  std::vector<double> power(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) power[k] = std::norm(a[k]);
  return power;
}

}  // namespace sidpanel::testing
