#pragma once
// The headless run: one System on the given chip link, start-up, then the script to its end.

#include <filesystem>
#include <functional>
#include <istream>
#include <ostream>

#include "base/clock.h"
#include "base/error_sink.h"
#include "base/port_io.h"
#include "app/script_reader.h"
#include "midi/midi_input.h"
#include "midi/midi_port.h"

namespace sidpanel {
class System;
}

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
  MidiSettings midi = {};
  // MIDI from a port, in real time only: the waits wake for it and play it at once.
  MidiPort* midiPort = nullptr;
  // Called with the system before start-up (the program sets its directory guard there).
  std::function<void(System&)> onSystem = {};
  // A signal number asking the run to end (0: none), and a descriptor that becomes readable then,
  // so that real-time waits end at once; -1 for none.
  std::function<int()> stopSignal = {};
  int stopFd = -1;
  // A session manager's requests: readable `sessionFd` (-1: none) calls `onSessionWake` with the
  // system, on this thread, whenever the run waits (for time or for the script).
  int sessionFd = -1;
  std::function<void(System&)> onSessionWake = {};
};

// Thread: the panel's thread. Returns the script's exit status (see HeadlessDriver::Run).
int RunHeadless(const HeadlessRun& run, ScriptReader& script, std::ostream& out, std::ostream& err);
int RunHeadless(const HeadlessRun& run, std::istream& script, std::ostream& out, std::ostream& err);

}  // namespace sidpanel
