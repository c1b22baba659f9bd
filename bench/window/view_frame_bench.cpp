// SPDX-License-Identifier: GPL-2.0-or-later
// One frame of the view, offscreen: with the chip sounding (new samples in every scope, the LFO's
// and the sequencer's register writes coming in) and with the chip silent (nothing new). What a
// frame costs the window's thread, the part of the view's cost that competes with the LFO's ticks.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "bench_support.h"
#include "view/chip_watch.h"
#include "view/port_tap.h"
#include "window/qt_services.h"
#include "window/view_window.h"

namespace sidpanel::bench {
namespace {

// Samples made here: each voice a tone of its own, the mix their sum; Advance adds a frame's worth.
class MovingScopes final : public ScopeSource {
 public:
  std::string Start(const ChipRegisters&) override {
    Advance(6000);
    return {};
  }
  void Stop() override {}
  const ScopeRing& Ring() const override { return ring_; }
  int SampleRate() const override { return 48000; }
  std::int64_t ClockHz() const override { return 985248; }

  void Advance(std::size_t n) {
    frames_.resize(n);
    for (auto& f : frames_) {
      const double t = static_cast<double>(sample_++) / 48000.0;
      const double saw = std::fmod(220.0 * t, 1.0) - 0.5;
      const double square = std::fmod(293.7 * t, 1.0) < 0.25 ? 0.25 : -0.25;
      const double sine = 0.25 * std::sin(2 * std::numbers::pi * 1760.0 * t);
      f.voice = {static_cast<float>(0.5 * saw), static_cast<float>(square),
                 static_cast<float>(sine)};
      f.mix = f.voice[0] + f.voice[1] + f.voice[2];
    }
    ring_.Write(frames_.data(), frames_.size());
    const auto level = static_cast<std::uint8_t>(sample_ / 800 % 256);
    ring_.SetEnvelopes({level, 200, 255});
  }

 private:
  ScopeRing ring_;
  std::vector<ScopeFrame> frames_;
  std::uint64_t sample_ = 0;
};

void ViewFrame(benchmark::State& state, bool sounding) {
  QTemporaryDir dir;
  WriteSoundFiles(dir.path().toStdString());
  ReadBackPort port;
  VirtualClock clock;
  PortTap tap(port, clock);
  ChipWatch watch;
  tap.AddChipSink(watch);
  QtEventPump pump;
  CountingErrors errors;
  System system(tap, clock, pump, errors, dir.path().toStdString());
  tap.FollowBase([&] { return system.bus().BasePort(); });
  Panel& panel = system.panel();
  panel.UserSetValue(panel.Get("cLFO1on"), 0);
  panel.RaiseLoad();
  FillSequence(system.sequencer(), 3);
  MovingScopes scopes;
  ViewWindow view(watch, clock, &scopes, "bench", 985248);
  view.show();
  WaitExposed(view);
  for (int i = 0; i < 4; ++i) view.DrawFrame();
  const ControlId attack = panel.Get("VCO1_A");
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clock.AdvanceNs(16'666'667);
    if (sounding) {
      scopes.Advance(800);
      // About what 16 ms of the LFO at its fastest with the sequencer brings: a step's writes.
      if (++step % 2 == 0) panel.UserDblClick(panel.Get("F00", step / 2 % kSteps));
      panel.UserSetValue(attack, step % 16);
    }
    state.ResumeTiming();
    view.DrawFrame();
  }
}

void BM_ViewFrameSounding(benchmark::State& state) {
  ViewFrame(state, true);
}
void BM_ViewFrameSilent(benchmark::State& state) {
  ViewFrame(state, false);
}

BENCHMARK(BM_ViewFrameSounding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewFrameSilent)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sidpanel::bench
