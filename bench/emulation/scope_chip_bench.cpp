// SPDX-License-Identifier: GPL-2.0-or-later
// What the view's chip costs: the whole chip and each voice alone, four copies clocked together,
// against the one sounding chip. Reported as `x_realtime`: seconds of chip time per second; 100 /
// x_realtime is the share of one core (in percent) that keeping up with real time takes.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "emulation/chip_renderer.h"
#include "emulation/scope_chip.h"

namespace sidpanel {
namespace {

constexpr std::int64_t kSliceNs = 100'000'000;  // 100 ms of chip time per iteration

template <typename Chip>
void PlayThreeVoices(Chip& chip) {
  const int writes[][2] = {{0, 0xA3},  {1, 0x0E},  {5, 0x09},  {6, 0xF8},  {4, 0x21},
                           {7, 0x85},  {8, 0x13},  {10, 0x04}, {12, 0x09}, {13, 0xF8},
                           {11, 0x41}, {14, 0x30}, {15, 0x75}, {19, 0x09}, {20, 0xF8},
                           {18, 0x81}, {22, 0x60}, {23, 0x84}, {24, 0x1F}};
  for (const auto& w : writes) {
    ChipEvent e;
    e.reg = static_cast<std::uint8_t>(w[0]);
    e.value = static_cast<std::uint8_t>(w[1]);
    chip.Apply(e);
  }
}

class Discard final : public SampleSink {
 public:
  void Consume(const float*, std::size_t) override {}
};

void Report(benchmark::State& state) {
  const double chipSeconds = static_cast<double>(state.iterations()) * kSliceNs / 1e9;
  state.counters["x_realtime"] = benchmark::Counter(chipSeconds, benchmark::Counter::kIsRate);
}

void BM_ViewChipFourCopies(benchmark::State& state) {
  ScopeChip chip(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal);
  ScopeRing ring;
  PlayThreeVoices(chip);
  for (auto _ : state) chip.RunTo(chip.Cycle() + chip.CycleAt(kSliceNs), ring);
  Report(state);
}
BENCHMARK(BM_ViewChipFourCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

// Nothing sounding: the copies at rest (argument 1) or read every few cycles as while sounding (0).
void BM_ViewChipSilent(benchmark::State& state) {
  ScopeChip chip(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal);
  chip.AllowRest(state.range(0) != 0);
  ScopeRing ring;
  ChipEvent volume;
  volume.reg = 24;
  volume.value = 0x0F;
  chip.Apply(volume);
  // Past the time a copy must hold before it rests, in the pieces the view's thread runs.
  const std::int64_t piece = chip.CycleAt(2'000'000);
  while (chip.Cycle() < 2 * ScopeChip::kRestCycles) chip.RunTo(chip.Cycle() + piece, ring);
  for (auto _ : state) {
    for (std::int64_t end = chip.Cycle() + chip.CycleAt(kSliceNs); chip.Cycle() < end;)
      chip.RunTo(std::min(end, chip.Cycle() + piece), ring);
  }
  Report(state);
}
BENCHMARK(BM_ViewChipSilent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SoundingChipForComparison(benchmark::State& state) {
  ChipRenderer chip(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal);
  Discard sink;
  PlayThreeVoices(chip);
  for (auto _ : state) chip.RunTo(chip.Cycle() + chip.CycleAt(kSliceNs), sink);
  Report(state);
}
BENCHMARK(BM_SoundingChipForComparison)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sidpanel
