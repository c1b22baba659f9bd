// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A source of MIDI bytes from outside (a MIDI system's port). Bytes arrive on the source's own
// thread; the panel's thread watches WakeFd() in its event loop (or in its waits) and takes them
// with Drain(), then hands them to MidiInput::ReceivePortBytes.

#include <cstdint>
#include <string>
#include <vector>

#include "base/message.h"

namespace sidpanel {

class MidiPort {
 public:
  virtual ~MidiPort() = default;
  // Readable while bytes wait. Thread: any.
  virtual int WakeFd() const = 0;
  // Appends the waiting bytes to `out` and clears the wake-up. Thread: the panel's thread.
  virtual void Drain(std::vector<std::uint8_t>& out) = 0;
  // What the user should hear about since the last call (the MIDI system gone or back, messages
  // dropped); each comes with a wake-up too. Thread: the panel's thread.
  virtual std::vector<Message> TakeNotices() { return {}; }
};

// The notice for messages that found the port's ring full.
inline Message DroppedNotice(std::uint64_t count) {
  return Message::Of(count == 1 ? TRANSLATABLE("Message",
                                               "MIDI: %1 message was dropped: they came "
                                               "faster than the panel took them")
                                : TRANSLATABLE("Message",
                                               "MIDI: %1 messages were dropped: they came faster "
                                               "than the panel took them"),
                     static_cast<unsigned long long>(count));
}

}  // namespace sidpanel
