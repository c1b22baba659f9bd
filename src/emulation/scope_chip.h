// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The chip as the view sees it: four copies of the emulated chip fed the same writes, one whole and
// one for each voice alone, rendered at 48 kHz for the scopes. In a voice's copy the other two
// voices keep oscillating (sync and ring modulation need them) but never sound: their waveform bits
// and their gate are held off, so their envelopes stay at zero. The engine's own voice mute is no
// use here: it rescales the remaining voices instead of silencing one. In a voice's copy that voice
// takes the third voice's place, where the chip reports its envelope counter (register 28); the
// other two move round with it, so sync and ring modulation keep their partners and the filter
// routing follows them.

#include <array>
#include <cstdint>
#include <memory>

#include "base/audio_rate.h"
#include "chiplink/chip_events.h"
#include "emulation/emulation_options.h"
#include "view/register_fields.h"
#include "view/scope_ring.h"

namespace sidpanel {

// Thread: one thread at a time (the chip engine is not thread-safe); nothing allocates after
// construction.
class ScopeChip {
 public:
  // Throws std::runtime_error when the chip engine cannot be created.
  ScopeChip(EmulationOptions::Chip chip, EmulationOptions::Standard standard);
  ~ScopeChip();
  ScopeChip(const ScopeChip&) = delete;
  ScopeChip& operator=(const ScopeChip&) = delete;

  std::int64_t ClockHz() const { return clockHz_; }
  // Cycles clocked since construction; output frame n stands for cycles up to n * ClockHz() /
  // 48000.
  std::int64_t Cycle() const { return cycle_; }
  // The cycle at which a time `ns` after cycle 0 falls.
  std::int64_t CycleAt(std::int64_t ns) const;

  // A write or a reset edge, now, at Cycle().
  void Apply(const ChipEvent& event);
  // Writes all 25 registers at once (a chip that joins a running session).
  void Load(const ChipRegisters& registers);
  // Clocks all copies up to `cycle`, each 48 kHz frame the mean of the cycles it covers.
  void RunTo(std::int64_t cycle, ScopeRing& ring);
  // Each voice's envelope counter now (0..255).
  std::array<std::uint8_t, 3> Envelopes() const;

 private:
  struct Engines;
  void Write(int reg, std::uint8_t value);

  std::unique_ptr<Engines> engines_;
  std::int64_t clockHz_;
  std::int64_t cycle_ = 0;
  bool inReset_ = false;
  // The cycle at which the frame being summed ends, and the sums so far.
  std::int64_t frameEnd_ = 0;
  std::int64_t frames_ = 0;
  std::array<double, 4> sum_{};
  int summed_ = 0;
};

}  // namespace sidpanel
