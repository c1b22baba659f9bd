// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// From which cycle on each voice's envelope is at zero for certain, worked out from the writes and
// when they came: a gate keeps a voice sounding, a gate taken away lets it fall silent within a
// bound of its release setting. A chip (or a copy of one) whose voices are all at zero puts out
// only their constant levels, so it need not be read cycle by cycle once its filters have settled.

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "chiplink/chip_registers.h"

namespace sidpanel {

// Thread: that of the chip it follows.
class VoiceQuiet {
 public:
  // A write to voice register `reg` (0..20) at `cycle`.
  void Note(int reg, std::uint8_t value, std::int64_t cycle) {
    const int voice = reg / chip::kVoiceStride;
    const int offset = reg % chip::kVoiceStride;
    const int control = voice * chip::kVoiceStride + chip::kVoiceControlOffset;
    const bool gated = (written_[static_cast<std::size_t>(control)] & chip::kGateBit) != 0;
    std::int64_t& quiet = quietFrom_[static_cast<std::size_t>(voice)];
    if (offset == chip::kVoiceControlOffset) {
      if (value & chip::kGateBit) {
        quiet = kNever;
      } else if (gated) {
        quiet = cycle + ReleaseBound(written_[static_cast<std::size_t>(control + 2)]);
      }
    } else if ((offset == chip::kVoiceControlOffset + 1 ||
                offset == chip::kVoiceControlOffset + 2) &&
               !gated && quiet != kNever) {
      // A new rate during the release: its count may start over from where it stood.
      const int release = offset == chip::kVoiceControlOffset + 2
                              ? value
                              : written_[static_cast<std::size_t>(control + 2)];
      quiet = std::max(quiet, cycle + ReleaseBound(release));
    }
    written_[static_cast<std::size_t>(reg)] = value;
  }
  // The chip's reset: every envelope at zero from `cycle`, held there until the next gate.
  void Reset(std::int64_t cycle) {
    written_.fill(0);
    quietFrom_.fill(cycle);
  }
  bool Quiet(int voice, std::int64_t cycle) const {
    return quietFrom_[static_cast<std::size_t>(voice)] <= cycle;
  }
  bool AllQuiet(std::int64_t cycle) const {
    return std::all_of(quietFrom_.begin(), quietFrom_.end(),
                       [cycle](std::int64_t from) { return from <= cycle; });
  }

 private:
  static constexpr std::int64_t kNever = INT64_MAX;
  // Cycles per envelope step at each release setting. A release from the top takes 756 such steps
  // once the exponential slow-down near zero is counted; the rate counter may first have to run
  // through all its 15 bits (a rate lowered below its count) and the slow-down's own count may be
  // part-way. Twice that bound leaves room for any doubt about the figures.
  static constexpr std::array<std::int64_t, 16> kReleasePeriod = {
      9, 32, 63, 95, 149, 220, 267, 313, 392, 977, 1954, 3126, 3907, 11720, 19532, 31251};
  static constexpr std::int64_t ReleaseBound(int release) {
    return 2 * (0x8000 + (756 + 30) * kReleasePeriod[static_cast<std::size_t>(release & 15)]);
  }

  std::array<std::uint8_t, chip::kVoices * chip::kVoiceStride> written_{};
  std::array<std::int64_t, chip::kVoices> quietFrom_{};
};

}  // namespace sidpanel
