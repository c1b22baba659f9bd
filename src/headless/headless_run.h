// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The headless run: one System on the given chip link, start-up, then the script to its end.

#include <filesystem>
#include <functional>
#include <istream>
#include <ostream>
#include <vector>

#include "app/script_reader.h"
#include "base/clock.h"
#include "base/error_sink.h"
#include "base/port_io.h"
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
  // Descriptors that bring news (the live sound's): `onReadable` is called whenever one becomes
  // readable, during waits and while the next line is awaited.
  struct Watch {
    int fd;
    std::function<void()> onReadable;
  };
  std::vector<Watch> watches = {};
};

// Thread: the panel's thread. Returns the script's exit status (see HeadlessDriver::Run).
int RunHeadless(const HeadlessRun& run, ScriptReader& script, std::ostream& out, std::ostream& err);
int RunHeadless(const HeadlessRun& run, std::istream& script, std::ostream& out, std::ostream& err);

}  // namespace sidpanel
