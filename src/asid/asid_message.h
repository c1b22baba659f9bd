// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The ASID messages: MIDI system exclusive messages that carry chip register writes to a board
// that plays them on a real chip. One register message holds at most one write per register, plus
// a second write to each voice's control register in a slot of its own, so that a gate closed and
// opened again within one message still restarts the envelope.
//
// Layout of a register message: F0 2D 4E, four mask bytes, four bytes of top bits, one data byte
// per write, F7. Bit b of mask byte k marks slot 7k + b as present; the same bit of top-bit byte k
// is bit 7 of that slot's value; the data bytes hold the low seven bits, in slot order. A receiver
// applies the slots in their order, which is why the control registers come last and their second
// writes after them.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "chiplink/chip_registers.h"

namespace sidpanel::asid {

inline constexpr std::uint8_t kSysExStart = 0xF0;
inline constexpr std::uint8_t kSysExEnd = 0xF7;
inline constexpr std::uint8_t kManufacturer = 0x2D;
inline constexpr std::uint8_t kStartCommand = 0x4C;
inline constexpr std::uint8_t kStopCommand = 0x4D;
inline constexpr std::uint8_t kRegisterCommand = 0x4E;

// 25 writable chip registers (0-24) and three second slots for the control registers 4, 11, 18.
inline constexpr int kSlots = 28;
inline constexpr int kCarriedRegisters = chip::kWritableRegisters;

// "Start playing" and "stop playing".
std::vector<std::uint8_t> StartMessage();
std::vector<std::uint8_t> StopMessage();

// The chip register of each slot, in slot (and so in apply) order.
const std::array<std::uint8_t, kSlots>& SlotRegisters();
// Whether the protocol carries writes to `reg` at all: 0-24. Registers 25-28 are the chip's read
// registers and 29-31 do not exist on it, so a board has nothing to do with them.
inline bool Carried(std::uint8_t reg) {
  return reg < kCarriedRegisters;
}

// The register writes of one message, collected in the order they are made.
// Thread: whoever owns it.
class RegisterMessage {
 public:
  RegisterMessage() { slots_.fill(-1); }

  // Adds a write to a carried register. False, and the message unchanged, when the register's
  // slots are taken already (a second write to an ordinary register, a third to a control
  // register): the caller sends this message and begins the next with the write.
  bool Add(std::uint8_t reg, std::uint8_t value);
  bool Empty() const { return count_ == 0; }
  int Count() const { return count_; }
  void Clear();

  // The complete system exclusive message, F0 to F7.
  std::vector<std::uint8_t> Encode() const;

 private:
  std::array<std::int16_t, kSlots> slots_;  // value, or -1 for an empty slot
  int count_ = 0;
};

// What an incoming system exclusive message is to a receiver, and, for register data, the writes
// it carries in the order they are applied.
enum class Incoming : std::uint8_t { kNotAsid, kStart, kStop, kRegisters, kMalformed };
enum class Malformed : std::uint8_t {
  kNone,
  kMissingValues,   // the masks claim more values than follow (or the header is cut short)
  kExtraValues,     // more values follow than the masks claim
  kTopBit,          // a byte with its top bit set inside the message
  kUnknownCommand,  // a command byte this receiver does not know
  kTooLong,         // longer than any ASID message, so cut off where it was read
  kNotStarted,      // register data before any start: judged by the receiver, not here
};
// A short phrase for a status line or a script's answer.
std::string MalformedText(Malformed why);

struct IncomingMessage {
  Incoming kind = Incoming::kNotAsid;
  Malformed why = Malformed::kNone;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> writes;  // register, value
};

// `sysex` is the message from F0 on, with its F7 unless a status byte cut it short (`cut`);
// `tooLong` when only its beginning was kept.
IncomingMessage DecodeIncoming(std::span<const std::uint8_t> sysex, bool cut = false,
                               bool tooLong = false);

}  // namespace sidpanel::asid
