#pragma once
// The headless run: one System on the given chip link, start-up, then the script to its end.

#include <filesystem>
#include <istream>
#include <ostream>

#include "base/clock.h"
#include "base/error_sink.h"
#include "base/port_io.h"

namespace sidpanel {

struct HeadlessRun {
  PortIo& io;
  // The clock the system uses (it may write the bus trace's waits).
  Clock& clock;
  // The clock time is read from and moved on: `virtualClock` when given (waits pass at once),
  // else a real clock (waits sleep).
  Clock& baseClock;
  VirtualClock* virtualClock = nullptr;
  ErrorSink& errors;
  std::filesystem::path presetDir;
};

// Thread: the panel's thread. Returns the script's exit status (see HeadlessDriver::Run).
int RunHeadless(const HeadlessRun& run, std::istream& script, std::ostream& out, std::ostream& err);

}  // namespace sidpanel
