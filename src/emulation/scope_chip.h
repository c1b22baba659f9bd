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
#include "emulation/voice_quiet.h"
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

  // Whether a copy at rest may be left unread (the default): its frames are the same either way.
  // A copy is at rest when every voice that sounds in it is at zero for certain (see VoiceQuiet:
  // all three in the whole chip, its own in a voice's copy, where the others never sound), no write
  // that reaches its output has come for kRestCycles and its output has held one value all that
  // time. Then it only puts out that value, and is read again once a piece, to be clocked along
  // cycle by cycle as before (its state goes on exactly as it would), until a write wakes it: a
  // gate of a voice it sounds, a new filter or volume setting, a reset.
  void AllowRest(bool allow) { allowRest_ = allow; }
  static constexpr std::int64_t kRestCycles = 1 << 17;
  // Cycles the copies have rested (summed over the copies), and how often a resting copy was found
  // to have moved (0 unless the reasoning above is wrong: those frames were made from the held
  // value).
  std::int64_t RestedCycles() const { return restedCycles_; }
  std::int64_t RestMisses() const { return restMisses_; }
  // Which copies (the whole chip, voice 1, 2, 3) have rested at some time.
  std::array<bool, 4> CopiesThatRested() const { return everRested_; }

 private:
  struct Engines;
  void Write(int reg, std::uint8_t value);
  void Wake(int copy);
  bool Quiet(int copy) const;

  std::unique_ptr<Engines> engines_;
  std::int64_t clockHz_;
  std::int64_t cycle_ = 0;
  bool inReset_ = false;
  // The cycle at which the frame being summed ends, and the sums so far.
  std::int64_t frameEnd_ = 0;
  std::int64_t frames_ = 0;
  std::array<double, 4> sum_{};
  int summed_ = 0;
  // Resting, for each copy: its output as last read, for how many cycles it has held, whether it
  // rests.
  VoiceQuiet quiet_;
  std::array<std::uint8_t, 32> written_{};
  bool allowRest_ = true;
  std::array<int, 4> held_{};
  std::array<std::int64_t, 4> heldFor_{};
  std::array<bool, 4> resting_{};
  std::array<bool, 4> everRested_{};
  std::int64_t restedCycles_ = 0;
  std::int64_t restMisses_ = 0;
};

}  // namespace sidpanel
