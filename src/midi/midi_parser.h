// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// MIDI bytes to messages. One reader of bytes, and two uses of it: the port's, which honours
// running status and drops anything it does not use (active sensing, system common, a message cut
// short by a new status), and the headless script's, which takes one line of hex bytes and refuses
// anything malformed. Both hand on system exclusive messages (ASID comes that way), each kept up to
// a bound.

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

// The most of one system exclusive message that is kept: ASID's longest is 40 bytes, and a sender
// of something far longer (a sample dump) must not make the panel's thread hold it all.
inline constexpr std::size_t kMaxSysExBytes = 256;

// A system exclusive message as it came: F0, the body and F7, unless a status byte cut it short.
struct SysExMessage {
  std::vector<std::uint8_t> bytes;
  bool cut = false;      // ended by a status byte (which the reader then read on from)
  bool tooLong = false;  // longer than kMaxSysExBytes: `bytes` holds its beginning
  // How many channel or real-time messages of the same feed came before it.
  std::size_t position = 0;
  friend bool operator==(const SysExMessage&, const SysExMessage&) = default;
};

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
    bool sysexEnded = false;  // a SysEx ended with this byte (by F7, or cut short by a status)
  };

  explicit MidiByteReader(Policy policy) : policy_(policy) {}
  Step Feed(std::uint8_t byte);
  bool InSysEx() const { return inSysEx_; }
  bool Incomplete() const { return need_ > 0; }
  // The last SysEx, once a step says it ended (`cut` when a status byte ended it).
  SysExMessage TakeSysEx();

 private:
  void Start(std::uint8_t status);

  Policy policy_;
  std::uint8_t running_ = 0;  // channel status for running status, 0 when none
  std::uint8_t status_ = 0;   // of the message in progress
  bool inSysEx_ = false;
  SysExMessage sysex_;  // the one being read
  SysExMessage done_;   // the last one ended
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
  // Feeds bytes; appends each completed message to `out`, and each SysEx that ended to `sysex`
  // (when given), its position counted in `out`.
  void Feed(std::span<const std::uint8_t> bytes, std::vector<MidiMessage>& out,
            std::vector<SysExMessage>* sysex = nullptr);
  void Reset();

 private:
  MidiByteReader reader_{MidiByteReader::Policy::kForgiving};
};

// The headless script's reader: "90 3c 64 80 3c 00" (hex bytes, either case, blank separated).
// Running status inside the line is allowed; a complete SysEx (F0 .. F7) is handed on in `sysex`.
// A token that is not two hex digits, a data byte with no status before it, an undefined status
// byte or a message left incomplete at the end is an error, whose reason is returned.
struct MidiLine {
  std::vector<MidiMessage> messages;
  std::vector<SysExMessage> sysex;  // each with its place among `messages`
  std::string error;                // empty when the line was good
};
MidiLine ParseMidiHexLine(std::string_view text);

}  // namespace sidpanel
