// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The scope's trigger: each frame starts at the signal's rising crossing of its own mean, so a
// steady tone stands still on the screen from frame to frame, whatever moment the frame is taken.

#include <cstddef>
#include <span>

namespace sidpanel {

struct ScopeStart {
  double position = 0;     // in samples from the start of the buffer; fractional between two
  bool triggered = false;  // false: no crossing found, the frame simply shows the newest samples
};

// Finds where a frame of `width` samples should start in `samples` (oldest first): at the latest
// rising crossing of the mean that leaves `width` samples after it. A crossing counts only after
// the signal has been below the mean by a tenth of its half swing, so small ripple on a slow edge
// cannot trigger twice. A flat signal is never triggered.
ScopeStart FindScopeStart(std::span<const float> samples, std::size_t width);

// Fills `out` with the frame: out.size() points spread evenly over `width` samples from `start`
// (linear interpolation), each minus the buffer's mean, so a signal's DC offset does not push it
// off the screen. Points past the buffer's end repeat its last sample.
void TakeScopeFrame(std::span<const float> samples, ScopeStart start, std::size_t width,
                    std::span<float> out);

}  // namespace sidpanel
