#include "emulation/chip_renderer.h"

#include <sidplay/builders/resid.h>
#include <sidplay/sidbuilder.h>
#include <soxr.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "emulation/chip_host.h"
#include "emulation/output_stage.h"

namespace sidpanel {

namespace {

// Registers 0 to 24 are the writable ones; 25 to 28 read back, 29 to 31 do not exist.
constexpr int kWritableRegisters = 25;
// Cycles gathered before one resampler call: small enough to keep the resampler's bursts (and with
// them the live latency) short, large enough that the per-call cost stays low.
constexpr std::size_t kBlockCycles = 512;
// Output room for one block: 512 cycles give at most 25 samples, plus whatever the resampler
// releases from its stages at once.
constexpr std::size_t kOutputRoom = 4096;
// The engine clamps its output to the range of the bits asked for; 18 bits leave the loudest
// settings (resonance, three voices at full level) unclipped. The output stage sets the level.
constexpr int kOutputBits = 18;
constexpr float kScale = 1.0f / static_cast<float>(1 << (kOutputBits - 1));

}  // namespace

struct ChipRenderer::Engine {
  Engine() : environment(&context), builder("sidpanel"), stage(ChipRenderer::kOutputRate) {}

  CycleContext context;
  QuietEnvironment environment;
  ReSIDBuilder builder;
  sidemu* chip = nullptr;
  soxr_t resampler = nullptr;
  std::array<float, kBlockCycles> input{};
  std::size_t filled = 0;
  std::array<float, kOutputRoom> output{};
  OutputStage stage;
};

ChipRenderer::ChipRenderer(EmulationOptions::Chip chip, EmulationOptions::Standard standard)
    : engine_(std::make_unique<Engine>()), clockHz_(ChipClockHz(standard)) {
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

  // Band-limiting: 16-bit precision, flat to 16.5 kHz, fully stopped at 24 kHz, linear phase.
  // The computer's output low-pass (15.9 kHz, in the output stage) takes the band above 16 kHz
  // down anyway; starting the transition there rather than at 20 kHz lets the resampler run with
  // 1.8 ms less lead over its output, which is latency for every live edit. The smallest DFT
  // sizes keep its output bursts short; they cost almost nothing because the stages are short.
  soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  soxr_quality_spec_t quality = soxr_quality_spec(SOXR_16_BITQ, 0);
  quality.passband_end = 16500.0 / 24000.0;
  quality.stopband_begin = 1.0;
  soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  runtime.log2_min_dft_size = 8;
  runtime.log2_large_dft_size = 8;
  soxr_error_t error = nullptr;
  e.resampler =
      soxr_create(static_cast<double>(clockHz_), kOutputRate, 1, &error, &io, &quality, &runtime);
  if (e.resampler == nullptr) {
    e.builder.unlock(e.chip);
    throw std::runtime_error(std::string("the resampler could not be created: ") +
                             (error ? error : "unknown error"));
  }
}

ChipRenderer::~ChipRenderer() {
  soxr_delete(engine_->resampler);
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
  for (int reg = 0; reg < kWritableRegisters; ++reg)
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
      if (reg < kWritableRegisters)
        engine_->chip->write(static_cast<uint_least8_t>(reg), event.value);
      break;
    }
  }
}

void ChipRenderer::RunTo(std::int64_t cycle, SampleSink& sink) {
  Engine& e = *engine_;
  while (cycle_ < cycle) {
    const std::size_t room = kBlockCycles - e.filled;
    const std::size_t run = static_cast<std::size_t>(std::min<std::int64_t>(cycle - cycle_, room));
    float* in = e.input.data() + e.filled;
    for (std::size_t i = 0; i < run; ++i) {
      // output() first clocks the engine up to the context's time: one cycle per sample.
      ++e.context.now;
      in[i] = static_cast<float>(e.chip->output(kOutputBits)) * kScale;
    }
    e.filled += run;
    cycle_ += static_cast<std::int64_t>(run);
    if (e.filled == kBlockCycles) FlushBlock(sink);
  }
}

void ChipRenderer::FlushBlock(SampleSink& sink) {
  Engine& e = *engine_;
  std::size_t offset = 0;
  while (offset < e.filled) {
    std::size_t used = 0;
    std::size_t produced = 0;
    soxr_process(e.resampler, e.input.data() + offset, e.filled - offset, &used, e.output.data(),
                 e.output.size(), &produced);
    if (produced > 0) {
      e.stage.Process(e.output.data(), produced);
      sink.Consume(e.output.data(), produced);
    }
    offset += used;
    if (used == 0 && produced == 0) break;  // cannot happen with room to spare; never spin
  }
  e.filled = 0;
}

void ChipRenderer::Drain(SampleSink& sink) {
  Engine& e = *engine_;
  if (e.filled > 0) FlushBlock(sink);
  for (;;) {
    std::size_t produced = 0;
    soxr_process(e.resampler, nullptr, 0, nullptr, e.output.data(), e.output.size(), &produced);
    if (produced == 0) break;
    e.stage.Process(e.output.data(), produced);
    sink.Consume(e.output.data(), produced);
  }
}

}  // namespace sidpanel
