// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// MIDI input from JACK through a client of our own: the port "sidpanel" of the client
// "sidpanel-midi", optionally connected to an existing output port. A server that goes away is
// noticed and said, its client dropped without touching what the dead server shared with it, and
// the port opened again (and connected again) when a server answers.

#include <memory>
#include <string>

#include "midi/midi_port.h"
#include "midi/port/rtmidi_port.h"

namespace sidpanel {

// Null, with the reason in `message`, when no JACK server answers (`noServer`, when given, then
// says whether none was there at all); otherwise the port, with what became of a --midi-in
// connection in `message`. Thread: the panel's thread.
std::unique_ptr<MidiPort> OpenJackMidiPort(const MidiPortOptions& options, std::string& message,
                                           bool* noServer = nullptr);

}  // namespace sidpanel
