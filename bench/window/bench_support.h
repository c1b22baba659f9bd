// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What both window measurements share: a port that answers like one real parallel port, and a
// sequence whose sixteen steps all sound different, so each selection moves every control.

#include <cstdint>
#include <iostream>
#include <random>
#include <string>

#include "app/system.h"
#include "base/error_sink.h"
#include "base/port_io.h"

namespace sidpanel::bench {

// A port at 0x378 whose data register reads back what was written; nothing else answers. The
// board protocol then runs in full, as with a board attached.
class ReadBackPort final : public PortIo {
 public:
  std::uint8_t Inp32(std::uint16_t address) override { return address == 0x378 ? data_ : 0xFF; }
  void Out32(std::uint16_t address, std::uint8_t value) override {
    if (address == 0x378) data_ = value;
  }
  std::string Describe() const override { return "read-back test port at 0x378"; }

 private:
  std::uint8_t data_ = 0xFF;
};

class CountingErrors final : public ErrorSink {
 public:
  void Report(const std::string& message) override {
    ++count;
    std::cerr << "error: " << message << '\n';
  }
  int count = 0;
};

// Random sounds in steps 0 to 15 (gates closed, no triggers), bounds 0 to 15.
inline void FillSequence(StepSequencer& sequencer, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int s = 0; s < kSteps; ++s) {
    Column column = sequencer.PatternStore()[s];
    for (int r = 0; r < 32; ++r) column[r] = static_cast<std::uint8_t>(byte(random));
    for (const int control : {4, 11, 18}) column[control] &= 0xFE;
    for (int v = 0; v < 3; ++v) {
      column[kRowTrigger + 2 * v] = 0;
      column[kRowTrigger + 2 * v + 1] = 1;
    }
    sequencer.SetColumn(s, column);
  }
  sequencer.SetPatternValue(0, kRowLowerBound, 0);
  sequencer.SetPatternValue(0, kRowUpperBound, 15);
}

}  // namespace sidpanel::bench

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <fstream>

namespace sidpanel::bench {

// Nine silent presets and an empty sequence, so start-up finds every file it reads.
inline void WriteSoundFiles(const std::filesystem::path& dir) {
  const auto write = [](const std::filesystem::path& file, int count) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < count; ++i) out << "0\r\n";
  };
  for (int n = 1; n <= 9; ++n) write(dir / (std::to_string(n) + ".6581"), 32);
  write(dir / "Default.SQF", 1024);
}

// Runs the event loop until the window is on screen (at most 5 s).
inline bool WaitExposed(QWidget& window) {
  QDeadlineTimer deadline(5000);
  while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace sidpanel::bench
