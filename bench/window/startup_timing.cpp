// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up to a usable window with the emulated board, as the program builds it: the board (its
// live sound opened, whatever the machine has), the system, the window shown and start-up run.
// The board needs no settling time, so its waits pass at once.
//
//   startup_timing [--runs N]     (offscreen: QT_QPA_PLATFORM=offscreen startup_timing)
//
// Each run is a fresh process (this program runs itself), so every run pays what a user's start
// pays after the program is loaded. Reports the median and the slowest.

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/system.h"
#include "base/clock.h"
#include "emulation/emulated_board.h"
#include "window/main_window.h"
#include "window/qt_services.h"

namespace {

using namespace sidpanel;
using Steady = std::chrono::steady_clock;

class QuietErrors final : public ErrorSink {
 public:
  void Report(const std::string&) override {}
};

// One start: returns the milliseconds from entry to the end of start-up.
int OneRun(int argc, char** argv) {
  const auto start = Steady::now();
  QApplication app(argc, argv);
  QTemporaryDir dir;
  UnsettledClock clock;
  QuietErrors quiet;
  EmulatedBoard board(clock, EmulationOptions{}, quiet);
  QtEventPump pump;
  WindowErrorSink errors;
  System system(board.Port(), clock, pump, errors, dir.path().toStdString());
  MainWindow window(system, board.Port().Describe());
  errors.Attach(&window);
  window.show();
  window.PostLoad();
  while (!system.StartedUp()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  const double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
  errors.Attach(nullptr);
  std::printf("%.2f\n", ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--one") return OneRun(argc, argv);
  int runs = 20;
  if (argc > 2 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const std::string command = std::string("'") + argv[0] + "' --one 2>/dev/null";
    FILE* child = ::popen(command.c_str(), "r");
    double value = 0;
    if (child == nullptr || std::fscanf(child, "%lf", &value) != 1) {
      std::fprintf(stderr, "startup_timing: a run failed\n");
      if (child) ::pclose(child);
      return 1;
    }
    ::pclose(child);
    ms.push_back(value);
  }
  std::sort(ms.begin(), ms.end());
  std::printf(
      "start-up to a usable window, emulated board, %d runs: median %.1f ms, slowest %.1f ms\n",
      runs, ms[ms.size() / 2], ms.back());
  return 0;
}
