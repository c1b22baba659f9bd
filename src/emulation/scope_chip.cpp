// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/scope_chip.h"

#include <algorithm>

#include "base/clock.h"
#include "emulation/chip_engines.h"

namespace sidpanel {

namespace {
constexpr int kCopies = 4;  // 0: the whole chip; 1 + v: voice v alone
constexpr float kScale = 1.0f / 32768.0f;
constexpr std::size_t kBatch = 256;
constexpr std::int64_t kLookEvery = 4;

// Where voice `v` sits in the copy made for voice `solo`: the soloed voice in the third place,
// its sync and ring partner (the voice before it, round the three) in the second.
int Slot(int solo, int v) {
  return (v - solo + 5) % 3;
}
}  // namespace

struct ScopeChip::Engines {
  explicit Engines(EmulationOptions::Chip chip)
      : chips("sidpanel scope", kCopies, chip, "the view's chip emulation") {}
  ChipEngines chips;
  std::array<ScopeFrame, kBatch> batch{};
  std::size_t batched = 0;
};

ScopeChip::ScopeChip(EmulationOptions::Chip chip, EmulationOptions::Standard standard)
    : engines_(std::make_unique<Engines>(chip)), clockHz_(ChipClockHz(standard)) {
  frameEnd_ = clockHz_ / kOutputRateHz;
}

ScopeChip::~ScopeChip() = default;

std::int64_t ScopeChip::CycleAt(std::int64_t ns) const {
  return PeriodsAt(ns, clockHz_);
}

void ScopeChip::Wake(int copy) {
  resting_[static_cast<std::size_t>(copy)] = false;
  heldFor_[static_cast<std::size_t>(copy)] = 0;
}

bool ScopeChip::Quiet(int copy) const {
  return copy == 0 ? quiet_.AllQuiet(cycle_) : quiet_.Quiet(copy - 1, cycle_);
}

void ScopeChip::Write(int reg, std::uint8_t value) {
  Engines& e = *engines_;
  // A voice's registers reach the output of a copy only through that voice's envelope, which
  // VoiceQuiet follows; the filter and volume registers reach every copy when they change.
  if (reg < chip::kVoices * chip::kVoiceStride) {
    quiet_.Note(reg, value, cycle_);
    for (int copy = 0; copy < kCopies; ++copy) {
      if (!Quiet(copy)) Wake(copy);
    }
  } else if (written_[static_cast<std::size_t>(reg)] != value) {
    for (int copy = 0; copy < kCopies; ++copy) Wake(copy);
  }
  written_[static_cast<std::size_t>(reg)] = value;
  e.chips[0].write(static_cast<uint_least8_t>(reg), value);
  for (int solo = 0; solo < 3; ++solo) {
    int to = reg;
    std::uint8_t v = value;
    if (reg < 21) {
      to = 7 * Slot(solo, reg / 7) + reg % 7;
      // The others' control registers keep sync, ring and test, which act on the oscillators.
      if (reg % 7 == 4 && reg / 7 != solo) v = value & 0x0E;
    } else if (reg == 23) {
      v = value & 0xF8;
      for (int voice = 0; voice < 3; ++voice) {
        if (value & (1 << voice)) v |= static_cast<std::uint8_t>(1 << Slot(solo, voice));
      }
    } else if (reg == 24 && solo != 2) {
      v = value & 0x7F;  // "voice 3 off" belongs to voice 3, which sits in the third place only in
                         // its own copy
    }
    e.chips[1 + solo].write(static_cast<uint_least8_t>(to), v);
  }
}

void ScopeChip::Apply(const ChipEvent& event) {
  switch (event.type) {
    case ChipEvent::Type::ResetAsserted:
      inReset_ = true;
      engines_->chips.Reset();
      quiet_.Reset(cycle_);
      written_.fill(0);
      for (int copy = 0; copy < kCopies; ++copy) Wake(copy);
      break;
    case ChipEvent::Type::ResetReleased:
      inReset_ = false;
      break;
    case ChipEvent::Type::Write:
      if (!inReset_ && event.reg < chip::kWritableRegisters) Write(event.reg, event.value);
      break;
  }
}

void ScopeChip::Load(const ChipRegisters& registers) {
  for (int reg = 0; reg < chip::kWritableRegisters; ++reg)
    Write(reg, registers[static_cast<std::size_t>(reg)]);
}

void ScopeChip::RunTo(std::int64_t cycle, ScopeRing& ring) {
  Engines& e = *engines_;
  while (cycle_ < cycle) {
    // The output is looked at every few cycles, not every one: the engines still clock each cycle,
    // the calls into them (most of the cost beyond that) come a quarter as often, and the scopes
    // lose nothing at 48 kHz.
    const int step =
        static_cast<int>(std::min<std::int64_t>({kLookEvery, cycle - cycle_, frameEnd_ - cycle_}));
    e.chips.Context().now += step;
    cycle_ += step;
    for (int copy = 0; copy < kCopies; ++copy) {
      const auto c = static_cast<std::size_t>(copy);
      if (resting_[c]) {
        sum_[c] += step * held_[c];
        restedCycles_ += step;
        continue;
      }
      const int level = e.chips[copy].output(16);
      sum_[c] += step * level;
      if (level != held_[c]) {
        held_[c] = level;
        heldFor_[c] = 0;
      } else if ((heldFor_[c] += step) >= kRestCycles && allowRest_ && Quiet(copy)) {
        resting_[c] = true;
        everRested_[c] = true;
      }
    }
    summed_ += step;
    if (cycle_ < frameEnd_) continue;
    ScopeFrame& f = e.batch[e.batched++];
    const double scale = kScale / summed_;
    f.mix = static_cast<float>(sum_[0] * scale);
    for (int v = 0; v < 3; ++v) f.voice[v] = static_cast<float>(sum_[1 + v] * scale);
    sum_ = {};
    summed_ = 0;
    ++frames_;
    frameEnd_ = (frames_ + 1) * clockHz_ / kOutputRateHz;
    if (e.batched == kBatch) {
      ring.Write(e.batch.data(), e.batched);
      e.batched = 0;
    }
  }
  if (e.batched > 0) {
    ring.Write(e.batch.data(), e.batched);
    e.batched = 0;
  }
  // A resting copy is read once a piece: the engine clocks it up to now, cycle by cycle.
  for (int copy = 0; copy < kCopies; ++copy) {
    const auto c = static_cast<std::size_t>(copy);
    if (!resting_[c]) continue;
    const int level = e.chips[copy].output(16);
    if (level != held_[c] || !Quiet(copy)) {
      if (level != held_[c]) ++restMisses_;
      held_[c] = level;
      Wake(copy);
    }
  }
  ring.SetEnvelopes(Envelopes());
}

std::array<std::uint8_t, 3> ScopeChip::Envelopes() const {
  const Engines& e = *engines_;
  const ChipEngines& chips = e.chips;
  return {chips[1].read(chip::kEnvelope3), chips[2].read(chip::kEnvelope3),
          chips[3].read(chip::kEnvelope3)};
}

}  // namespace sidpanel
