// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/chip_renderer.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "base/clock.h"
#include "chiplink/chip_registers.h"
#include "emulation/band_limiter.h"
#include "emulation/chip_engines.h"
#include "emulation/output_stage.h"

namespace sidpanel {

namespace {

// Band-limited samples gathered before the output stage and the sink get them (a run of up to
// 5 ms of chip time hands them over in one piece).
constexpr std::size_t kOutputRoom = 256;
// The engine clamps its output to the range of the bits asked for; 18 bits leave the loudest
// settings (resonance, three voices at full level) unclipped. The output stage sets the level.
constexpr int kOutputBits = 18;
constexpr float kScale = 1.0f / static_cast<float>(1 << (kOutputBits - 1));
// The registers from the cutoff on set the silent chip's DC level: cutoff, resonance and routing,
// filter mode, volume and "3 aus". Voice registers do not reach it: an envelope at zero leaves a
// voice's DC and nothing else, whatever its waveform or pitch.
constexpr int kFirstLevelRegister = chip::kFilterCutoff;
// The silent copy's output changes only while its filters settle after a change of those
// registers; settled, it holds one value for good, so it rests (is not clocked) and that value is
// taken away. Its output settles within 40 ms at the slowest settings (cutoff 0, resonance 15,
// every voice into the low-pass; measured). It runs at least kSettleCycles after each change, and
// rests only once its output has also held for kSteadyCycles: at volume 0 the output holds while
// the filter behind it is still moving, so holding alone proves nothing.
constexpr std::int64_t kSettleCycles = 200'000;
constexpr std::int64_t kSteadyCycles = 10'000;

}  // namespace

struct ChipRenderer::Engine {
  Engine(EmulationOptions::Chip chip, std::int64_t clockHz, bool silentCopy)
      : chips("sidpanel", 1, chip, "the chip emulation"),
        silent(silentCopy
                   ? std::make_unique<ChipEngines>("sidpanel silent", 1, chip, "the chip emulation")
                   : nullptr),
        limiter(clockHz, kOutputRateHz),
        stage(kOutputRateHz) {}

  ChipEngines chips;
  // The silent copy (only for the clean output stage of a chip whose output carries DC), with a
  // cycle counter of its own that stands still while it rests.
  std::unique_ptr<ChipEngines> silent;
  int silentLevel = 0;          // its latest output
  std::int64_t settleLeft = 0;  // cycles it must still run before it may rest
  std::int64_t steadyFor = 0;   // cycles its output has held
  bool silentRuns = false;

  // Wakes the silent copy: its level settings changed.
  void Wake() {
    silentRuns = true;
    settleLeft = kSettleCycles;
    steadyFor = 0;
  }
  // One cycle of the silent copy; its level afterwards.
  int SilentLevel() {
    if (!silentRuns) return silentLevel;
    ++silent->Context().now;
    const int level = (*silent)[0].output(kOutputBits);
    steadyFor = level == silentLevel ? steadyFor + 1 : 0;
    silentLevel = level;
    if (settleLeft > 0) {
      --settleLeft;
    } else if (steadyFor >= kSteadyCycles) {
      silentRuns = false;
    }
    return level;
  }
  BandLimiter limiter;
  std::array<float, kOutputRoom> output{};
  std::size_t filled = 0;
  OutputStage stage;
};

// The 8580's voices and mixer are centred on zero: silent, it puts out nothing to take away.
ChipRenderer::ChipRenderer(EmulationOptions::Chip chip, EmulationOptions::Standard standard,
                           EmulationOptions::OutputStage stage)
    : engine_(std::make_unique<Engine>(chip, ChipClockHz(standard),
                                       stage == EmulationOptions::OutputStage::Clean &&
                                           chip == EmulationOptions::Chip::Mos6581)),
      clockHz_(ChipClockHz(standard)) {}

ChipRenderer::~ChipRenderer() = default;

std::int64_t ChipRenderer::CycleAt(std::int64_t ns) const {
  return PeriodsAt(ns, clockHz_);
}

void ChipRenderer::ResetChip() {
  Engine& e = *engine_;
  e.chips.Reset();
  if (e.silent) {
    e.silent->Reset();
    e.silentLevel = 0;
    e.Wake();
  }
  written_.fill(0);
  quiet_.Reset(cycle_);
}

bool ChipRenderer::Quiet() const {
  const Engine& e = *engine_;
  if (e.silent && e.silentRuns) return false;
  return quiet_.AllQuiet(cycle_);
}

void ChipRenderer::Apply(const ChipEvent& event) {
  resting_ = false;
  heldFor_ = 0;
  switch (event.type) {
    case ChipEvent::Type::ResetAsserted:
      inReset_ = true;
      ResetChip();
      break;
    case ChipEvent::Type::ResetReleased:
      inReset_ = false;
      break;
    case ChipEvent::Type::Write: {
      if (inReset_) break;  // the chip ignores its bus while held in reset
      const int reg = event.reg & 31;
      if (reg < chip::kVoices * chip::kVoiceStride) quiet_.Note(reg, event.value, cycle_);
      written_[reg] = event.value;
      if (reg < chip::kWritableRegisters) {
        engine_->chips[0].write(static_cast<uint_least8_t>(reg), event.value);
        if (engine_->silent && reg >= kFirstLevelRegister) {
          (*engine_->silent)[0].write(static_cast<uint_least8_t>(reg), event.value);
          engine_->Wake();
        }
      }
      break;
    }
  }
}

void ChipRenderer::RunTo(std::int64_t cycle, SampleSink& sink) {
  Engine& e = *engine_;
  while (cycle_ < cycle && !resting_) {
    // output() first clocks the engine up to the context's time: one cycle per sample.
    ++e.chips.Context().now;
    int level = e.chips[0].output(kOutputBits);
    if (e.silent) level -= e.SilentLevel();
    if (level != heldLevel_) {
      heldLevel_ = level;
      heldFor_ = 0;
    } else if (++heldFor_ >= kRestCycles && allowRest_ && Quiet()) {
      resting_ = true;
    }
    ++cycle_;
    const float sample = static_cast<float>(level) * kScale;
    if (e.limiter.Push(sample, e.output[e.filled]) && ++e.filled == kOutputRoom) FlushBlock(sink);
  }
  if (resting_) RunAtRest(cycle, sink);
  // Whatever is ready goes out now: the live engine waits for it.
  if (e.filled > 0) FlushBlock(sink);
}

void ChipRenderer::RunAtRest(std::int64_t cycle, SampleSink& sink) {
  Engine& e = *engine_;
  if (cycle_ >= cycle) return;
  const float sample = static_cast<float>(heldLevel_) * kScale;
  const std::int64_t from = cycle_;
  while (cycle_ < cycle) {
    std::int64_t taken = 0;
    e.filled += e.limiter.PushSteady(sample, cycle - cycle_, e.output.data() + e.filled,
                                     kOutputRoom - e.filled, taken);
    cycle_ += taken;
    if (e.filled == kOutputRoom) FlushBlock(sink);
  }
  restedCycles_ += cycle_ - from;
  // The engine is clocked along, one piece at a time (it still steps cycle by cycle inside), so
  // that its oscillators and counters stand where they would and a write after a long rest does
  // not first have to clock through all of it.
  e.chips.Context().now += cycle_ - from;
  int level = e.chips[0].output(kOutputBits);
  if (e.silent) level -= e.silentLevel;
  if (level != heldLevel_) {
    ++restMisses_;
    resting_ = false;
    heldLevel_ = level;
    heldFor_ = 0;
  }
}

void ChipRenderer::FlushBlock(SampleSink& sink) {
  Engine& e = *engine_;
  e.stage.Process(e.output.data(), e.filled);
  sink.Consume(e.output.data(), e.filled);
  e.filled = 0;
}

void ChipRenderer::Drain(SampleSink& sink) {
  Engine& e = *engine_;
  if (e.filled > 0) FlushBlock(sink);
  for (;;) {
    e.filled = e.limiter.Drain(e.output.data(), e.output.size());
    if (e.filled == 0) break;
    FlushBlock(sink);
  }
}

}  // namespace sidpanel
