// SPDX-License-Identifier: GPL-2.0-or-later
// One step selection as the user makes it with a double-click: the step's sound is loaded, every
// control of the panel redrawn from the model and all 32 registers sent. With and without the
// window, so the window's share shows.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "bench_support.h"
#include "window/main_window.h"
#include "window/qt_services.h"

namespace sidpanel::bench {
namespace {

struct Rig {
  explicit Rig(bool withWindow) {
    WriteSoundFiles(dir.path().toStdString());
    system = std::make_unique<System>(port, clock, pump, errors, dir.path().toStdString());
    Panel& panel = system->panel();
    // No LFO ticks between the selections being measured.
    panel.UserSetValue(panel.Get("cLFO1on"), 0);
    if (withWindow) {
      window = std::make_unique<MainWindow>(*system);
      window->show();
      WaitExposed(*window);
    }
    panel.RaiseLoad();
    FillSequence(system->sequencer(), 1);
    for (int i = 0; i < kSteps; ++i) frames[i] = panel.Get("F00", i);
    QCoreApplication::processEvents();
  }

  QTemporaryDir dir;
  ReadBackPort port;
  VirtualClock clock;
  QtEventPump pump;
  CountingErrors errors;
  std::unique_ptr<System> system;
  std::unique_ptr<MainWindow> window;
  ControlId frames[kSteps]{};
};

void SelectStep(benchmark::State& state, bool withWindow) {
  Rig rig(withWindow);
  Panel& panel = rig.system->panel();
  int step = 1;
  for (auto _ : state) {
    panel.UserDblClick(rig.frames[step]);
    // Whatever drawing the selection's own yield left pending belongs to the selection.
    QCoreApplication::processEvents();
    step = (step + 1) % kSteps;
  }
  if (rig.system->sequencer().SelectedStep() != (step + kSteps - 1) % kSteps) {
    state.SkipWithError("the selections did not take place");
  }
}

void BM_SelectStepWithWindow(benchmark::State& state) {
  SelectStep(state, true);
}
void BM_SelectStepModelOnly(benchmark::State& state) {
  SelectStep(state, false);
}

BENCHMARK(BM_SelectStepWithWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SelectStepModelOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace sidpanel::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
