// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/output_stage.h"

#include <cmath>
#include <numbers>

namespace sidpanel {

// Derives the filter coefficients once, then runs each sample through gain, high-pass and low-pass
// in that order, carrying both filters' last input and output across blocks so that consecutive
// calls join without a step.
OutputStage::OutputStage(double sampleRate) {
  const double dt = 1.0 / sampleRate;
  const double rc = 1.0 / (2.0 * std::numbers::pi * kHighPassHz);
  hpA_ = rc / (rc + dt);
  // At 48000 Hz k is about 1.71, lpB0_ 0.63 and lpA1_ 0.26.
  const double k = std::tan(std::numbers::pi * kLowPassHz / sampleRate);
  lpB0_ = k / (1.0 + k);
  lpA1_ = (k - 1.0) / (k + 1.0);
}

void OutputStage::Reset() {
  hpLastIn_ = hpLastOut_ = lpLastIn_ = lpLastOut_ = 0;
}

void OutputStage::Process(float* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const double in = static_cast<double>(samples[i]) * kGain;
    // Coupling capacitor: what passes is the change, the charge follows the mean.
    hpLastOut_ = hpA_ * (hpLastOut_ + in - hpLastIn_);
    hpLastIn_ = in;
    // Uses this sample's hpLastOut_ but the previous lpLastIn_, so lpLastIn_ is updated
    // afterwards.
    lpLastOut_ = lpB0_ * (hpLastOut_ + lpLastIn_) - lpA1_ * lpLastOut_;
    lpLastIn_ = hpLastOut_;
    samples[i] = static_cast<float>(lpLastOut_);
  }
}

}  // namespace sidpanel
