// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The ASID link's MIDI output as a JACK client of its own. A connection is in the graph only from
// some process cycle after it was made, and what is written before that reaches nobody: so the
// process callback itself watches its port's connections, and in the first cycle a new one is
// live it sends the start and the whole register state before anything else. Messages wait in a
// bounded ring between the link's sender and the process callback; what finds it full is
// counted, and the next message that fits carries the whole state after it.

#include <string>

#include "asid/rtmidi_output.h"

namespace sidpanel {

// Thread: the caller's; the output may then be used from one other thread.
// `match` empty: our own port kAsidPortName, for the user to connect. Otherwise our port is
// connected to the first MIDI input port (a device's or a program's) whose name contains `match`.
MidiOutputOpening OpenJackMidiOutput(const std::string& match);

}  // namespace sidpanel
