// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The ASID chip link: a board over MIDI. It looks like the emulated board to the rest of the
// program (one port at 0x378 that reads back what was written, every other address a floating
// bus), decodes the latch traffic the same way, and sends the chip register writes as ASID
// messages to a MIDI output.
//
// Message boundaries: the panel writes the registers of a flush back to back (a full flush's 512
// port writes take about a microsecond), and whatever one event sends (a step selection's full
// flush, its triggers, the tick's own flush) follows within well under a millisecond, while events
// come at least one 5 ms tick apart. So a message is closed when no register write has come for a
// quiet gap (1 ms by default), and at once when the next write does not fit it (its register's
// slots are taken). Every write is carried in order of messages; none is merged away.
//
// A reset of the chip (the board's reset line) becomes one message that writes 0 to all 25
// registers, which is what the reset does to a chip: the register images are cleared right after
// it, and the chip behind the MIDI cable must agree with them.
//
// Sending happens on a thread of the link's own: a MIDI output may block (a slow cable, a full
// buffer), and the panel must not wait for it. When the output falls behind (the pattern needs
// more than a classic MIDI cable carries), the messages waiting for it are merged into one that
// holds each register's latest value (a control register's last two, so the last retrigger
// survives): the chip then lags by at most a few messages instead of ever more, and always ends
// where the panel is.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "asid/midi_output.h"
#include "base/clock.h"
#include "base/legacy_ports.h"
#include "base/port_io.h"
#include "chiplink/chip_events.h"
#include "chiplink/read_back_port.h"

namespace sidpanel {

class AsidLink final : public PortIo, private ChipEventSink {
 public:
  static constexpr std::uint16_t kBase = ReadBackPort::kBase;

  struct Options {
    // No register write for this long ends the message being collected.
    std::chrono::microseconds quietGap{1000};
    // How often the sender asks the output whether it still exists.
    std::chrono::milliseconds watchInterval{250};
    // Bytes of register messages that may wait for a slow output before they are merged into
    // one: 128 bytes are 41 ms of a classic MIDI cable, about three full register sets.
    std::size_t backlogBytes = 128;
  };

  // A message for the user, called on the sender thread: once when the output has gone, once
  // when writes first had to be merged to keep within a cable's rate.
  using Notice = std::function<void(const Message&)>;
  using LostNotice = Notice;

  // Sends the start message at once (from the sender thread). `output` may be null: the link was
  // not connected (`problem` says why), answers no detection and sends nothing.
  AsidLink(Clock& clock, std::unique_ptr<MidiOutput> output, Message problem, Options options,
           LostNotice lost);
  AsidLink(Clock& clock, std::unique_ptr<MidiOutput> output, Message problem = {})
      : AsidLink(clock, std::move(output), std::move(problem), Options{}, nullptr) {}
  // Sends what is still collected and the stop message, then ends the sender.
  ~AsidLink() override;
  AsidLink(const AsidLink&) = delete;
  AsidLink& operator=(const AsidLink&) = delete;

  // Thread: the panel's thread, for these four.
  std::uint8_t Inp32(std::uint16_t address) override;
  void Out32(std::uint16_t address, std::uint8_t value) override;
  // " ASID: " and the MIDI port's name at 0x378 while connected; nothing anywhere else.
  std::string CapabilityText(std::int32_t base, int ecrBefore, int ecrAfter, std::uint8_t dataLow,
                             std::uint8_t dataHigh) override;
  std::string Describe() const override;
  Message Description() const override;

  // Any thread. Sends the message being collected now, and waits (up to `limit`) until nothing is
  // waiting or being sent. False when that did not happen (or the output is lost).
  bool Drain(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
  // Any thread: whether the output has gone, and why.
  bool Lost() const;
  Message Problem() const;
  // Any thread. Sends the start message and every register's value as the link last sent it, as
  // for a board that has just been connected (registers never written are left out).
  void SendState();
  // Any thread: how many times waiting writes were merged (a slow output, a cable's rate).
  int Merges() const;
  // Any thread: messages the output had to drop (its audio system not taking them for a while).
  std::uint64_t Dropped() const;
  // Any thread: how the link is doing, for the status line ("ASID: sidpanel ASID, 1 connection,
  // dropped 0, merged 0"), or in brief ("ASID, 1 connection", with what went wrong).
  Message StatusText(bool brief = false) const;

 private:
  // What the panel's thread and the sender share. The sender holds it too, so that a sender left
  // stuck in a dead MIDI library at the end never touches freed memory.
  struct State;

  void OnChipEvent(const ChipEvent& event) override;

  ReadBackPort port_;
  std::string portName_;
  std::shared_ptr<State> state_;
  std::thread sender_;
};

}  // namespace sidpanel
