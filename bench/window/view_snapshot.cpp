// SPDX-License-Identifier: GPL-2.0-or-later
// Renders the view window offscreen with a sawtooth on voice 1, a pulse on voice 2 and noise
// through the low-pass on voice 3, played by the whole system through the port tap into the view's
// chip in real time, and saves the picture.
//
//   QT_QPA_PLATFORM=offscreen view_snapshot OUT.png
//   view_snapshot --screen OUT.png   (on an X display: what the X server shows, after a second of
//                                     frames drawn as the running view draws them)

#include <QApplication>
#include <QDeadlineTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "bench_support.h"
#include "emulation/scope_feed.h"
#include "view/chip_watch.h"
#include "view/port_tap.h"
#include "window/qt_services.h"
#include "window/view_window.h"

int main(int argc, char** argv) {
  using namespace sidpanel;
  QApplication app(argc, argv);
  const bool screen = argc == 3 && std::string(argv[1]) == "--screen";
  if (argc != 2 && !screen) {
    std::fprintf(stderr, "usage: view_snapshot [--screen] OUT.png\n");
    return 2;
  }
  const char* out = argv[argc - 1];
  QTemporaryDir dir;
  bench::WriteSoundFiles(dir.path().toStdString());
  bench::ReadBackPort port;
  SteadyClock clock;
  PortTap tap(port, clock);
  ChipWatch watch;
  ScopeFeed feed(clock, EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal);
  tap.AddChipSink(watch);
  tap.AddChipSink(feed);
  QtEventPump pump;
  bench::CountingErrors errors;
  System system(tap, clock, pump, errors, dir.path().toStdString());
  tap.FollowBase([&] { return system.bus().BasePort(); });
  system.panel().RaiseLoad();

  ViewWindow view(watch, clock, &feed,
                  "Quelle: Emulation, eine Kopie mit denselben Schreibzugriffen", feed.ClockHz());
  view.show();
  Image r = system.image().RegisterImage();
  const auto voice = [&](int v, int freq, int pw, int control) {
    r[7 * v + 0] = freq & 255, r[7 * v + 1] = freq >> 8;
    r[7 * v + 2] = pw & 255, r[7 * v + 3] = pw >> 8;
    r[7 * v + 5] = 0x09, r[7 * v + 6] = 0xF8;
    r[7 * v + 4] = control;
  };
  voice(0, 3747, 0, 0x21);     // sawtooth, A3
  voice(1, 4997, 1024, 0x41);  // pulse at 25 %, near D4
  voice(2, 30000, 0, 0x81);    // noise
  r[21] = 0, r[22] = 0x60;     // cutoff 768
  r[23] = 0x84;                // resonance 8, voice 3 through the filter
  r[24] = 0x1F;                // low-pass, volume 15
  system.image().SetSound(r);
  system.image().FlushImage(ChipImage::Flush::ChangedOnly);
  QDeadlineTimer settle(700);
  while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  view.DrawFrame();
  QPixmap shot;
  if (screen) {
    // Frames as the running view draws them, each painting only what changed; then the window's
    // pixels as the X server has them.
    for (int i = 0; i < 60; ++i) {
      QDeadlineTimer frame(16);
      while (!frame.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
      view.DrawFrame();
    }
    QCoreApplication::processEvents();
    shot = view.screen()->grabWindow(view.winId());
  } else {
    shot = view.grab();
  }
  if (!shot.save(QString::fromLocal8Bit(out))) {
    std::fprintf(stderr, "view_snapshot: cannot write %s\n", out);
    return 1;
  }
  return errors.count == 0 ? 0 : 1;
}
