// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// MIDI bytes to messages. One reader of bytes, and two uses of it: the port's, which honours
// running status and drops anything it does not use (SysEx, active sensing, system common, a
// message cut short by a new status), and the headless script's, which takes one line of hex bytes
// and refuses anything malformed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sidpanel {

// One complete channel or real-time message. Channel messages carry their status (type in the high
// nibble, channel 0..15 in the low one) and one or two data bytes; real-time messages (clock,
// start, continue, stop) carry only their status.
struct MidiMessage {
  std::uint8_t status = 0;
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
  friend bool operator==(const MidiMessage&, const MidiMessage&) = default;

  std::uint8_t Type() const { return status >= 0xF0 ? status : status & 0xF0; }
  int Channel() const { return status & 0x0F; }  // 0-based; meaningless for real-time messages
};

namespace midi {
inline constexpr std::uint8_t kNoteOff = 0x80, kNoteOn = 0x90, kPolyPressure = 0xA0,
                              kControlChange = 0xB0, kProgramChange = 0xC0, kChannelPressure = 0xD0,
                              kPitchBend = 0xE0;
inline constexpr std::uint8_t kSysEx = 0xF0, kSysExEnd = 0xF7, kClock = 0xF8, kStart = 0xFA,
                              kContinue = 0xFB, kStop = 0xFC, kActiveSensing = 0xFE, kReset = 0xFF;
// Data bytes that follow a status byte: 0 for real-time and SysEx, -1 for undefined statuses.
int DataBytesAfter(std::uint8_t status);
}  // namespace midi

// The one reading of MIDI bytes, one at a time: running status, SysEx, real-time bytes inside
// other messages. What it does with a byte that breaks the rules is the caller's choice: the strict
// reader stops there (the byte changes nothing), the forgiving one drops what the byte spoils and
// reads on as the wire allows.
class MidiByteReader {
 public:
  enum class Fault {
    kNone,
    kNotStatus,     // an undefined status byte
    kStrayEnd,      // F7 with no SysEx to end
    kSysExUnended,  // a status byte inside a SysEx
    kIncomplete,    // a status byte while a message still waits for data
    kOrphan,        // a data byte with no status before it
  };
  enum class Policy { kStrict, kForgiving };
  struct Step {
    Fault fault = Fault::kNone;
    std::optional<MidiMessage> message;  // a channel or real-time message made whole
  };

  explicit MidiByteReader(Policy policy) : policy_(policy) {}
  Step Feed(std::uint8_t byte);
  bool InSysEx() const { return inSysEx_; }
  bool Incomplete() const { return need_ > 0; }

 private:
  void Start(std::uint8_t status);

  Policy policy_;
  std::uint8_t running_ = 0;  // channel status for running status, 0 when none
  std::uint8_t status_ = 0;   // of the message in progress
  bool inSysEx_ = false;
  std::uint8_t data_[2] = {0, 0};
  int have_ = 0;
  int need_ = 0;  // data bytes of the message in progress, 0 when none
};

// The port's reader: bytes arrive in any split, and messages come out as soon as they are whole.
// Real-time bytes may sit inside another message, as the wire allows. Malformed input is dropped
// without harm (as are SysEx, active sensing and system common); nothing here can fail.
// Thread: one thread at a time.
class MidiStreamParser {
 public:
  // Feeds bytes; appends each completed message to `out`.
  void Feed(std::span<const std::uint8_t> bytes, std::vector<MidiMessage>& out);
  void Reset();

 private:
  MidiByteReader reader_{MidiByteReader::Policy::kForgiving};
};

// The headless script's reader: "90 3c 64 80 3c 00" (hex bytes, either case, blank separated).
// Running status inside the line is allowed; a complete SysEx (F0 .. F7) is accepted and ignored.
// A token that is not two hex digits, a data byte with no status before it, an undefined status
// byte or a message left incomplete at the end is an error, whose reason is returned.
struct MidiLine {
  std::vector<MidiMessage> messages;
  std::string error;  // empty when the line was good
};
MidiLine ParseMidiHexLine(std::string_view text);

}  // namespace sidpanel
