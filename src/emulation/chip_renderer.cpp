#include "emulation/chip_renderer.h"

#include <algorithm>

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

}  // namespace

struct ChipRenderer::Engine {
  Engine(EmulationOptions::Chip chip, std::int64_t clockHz)
      : chips("sidpanel", 1, chip, "the chip emulation"),
        limiter(clockHz, kOutputRateHz),
        stage(kOutputRateHz) {}

  ChipEngines chips;
  BandLimiter limiter;
  std::array<float, kOutputRoom> output{};
  std::size_t filled = 0;
  OutputStage stage;
};

ChipRenderer::ChipRenderer(EmulationOptions::Chip chip, EmulationOptions::Standard standard)
    : engine_(std::make_unique<Engine>(chip, ChipClockHz(standard))),
      clockHz_(ChipClockHz(standard)) {}

ChipRenderer::~ChipRenderer() = default;

std::int64_t ChipRenderer::CycleAt(std::int64_t ns) const {
  return PeriodsAt(ns, clockHz_);
}

void ChipRenderer::ResetChip() {
  engine_->chips.Reset();
  written_.fill(0);
}

void ChipRenderer::Apply(const ChipEvent& event) {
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
      written_[reg] = event.value;
      if (reg < chip::kWritableRegisters)
        engine_->chips[0].write(static_cast<uint_least8_t>(reg), event.value);
      break;
    }
  }
}

void ChipRenderer::RunTo(std::int64_t cycle, SampleSink& sink) {
  Engine& e = *engine_;
  for (; cycle_ < cycle; ++cycle_) {
    // output() first clocks the engine up to the context's time: one cycle per sample.
    ++e.chips.Context().now;
    const float sample = static_cast<float>(e.chips[0].output(kOutputBits)) * kScale;
    if (e.limiter.Push(sample, e.output[e.filled]) && ++e.filled == kOutputRoom) FlushBlock(sink);
  }
  // Whatever is ready goes out now: the live engine waits for it.
  if (e.filled > 0) FlushBlock(sink);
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
