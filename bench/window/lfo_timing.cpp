// SPDX-License-Identifier: GPL-2.0-or-later
// Measures the LFO's tick rhythm in the real window: start-up as the program runs it, then
// "Sequencer +" at rate 0 and width 0, so every other tick selects the next step and redraws the
// panel. Reports the spread of the intervals between ticks and how far the tick count drifts from
// the time that passed, and the CPU time the program used meanwhile. With --view the view window
// is open too, fed by its own chip through the port tap, drawing at 60 frames a second, and the
// LFO gates all three voices, so the scopes have something to show.
//
//   lfo_timing [--seconds N] [--view]   (needs a display; under Xvfb: DISPLAY=:99 lfo_timing)

#include <sys/resource.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "window/main_window.h"
#include "window/qt_services.h"
#include "window/tick_timer.h"
#ifdef SIDPANEL_BENCH_VIEW
#include "emulation/scope_feed.h"
#include "view/chip_watch.h"
#include "view/port_tap.h"
#include "window/view_window.h"
#endif

namespace {

using SteadyTime = std::chrono::steady_clock;
using namespace sidpanel;

double Ms(SteadyTime::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto k = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(k, v.size() - 1)];
}

double CpuMs(int who) {
  rusage u{};
  getrusage(who, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  int seconds = 60;
  bool withView = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else if (a == "--view") {
      withView = true;
    } else {
      std::fprintf(stderr, "usage: lfo_timing [--seconds N] [--view]\n");
      return 2;
    }
  }
#ifndef SIDPANEL_BENCH_VIEW
  if (withView) {
    std::fprintf(stderr, "lfo_timing: this build has no emulation, so no view to measure\n");
    return 2;
  }
#endif
  if (seconds <= 0) {
    std::fprintf(stderr, "lfo_timing: --seconds needs a positive whole number\n");
    return 2;
  }
  QTemporaryDir dir;
  sidpanel::bench::WriteSoundFiles(dir.path().toStdString());
  sidpanel::bench::ReadBackPort port;
  SteadyClock clock;
  QtEventPump pump;
  WindowErrorSink errors;
#ifdef SIDPANEL_BENCH_VIEW
  PortTap tap(port, clock);
  ChipWatch watch;
  ScopeFeed feed(clock, EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal);
  tap.AddChipSink(watch);
  tap.AddChipSink(feed);
  PortIo& io = withView ? static_cast<PortIo&>(tap) : port;
#else
  PortIo& io = port;
#endif
  System system(io, clock, pump, errors, dir.path().toStdString());
  MainWindow window(system, port.Describe());
  errors.Attach(&window);
  Panel& panel = system.panel();
  const ControlId timerId = panel.Get("TLFO1");
  TickTimer* timer = window.Timer(timerId);

  // Each tick stamped as it arrives, and the work it took: the window's own handling of it.
  bool recording = false;
  std::vector<SteadyTime::time_point> arrivals;
  std::vector<double> work;
  const auto deliver = timer->onTick;
  timer->onTick = [&] {
    const auto arrived = SteadyTime::now();
    deliver();
    if (!recording) return;
    arrivals.push_back(arrived);
    work.push_back(Ms(SteadyTime::now() - arrived));
  };
  int selections = 0;
  const int observer = panel.AddObserver([&](ControlId id, Prop prop) {
    if (recording && prop == Prop::FillColor && panel.Def(id).array == "SQQ_Led" &&
        panel.FillColor(id) == kGreen) {
      ++selections;
    }
  });

  SteadyTime::time_point begin, end;
  window.show();
  if (!sidpanel::bench::WaitExposed(window)) {
    std::fprintf(stderr, "lfo_timing: the window did not appear\n");
    return 1;
  }
  // The view's frames, each timed from the tick it follows.
  std::vector<double> frameWork;
  std::uint64_t framesBefore = 0;
#ifdef SIDPANEL_BENCH_VIEW
  std::unique_ptr<ViewWindow> view;
  if (withView) {
    tap.FollowBase([&] { return system.bus().BasePort(); });
    view = std::make_unique<ViewWindow>(watch, clock, &feed, "lfo_timing", feed.ClockHz());
    view->FollowTicks(timer);
    const auto frame = timer->afterTick;
    timer->afterTick = [&, frame](std::int64_t tickStartedNs) {
      const std::uint64_t drawn = view->FramesDrawn();
      const auto started = SteadyTime::now();
      frame(tickStartedNs);
      if (recording && view->FramesDrawn() != drawn)
        frameWork.push_back(Ms(SteadyTime::now() - started));
    };
    view->show();
    if (!sidpanel::bench::WaitExposed(*view)) {
      std::fprintf(stderr, "lfo_timing: the view did not appear\n");
      return 1;
    }
  }
#endif
  // Start-up as the window's Load runs it (it yields to the event loop and blocks in the board's
  // initialisation); the measurement starts once it is over.
  panel.RaiseLoad();
  sidpanel::bench::FillSequence(system.sequencer(), 7);
  panel.UserSetValue(panel.Get("LFO1Rate"), 0);
  panel.UserSetValue(panel.Get("LFO1PW"), 0);
  panel.UserSetValue(panel.Get("cLFO1_SEQ1"), 1);
  if (withView) {
    for (const char* gate : {"cLFO1_Gate1", "cLFO1_Gate2", "cLFO1_Gate3"}) {
      panel.UserSetValue(panel.Get(gate), 1);
    }
  }
#ifdef SIDPANEL_BENCH_VIEW
  if (view) framesBefore = view->FramesDrawn();
  const std::int64_t viewCpuBefore = feed.ThreadCpuNs();
#endif
  double cpuBegin = CpuMs(RUSAGE_SELF), guiCpuBegin = CpuMs(RUSAGE_THREAD), cpuEnd = 0,
         guiCpuEnd = 0;
  std::uint64_t framesAfter = 0;
  recording = true;
  begin = SteadyTime::now();
  QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &window, [&] {
    end = SteadyTime::now();
    cpuEnd = CpuMs(RUSAGE_SELF);
    guiCpuEnd = CpuMs(RUSAGE_THREAD);
#ifdef SIDPANEL_BENCH_VIEW
    if (view) framesAfter = view->FramesDrawn();
#endif
    recording = false;
    QCoreApplication::exit(0);
  });
  QApplication::exec();
  panel.RemoveObserver(observer);
  errors.Attach(nullptr);

  const auto& a = arrivals;
  if (a.size() < 3) {
    std::fprintf(stderr, "lfo_timing: only %zu ticks arrived\n", a.size());
    return 1;
  }
  std::vector<double> intervals;
  for (std::size_t i = 1; i < a.size(); ++i) intervals.push_back(Ms(a[i] - a[i - 1]));
  const double elapsed = Ms(end - begin);
  const double interval = panel.Value(timerId);
  const double expected = elapsed / interval;
  const double drift = (expected - static_cast<double>(a.size())) / expected * 100.0;

  std::printf("platform            %s, event dispatcher %s, ticks from %s\n",
              qPrintable(QGuiApplication::platformName()),
              QCoreApplication::eventDispatcher()->metaObject()->className(),
              timer->UsesKernelTimer() ? "the kernel timer" : "a precise QTimer");
  std::printf("measured            %.1f ms, timer interval %.0f ms\n", elapsed, interval);
  std::printf("ticks               %zu (expected %.1f), step selections %d\n", a.size(), expected,
              selections);
  std::printf("interval median     %.3f ms\n", Percentile(intervals, 50));
  std::printf("interval p99        %.3f ms\n", Percentile(intervals, 99));
  std::printf("interval p99.9      %.3f ms\n", Percentile(intervals, 99.9));
  std::printf("interval min / max  %.3f / %.3f ms\n",
              *std::min_element(intervals.begin(), intervals.end()),
              *std::max_element(intervals.begin(), intervals.end()));
  std::printf("drift               %.4f %% (ticks missing against elapsed time)\n", drift);
  // Where the intervals lie, in 0.1 ms bins around the nominal one.
  std::printf("intervals (ms)      ");
  for (double lo = interval - 0.5; lo < interval + 0.5; lo += 0.1) {
    const auto n = std::count_if(intervals.begin(), intervals.end(),
                                 [&](double v) { return v >= lo && v < lo + 0.1; });
    std::printf("%.1f:%ld ", lo, static_cast<long>(n));
  }
  std::printf("\n");
  std::printf("work per tick       median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              Percentile(work, 50), Percentile(work, 99),
              work.empty() ? 0.0 : *std::max_element(work.begin(), work.end()));
  std::printf("CPU, whole program  %.1f %% of one core\n", (cpuEnd - cpuBegin) / elapsed * 100.0);
  std::printf("CPU, window thread  %.1f %% of one core\n",
              (guiCpuEnd - guiCpuBegin) / elapsed * 100.0);
#ifdef SIDPANEL_BENCH_VIEW
  if (withView) {
    const double viewCpuMs = static_cast<double>(feed.ThreadCpuNs() - viewCpuBefore) / 1e6;
    std::printf("CPU, view's chip    %.1f %% of one core (its own thread)\n",
                viewCpuMs / elapsed * 100.0);
    std::printf("view frames         %llu, %.1f per second\n",
                static_cast<unsigned long long>(framesAfter - framesBefore),
                static_cast<double>(framesAfter - framesBefore) / elapsed * 1000.0);
    std::printf("work per frame      median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                Percentile(frameWork, 50), Percentile(frameWork, 99),
                frameWork.empty() ? 0.0 : *std::max_element(frameWork.begin(), frameWork.end()));
    view.reset();
  }
#endif
  return 0;
}
