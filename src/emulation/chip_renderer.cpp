#include "emulation/chip_renderer.h"

#include <sidplay/builders/resid.h>
#include <sidplay/sidbuilder.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "emulation/band_limiter.h"
#include "emulation/chip_host.h"
#include "emulation/output_stage.h"
#include "chiplink/chip_registers.h"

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
  explicit Engine(std::int64_t clockHz)
      : environment(&context),
        builder("sidpanel"),
        limiter(clockHz, kOutputRateHz),
        stage(kOutputRateHz) {}

  CycleContext context;
  QuietEnvironment environment;
  ReSIDBuilder builder;
  sidemu* chip = nullptr;
  BandLimiter limiter;
  std::array<float, kOutputRoom> output{};
  std::size_t filled = 0;
  OutputStage stage;
};

ChipRenderer::ChipRenderer(EmulationOptions::Chip chip, EmulationOptions::Standard standard)
    : engine_(std::make_unique<Engine>(ChipClockHz(standard))), clockHz_(ChipClockHz(standard)) {
  Engine& e = *engine_;
  if (!e.builder || e.builder.create(1) == 0 || !e.builder) {
    throw std::runtime_error(std::string("the chip emulation could not be created: ") +
                             e.builder.error());
  }
  e.chip = e.builder.lock(&e.environment,
                          chip == EmulationOptions::Chip::Mos8580 ? SID2_MOS8580 : SID2_MOS6581);
  if (e.chip == nullptr) {
    throw std::runtime_error(std::string("the chip emulation could not be locked: ") +
                             e.builder.error());
  }
  // Cycle-exact clocking: the faster setting changes the sound.
  e.chip->optimisation(0);
  ResetChip();
}

ChipRenderer::~ChipRenderer() {
  engine_->builder.unlock(engine_->chip);
}

std::int64_t ChipRenderer::CycleAt(std::int64_t ns) const {
  constexpr std::int64_t kNsPerSecond = 1'000'000'000;
  // Split into whole seconds and the rest so that hours of time cannot overflow.
  std::int64_t seconds = ns / kNsPerSecond;
  std::int64_t rest = ns % kNsPerSecond;
  if (rest < 0) {
    rest += kNsPerSecond;
    --seconds;
  }
  return seconds * clockHz_ + rest * clockHz_ / kNsPerSecond;
}

void ChipRenderer::ResetChip() {
  Engine& e = *engine_;
  // reset() restarts the engine's access clock at 0; our counter must follow, or the next write
  // would first clock the chip through cycles that never happened.
  e.context.now = 0;
  e.chip->reset(0);
  // The engine leaves some register state unset after reset(); writing every register once
  // defines it (as the real chip's reset does: all registers 0).
  for (int reg = 0; reg < chip::kWritableRegisters; ++reg)
    e.chip->write(static_cast<uint_least8_t>(reg), 0);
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
        engine_->chip->write(static_cast<uint_least8_t>(reg), event.value);
      break;
    }
  }
}

void ChipRenderer::RunTo(std::int64_t cycle, SampleSink& sink) {
  Engine& e = *engine_;
  for (; cycle_ < cycle; ++cycle_) {
    // output() first clocks the engine up to the context's time: one cycle per sample.
    ++e.context.now;
    const float sample = static_cast<float>(e.chip->output(kOutputBits)) * kScale;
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
