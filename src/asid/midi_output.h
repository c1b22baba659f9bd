// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the ASID link's messages go: one MIDI output, behind an interface so that the link's
// batching and its handling of a vanished output can be checked without a MIDI system.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/message.h"

namespace sidpanel {

// Why no MIDI port of `system` ("ALSA", "JACK") matched `match`, naming the ports there are
// (each as shown, quoted).
inline Message NoMidiPortMatches(const char* system, const std::string& match,
                                 const std::vector<std::string>& quotedPorts) {
  if (quotedPorts.empty()) {
    return Message::Of(TRANSLATABLE("Message",
                                    "no %1 MIDI port has %2 in its name; there are no MIDI ports "
                                    "to send to"),
                       system, match);
  }
  std::string ports;
  for (std::size_t i = 0; i < quotedPorts.size(); ++i)
    ports += (i > 0 ? ", " : "") + quotedPorts[i];
  return Message::Of(
      TRANSLATABLE("Message", "no %1 MIDI port has %2 in its name; the ports are: %3"), system,
      match, ports);
}

// The port `name` (quoted) is no longer there.
inline Message MidiPortGone(const std::string& quotedName) {
  return Message::Of(TRANSLATABLE("Message", "the port %1 has gone"), quotedName);
}

// Thread: after construction, every call comes from the ASID link's sender thread.
class MidiOutput {
 public:
  virtual ~MidiOutput() = default;

  // Sends one complete message. False when it could not be sent; Problem() says why.
  virtual bool Send(const std::vector<std::uint8_t>& message) = 0;
  // The same, with the register state a board has once it has applied `message` (one register
  // message, empty before anything was written): an output that greets new receivers itself
  // sends them the start and that state.
  virtual bool SendWithState(const std::vector<std::uint8_t>& message,
                             const std::vector<std::uint8_t>& stateAfter) {
    (void)stateAfter;
    return Send(message);
  }
  // Whether the output itself sends a receiver that connects the start and the whole state, in
  // its order with what follows, so that the link need not.
  virtual bool GreetsNewConnections() const { return false; }
  // Messages the output had to drop (no room while its audio system was not taking them).
  virtual std::uint64_t Dropped() const { return 0; }
  // Whether the output, and the port it is connected to, still exist. False also once a send
  // has failed. Cheap enough to be asked a few times a second.
  virtual bool Alive() = 0;
  // Why the output is gone (empty while it is alive).
  virtual Message Problem() const = 0;
  // The port's name as the user sees it: the virtual port or the device's port.
  virtual std::string Name() const = 0;
  // How many receivers the port is connected to, or -1 where that cannot be told. Cheap enough to
  // be asked a few times a second.
  virtual int Connections() { return -1; }
  // Asks to be told (on any thread) when the port's connections may have changed, sooner than the
  // next time Connections() is asked. Called once, before anything is sent.
  virtual void WhenConnectionsChange(std::function<void()> changed) { (void)changed; }
  // Whether the bytes go down a MIDI cable (a hardware port), which carries 3125 bytes a second.
  virtual bool Cable() const { return false; }
};

}  // namespace sidpanel
