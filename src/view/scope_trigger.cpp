// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/scope_trigger.h"

#include <algorithm>
#include <cmath>

namespace sidpanel {

namespace {
double Mean(std::span<const float> s) {
  double sum = 0;
  for (const float v : s) sum += v;
  return s.empty() ? 0.0 : sum / static_cast<double>(s.size());
}
}  // namespace

ScopeStart FindScopeStart(std::span<const float> samples, std::size_t width) {
  const std::size_t n = samples.size();
  ScopeStart start;
  start.position = n > width ? static_cast<double>(n - width) : 0.0;
  if (n < 2) return start;
  const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
  const double swing = (static_cast<double>(*hi) - *lo) / 2.0;
  if (!(swing > 1e-6)) return start;
  const double mean = Mean(samples);
  const double arm = mean - swing / 10.0;
  const std::size_t last = n > width ? n - width : 0;  // the latest start that leaves a frame
  bool armed = false;
  for (std::size_t i = 1; i <= last && i < n; ++i) {
    if (samples[i - 1] < arm) armed = true;
    if (armed && samples[i - 1] < mean && samples[i] >= mean) {
      const double a = samples[i - 1], b = samples[i];
      start.position = static_cast<double>(i - 1) + (mean - a) / (b - a);
      start.triggered = true;
      armed = false;
    }
  }
  return start;
}

void TakeScopeFrame(std::span<const float> samples, ScopeStart start, std::size_t width,
                    std::span<float> out) {
  if (out.empty()) return;
  if (samples.empty()) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  const double mean = Mean(samples);
  const std::size_t n = samples.size();
  const double step = out.size() > 1 ? static_cast<double>(width) / (out.size() - 1) : 0.0;
  for (std::size_t k = 0; k < out.size(); ++k) {
    const double x = start.position + step * static_cast<double>(k);
    const std::size_t i = static_cast<std::size_t>(std::floor(x));
    double v;
    if (i + 1 >= n) {
      v = samples[n - 1];
    } else {
      const double f = x - static_cast<double>(i);
      v = samples[i] * (1.0 - f) + samples[i + 1] * f;
    }
    out[k] = static_cast<float>(v - mean);
  }
}

}  // namespace sidpanel
