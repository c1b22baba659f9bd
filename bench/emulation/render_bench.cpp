// SPDX-License-Identifier: GPL-2.0-or-later
// What the emulated chip costs and how clean its band-limited sound is.
//
// Render speed is reported as `x_realtime`: seconds of 48 kHz audio made per CPU second.
// Aliasing renders a 1847 Hz sawtooth and looks at the power in 20 Hz - 20 kHz that does not lie
// on its harmonics, relative to the power that does:
//   away_from_harmonics_dB  all of it, including the lines the chip itself makes: its oscillator
//                           is digital and runs at the chip clock, so harmonics beyond half the
//                           clock fold back onto inharmonic lines in the chip's own output (the
//                           real chip does the same);
//   chip_lines_dB           just those lines of the chip's own cycle-rate output;
//   bandlimit_dB            what is neither: aliasing and noise added on the way from the chip
//                           clock down to 48 kHz, the figure that the band-limiting answers for;
//   point_sampled_dB        the same figure for taking every ~20th cycle's value, for contrast.

#include <benchmark/benchmark.h>
#include <sidplay/builders/resid.h>
#include <sidplay/sidbuilder.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "base/clock.h"
#include "chiplink/board_bus.h"
#include "emulation/chip_host.h"
#include "emulation/chip_renderer.h"
#include "emulation/emulated_board.h"
#include "emulation/emulated_port.h"
#include "emulation/live_engine.h"
#include "signal_analysis.h"

namespace sidpanel {
namespace {

constexpr double kClockHz = 985248;
constexpr int kSawValue = 31451;  // 1847 Hz at the PAL clock
constexpr int kToneValue = 7493;  // 440 Hz

ChipEvent Write(int reg, int value) {
  return {ChipEvent::Type::Write, static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value),
          0};
}

// Voice 1 with the given waveform bits, gate open, attack and decay 0, sustain 15, volume 15.
std::vector<ChipEvent> Note(int frequency, int waveform) {
  return {Write(0, frequency & 0xFF),
          Write(1, frequency >> 8),
          Write(5, 0x00),
          Write(6, 0xF0),
          Write(24, 0x0F),
          Write(4, waveform | 0x01)};
}

class Discard final : public SampleSink {
 public:
  void Consume(const float*, std::size_t count) override { samples += count; }
  std::size_t samples = 0;
};

class Collect final : public SampleSink {
 public:
  void Consume(const float* s, std::size_t count) override {
    samples.insert(samples.end(), s, s + count);
  }
  std::vector<float> samples;
};

// Argument 0: the clean output stage, its silent copy of the chip at rest as it is while the level
// settings stay; 1: the authentic stage (no copy); 2: clean with the cutoff moving all the time
// (a write every 5 ms, as a controller sweeping it makes), so the silent copy never rests.
void BM_ChipAndBandLimit(benchmark::State& state) {
  ChipRenderer chip(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal,
                    state.range(0) == 1 ? EmulationOptions::OutputStage::Authentic
                                        : EmulationOptions::OutputStage::Clean);
  for (const ChipEvent& e : Note(kToneValue, 0x10)) chip.Apply(e);
  Discard sink;
  const std::int64_t piece = chip.ClockHz() / 200;
  int cutoff = 0;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      if (state.range(0) == 2) chip.Apply(Write(22, ++cutoff & 0xFF));
      chip.RunTo(chip.Cycle() + piece, sink);
    }
  }
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(sink.samples) / kOutputRateHz, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChipAndBandLimit)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A chip with nothing sounding, as between notes: argument 0 lets it rest (run ahead in whole
// pieces once settled), 1 reads and band-limits it cycle by cycle as before. The same samples.
void BM_ChipAtRest(benchmark::State& state) {
  ChipRenderer chip(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal);
  chip.AllowRest(state.range(0) == 0);
  Discard sink;
  // 64 frames' worth at a time, as the live engine asks for it at that period.
  const std::int64_t piece = chip.ClockHz() * 64 / kOutputRateHz;
  chip.RunTo(ChipRenderer::kRestCycles * 2, sink);
  sink.samples = 0;
  for (auto _ : state) {
    for (int i = 0; i < 750; ++i) chip.RunTo(chip.Cycle() + piece, sink);
  }
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(sink.samples) / kOutputRateHz, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChipAtRest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The audio callback as the sound card calls it: 128 frames, two channels.
void BM_LiveCallback(benchmark::State& state) {
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, 8'000'000);
  for (const ChipEvent& e : Note(kToneValue, 0x10)) engine.Push(e);
  float buffer[128 * 2];
  double nowNs = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    engine.Fill(buffer, 128, 2, static_cast<std::int64_t>(nowNs));
    nowNs += 128 * 1e9 / 48000;
    frames += 128;
  }
  benchmark::DoNotOptimize(buffer);
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(frames) / 48000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveCallback);

// The headless path end to end: register writes on the port, one second rendered to a WAV file.
void BM_HeadlessWav(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "sidpanel_bench.wav").string();
  double seconds = 0;
  for (auto _ : state) {
    VirtualClock clock;
    struct : ErrorSink {
      void Report(const std::string& m) override { std::fprintf(stderr, "%s\n", m.c_str()); }
    } errors;
    EmulationOptions options;
    options.liveAudio = false;
    options.wavPath = path;
    EmulatedBoard board(clock, options, errors);
    BoardBus bus(board.Port(), clock);
    bus.UseBase(EmulatedPort::kBase);
    for (const ChipEvent& e : Note(kToneValue, 0x10)) bus.WriteChipRegister(e.reg, e.value);
    clock.AdvanceNs(1'000'000'000);
    board.Finish(clock.NowNs());
    seconds += 1;
  }
  std::filesystem::remove(path);
  state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessWav)->Unit(benchmark::kMillisecond);

// The chip's own output at its clock, every cycle's value, for the point-sampling contrast.
std::vector<float> CycleRateSawtooth(std::size_t cycles) {
  CycleContext context;
  QuietEnvironment environment(&context);
  ReSIDBuilder builder("bench");
  builder.create(1);
  sidemu* chip = builder.lock(&environment, SID2_MOS6581);
  chip->reset(0);
  for (int reg = 0; reg < 25; ++reg) chip->write(static_cast<uint_least8_t>(reg), 0);
  for (const ChipEvent& e : Note(kSawValue, 0x20)) chip->write(e.reg, e.value);
  std::vector<float> x(cycles);
  for (float& v : x) {
    ++context.now;
    v = static_cast<float>(chip->output(16)) / 32768.0f;
  }
  builder.unlock(chip);
  return x;
}

struct AliasFigures {
  double awayFromHarmonics, chipLines, other;
};

// Splits the 20 Hz - 20 kHz power of the last 2^17 samples into the sawtooth's harmonics, the
// lines of the chip's own cycle-rate output, and the rest (scaled up for the bins masked out).
AliasFigures Analyse(const std::vector<float>& x) {
  constexpr std::size_t kN = 1 << 17;
  const double bin = 48000.0 / kN;
  const std::vector<double> power = testing::PowerSpectrum(x, kN);
  const double f0 = kSawValue * kClockHz / (1 << 24);
  enum : char { kFree, kHarmonic, kChipLine };
  std::vector<char> mask(kN / 2, kFree);
  for (long k = 1; k < 40000; ++k) {  // beyond, the sawtooth's lines are below -92 dB
    double f = std::fmod(k * f0, kClockHz);
    if (f > kClockHz / 2) f = kClockHz - f;
    if (f >= 24000) continue;
    const long centre = std::lround(f / bin);
    for (long j = std::max(0L, centre - 5); j <= std::min<long>(kN / 2 - 1, centre + 5); ++j) {
      if (k * f0 < 24000) {
        mask[j] = kHarmonic;
      } else if (mask[j] == kFree) {
        mask[j] = kChipLine;
      }
    }
  }
  double harmonic = 0, chipLines = 0, other = 0;
  std::size_t inBand = 0, free = 0;
  for (std::size_t k = 0; k < kN / 2; ++k) {
    const double f = k * bin;
    if (f < 20 || f > 20000) continue;
    ++inBand;
    if (mask[k] == kHarmonic) {
      harmonic += power[k];
    } else if (mask[k] == kChipLine) {
      chipLines += power[k];
    } else {
      other += power[k];
      ++free;
    }
  }
  const double otherAll = other * static_cast<double>(inBand) / static_cast<double>(free);
  return {10 * std::log10((chipLines + other) / harmonic), 10 * std::log10(chipLines / harmonic),
          10 * std::log10(otherAll / harmonic)};
}

void BM_Aliasing1847HzSawtooth(benchmark::State& state) {
  AliasFigures bandLimited{}, pointSampled{};
  for (auto _ : state) {
    ChipRenderer chip(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal);
    for (const ChipEvent& e : Note(kSawValue, 0x20)) chip.Apply(e);
    Collect out;
    chip.RunTo(chip.CycleAt(3'500'000'000), out);
    bandLimited = Analyse(out.samples);

    const std::vector<float> cycles = CycleRateSawtooth(static_cast<std::size_t>(3.5 * kClockHz));
    std::vector<float> points;
    for (std::size_t n = 0;; ++n) {
      const auto cycle = static_cast<std::size_t>(static_cast<double>(n) * kClockHz / 48000);
      if (cycle >= cycles.size()) break;
      points.push_back(cycles[cycle]);
    }
    pointSampled = Analyse(points);
  }
  state.counters["away_from_harmonics_dB"] = bandLimited.awayFromHarmonics;
  state.counters["chip_lines_dB"] = bandLimited.chipLines;
  state.counters["bandlimit_dB"] = bandLimited.other;
  state.counters["point_sampled_dB"] = pointSampled.other;
}
BENCHMARK(BM_Aliasing1847HzSawtooth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace sidpanel
