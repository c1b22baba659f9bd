// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One emulated chip, clocked cycle by cycle, its output band-limited from the chip's clock down to
// 48 kHz. Register writes and the reset pulse are applied at the cycle the caller has clocked to,
// so the caller decides the timeline: virtual time for a WAV file, the sound card's for live play.
//
// The 6581's output carries a DC level that follows the volume, the filter mode and the routing
// even while nothing sounds, so the real chip thumps on every such change. Unless the authentic
// output stage is asked for, a second, silent copy of the chip (its voices never gated, so their
// envelopes stay at zero) takes the writes that set that level, and its output is taken from the
// sounding chip's cycle by cycle: what is left is the sound alone, with the filter's own response
// to the changes included, because both copies run the same filter on the same settings.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/audio_rate.h"
#include "chiplink/chip_events.h"
#include "emulation/emulation_options.h"
#include "emulation/voice_quiet.h"

namespace sidpanel {

// Where band-limited samples go as the band-limiting yields them (mono, nominal range -1..1).
class SampleSink {
 public:
  virtual ~SampleSink() = default;
  virtual void Consume(const float* samples, std::size_t count) = 0;
};

// Thread: construct on any thread; afterwards every call on one thread at a time, with a
// happens-before between threads (the chip engine is not thread-safe). Once constructed, no call
// allocates or locks, so the audio callback may drive it.
class ChipRenderer {
 public:
  // Throws std::runtime_error when the chip engine cannot be created.
  ChipRenderer(EmulationOptions::Chip chip, EmulationOptions::Standard standard,
               EmulationOptions::OutputStage stage = EmulationOptions::OutputStage::Clean);
  ~ChipRenderer();
  ChipRenderer(const ChipRenderer&) = delete;
  ChipRenderer& operator=(const ChipRenderer&) = delete;

  std::int64_t ClockHz() const { return clockHz_; }
  // Cycles clocked since construction. Output sample n stands for the chip at cycle n * ClockHz()
  // / 48000: the band-limiting's own delay is compensated (it is
  // handed over once the chip has run BandLimiter::kHalfTaps cycles past that).
  std::int64_t Cycle() const { return cycle_; }
  // The cycle at which a time `ns` after cycle 0 falls (rounded down; exact integer arithmetic).
  std::int64_t CycleAt(std::int64_t ns) const;

  // Applies a register write or a reset edge now, at Cycle(); event.timeNs is not looked at. A
  // reset sets every register to 0 as the real chip's reset does; writes while the reset line is
  // held are ignored.
  void Apply(const ChipEvent& event);
  // Clocks the chip up to `cycle` (nothing when it is not ahead of Cycle()).
  void RunTo(std::int64_t cycle, SampleSink& sink);
  // End of input: hands over the samples still waiting for cycles after the end (as silence). The
  // renderer takes no input after.
  void Drain(SampleSink& sink);

  // Whether a chip at rest may be run ahead in whole pieces (the default): the render is the same
  // sample for sample either way, only cheaper. At rest means: every voice's envelope is at zero
  // for certain (from what was written and when; a gate, or a release that may not be over yet,
  // keeps the chip awake), the silent copy has settled, no write has come for kRestCycles and
  // the output has held one value all that time. Then the voices add a constant each and the
  // filters, fed a constant, hold still: the engine is still clocked cycle by cycle (its state
  // goes on as it would, for the next note), but it is no longer read each cycle, and the
  // band-limiting of a held value is looked up. Any write or reset wakes it.
  void AllowRest(bool allow) { allowRest_ = allow; }
  static constexpr std::int64_t kRestCycles = 1 << 17;
  // Cycles run at rest so far, and how often the output was found to have moved at the end of a
  // piece run at rest (0 unless the reasoning above is wrong: those samples were sent held).
  std::int64_t RestedCycles() const { return restedCycles_; }
  std::int64_t RestMisses() const { return restMisses_; }

  // The value last written to `reg` (0..31) as the chip took it; 0 after a reset.
  std::uint8_t Written(int reg) const { return written_[reg & 31]; }
  bool InReset() const { return inReset_; }

 private:
  struct Engine;
  void FlushBlock(SampleSink& sink);
  void ResetChip();
  bool Quiet() const;
  void RunAtRest(std::int64_t cycle, SampleSink& sink);

  std::unique_ptr<Engine> engine_;
  std::int64_t clockHz_;
  std::int64_t cycle_ = 0;
  bool inReset_ = false;
  std::array<std::uint8_t, 32> written_{};
  bool allowRest_ = true;
  bool resting_ = false;
  int heldLevel_ = 0;         // the output level, silent copy taken away
  std::int64_t heldFor_ = 0;  // cycles it has held, with no write in between
  VoiceQuiet quiet_;
  std::int64_t restedCycles_ = 0;
  std::int64_t restMisses_ = 0;
};

}  // namespace sidpanel
