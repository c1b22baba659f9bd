// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// MIDI input through RtMidi, on the ALSA sequencer or JACK: the virtual input port "sidpanel" (of
// the client "sidpanel-midi") that any keyboard or sequencer can connect to, and optionally a
// connection to an existing output port.

#include <memory>
#include <string>
#include <vector>

#include "midi/midi_port.h"

namespace sidpanel {

struct MidiPortOptions {
  std::string api = "auto";  // "alsa", "jack" or "auto" (the ALSA sequencer, else JACK)
  std::string connect;       // connect to the first output port whose name contains this
  std::string portName = "sidpanel";
  // The client the port belongs to: "sidpanel-midi:sidpanel" on JACK, so that it never depends
  // on whether the live audio's client "sidpanel" came first.
  std::string clientName = "sidpanel-midi";
};

// Opens the ports. With no MIDI system (no sequencer device, no JACK server) it returns nullptr
// and says why in `message`, in one line; a --midi-in name that matches no port is reported in
// `message` too (with the ports there are), while the virtual port stays open.
// Thread: the panel's thread.
std::unique_ptr<MidiPort> OpenRtMidiPort(const MidiPortOptions& options, std::string& message);

}  // namespace sidpanel
