// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The ASID link's MIDI output, on the ALSA sequencer (through RtMidi) or JACK (jack_output.h):
// either a virtual output port that the user connects to the board, or a connection to the first
// existing port whose name contains a given text.

#include <memory>
#include <string>

#include "asid/midi_output.h"

namespace sidpanel {

enum class MidiSystem { Alsa, Jack };

inline constexpr const char* kAsidPortName = "sidpanel ASID";

struct MidiOutputOpening {
  std::unique_ptr<MidiOutput> output;  // null when nothing could be opened
  Message problem;                     // why not, for the user (names the ports there are)
};

// Thread: the caller's; the output it returns may then be used from one other thread.
// `match` empty: a virtual port named kAsidPortName. Otherwise the first port (a device's or a
// program's MIDI input) whose name contains `match`.
MidiOutputOpening OpenMidiOutput(MidiSystem system, const std::string& match);

}  // namespace sidpanel
