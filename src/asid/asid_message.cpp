// SPDX-License-Identifier: GPL-2.0-or-later
#include "asid/asid_message.h"

namespace sidpanel::asid {

namespace {
// Slot order: the registers in ascending order with the three control registers taken out, then
// volume and filter mode (24), then the control registers, then their second writes.
constexpr std::array<std::uint8_t, kSlots> kSlotRegisters = {
    0,
    1,
    2,
    3,
    5,
    6,
    7,  // mask byte 0
    8,
    9,
    10,
    12,
    13,
    14,
    15,  // mask byte 1
    16,
    17,
    19,
    20,
    21,
    22,
    23,  // mask byte 2
    chip::kModeVolume,
    chip::kVoiceControl[0],
    chip::kVoiceControl[1],
    chip::kVoiceControl[2],
    chip::kVoiceControl[0],
    chip::kVoiceControl[1],
    chip::kVoiceControl[2],  // mask byte 3: the last three are the second writes
};

constexpr int kFirstSecondSlot = 25;

constexpr std::array<std::int8_t, kCarriedRegisters> PrimarySlots() {
  std::array<std::int8_t, kCarriedRegisters> slots{};
  for (int s = kFirstSecondSlot - 1; s >= 0; --s)
    slots[kSlotRegisters[s]] = static_cast<std::int8_t>(s);
  return slots;
}
constexpr std::array<std::int8_t, kCarriedRegisters> kPrimarySlot = PrimarySlots();

// The second slot of a voice's control register, or -1.
int SecondSlot(std::uint8_t reg) {
  switch (reg) {
    case chip::kVoiceControl[0]:
      return kFirstSecondSlot;
    case chip::kVoiceControl[1]:
      return kFirstSecondSlot + 1;
    case chip::kVoiceControl[2]:
      return kFirstSecondSlot + 2;
    default:
      return -1;
  }
}

std::vector<std::uint8_t> Command(std::uint8_t command) {
  return {kSysExStart, kManufacturer, command, kSysExEnd};
}
}  // namespace

std::vector<std::uint8_t> StartMessage() {
  return Command(kStartCommand);
}
std::vector<std::uint8_t> StopMessage() {
  return Command(kStopCommand);
}

const std::array<std::uint8_t, kSlots>& SlotRegisters() {
  return kSlotRegisters;
}

bool RegisterMessage::Add(std::uint8_t reg, std::uint8_t value) {
  if (!Carried(reg)) return false;
  int slot = kPrimarySlot[reg];
  if (slots_[slot] >= 0) {
    slot = SecondSlot(reg);
    if (slot < 0 || slots_[slot] >= 0) return false;
  }
  slots_[slot] = value;
  ++count_;
  return true;
}

void RegisterMessage::Clear() {
  slots_.fill(-1);
  count_ = 0;
}

std::vector<std::uint8_t> RegisterMessage::Encode() const {
  // Header, four mask bytes, four top-bit bytes, the data, the end.
  std::vector<std::uint8_t> out(3 + 8 + static_cast<std::size_t>(count_) + 1, 0);
  out[0] = kSysExStart;
  out[1] = kManufacturer;
  out[2] = kRegisterCommand;
  std::size_t data = 11;
  for (int s = 0; s < kSlots; ++s) {
    if (slots_[s] < 0) continue;
    const auto bit = static_cast<std::uint8_t>(1u << (s % 7));
    out[3 + s / 7] |= bit;
    if (slots_[s] & 0x80) out[7 + s / 7] |= bit;
    out[data++] = static_cast<std::uint8_t>(slots_[s] & 0x7F);
  }
  out[data] = kSysExEnd;
  return out;
}

std::string MalformedText(Malformed why) {
  switch (why) {
    case Malformed::kMissingValues:
      return "the masks claim more values than follow";
    case Malformed::kExtraValues:
      return "more values follow than the masks claim";
    case Malformed::kTopBit:
      return "a byte inside the message has its top bit set";
    case Malformed::kUnknownCommand:
      return "an unknown ASID command";
    case Malformed::kTooLong:
      return "longer than any ASID message";
    case Malformed::kNotStarted:
      return "register data before the start";
    case Malformed::kNone:
      break;
  }
  return {};
}

IncomingMessage DecodeIncoming(std::span<const std::uint8_t> sysex, bool cut, bool tooLong) {
  IncomingMessage in;
  if (sysex.size() < 2 || sysex[0] != kSysExStart || sysex[1] != kManufacturer) return in;
  const auto refuse = [&in](Malformed why) {
    in.kind = Incoming::kMalformed;
    in.why = why;
    in.writes.clear();
    return in;
  };
  // A status byte inside a system exclusive message ends it; the reader hands on what came
  // before, so "cut" is how a byte with its top bit set shows here.
  if (cut) return refuse(Malformed::kTopBit);
  if (tooLong) return refuse(Malformed::kTooLong);
  const bool ended = sysex.back() == kSysExEnd;
  const std::span<const std::uint8_t> body = sysex.subspan(1, sysex.size() - (ended ? 2 : 1));
  for (const std::uint8_t b : body) {
    if (b & 0x80) return refuse(Malformed::kTopBit);
  }
  if (!ended || body.size() < 2) return refuse(Malformed::kMissingValues);
  const std::uint8_t command = body[1];
  if (command == kStartCommand || command == kStopCommand) {
    if (body.size() > 2) return refuse(Malformed::kExtraValues);
    in.kind = command == kStartCommand ? Incoming::kStart : Incoming::kStop;
    return in;
  }
  if (command != kRegisterCommand) return refuse(Malformed::kUnknownCommand);
  // 2D 4E, four mask bytes, four top-bit bytes, then the values.
  constexpr std::size_t kValues = 10;
  if (body.size() < kValues) return refuse(Malformed::kMissingValues);
  std::size_t next = kValues;
  for (int s = 0; s < kSlots; ++s) {
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (s % 7));
    if ((body[2 + s / 7] & bit) == 0) continue;
    if (next >= body.size()) return refuse(Malformed::kMissingValues);
    const bool top = (body[6 + s / 7] & bit) != 0;
    in.writes.emplace_back(kSlotRegisters[s],
                           static_cast<std::uint8_t>(body[next++] | (top ? 0x80 : 0)));
  }
  if (next != body.size()) return refuse(Malformed::kExtraValues);
  in.kind = Incoming::kRegisters;
  return in;
}

}  // namespace sidpanel::asid
