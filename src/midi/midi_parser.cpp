// SPDX-License-Identifier: GPL-2.0-or-later
#include "midi/midi_parser.h"

#include <cctype>

namespace sidpanel {

namespace midi {
// Assembles MIDI bytes into messages with one state machine, shared by the port's stream reader
// and the parser of hex lines. DataBytesAfter tells it how many data bytes to wait for, with -1
// for a data byte or an undefined status. Each fed byte yields a step that may carry a message, a
// fault or the news that a SysEx ended; the SysEx waits in the reader until TakeSysEx, so callers
// fetch it before feeding on. The stream reader ignores faults and keeps its state between calls,
// while the hex parser gives up the line at the first one.
int DataBytesAfter(std::uint8_t status) {
  if (status < 0x80) return -1;
  if (status < 0xF0) {
    const std::uint8_t type = status & 0xF0;
    return type == kProgramChange || type == kChannelPressure ? 1 : 2;
  }
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 1;  // time code quarter frame, song select
    case 0xF2:
      return 2;  // song position
    case 0xF0:
    case 0xF6:
    case 0xF7:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
      return 0;
    default:
      return -1;  // F4, F5, F9, FD are undefined
  }
}
}  // namespace midi

void MidiByteReader::Start(std::uint8_t status) {
  if (status == midi::kSysEx) {
    inSysEx_ = true;
    // A SysEx cancels running status, so a data byte after its F7 is an orphan until a new status
    // comes.
    running_ = 0;
    sysex_ = SysExMessage{};
    sysex_.bytes.push_back(status);
    return;
  }
  status_ = status;
  need_ = midi::DataBytesAfter(status);
  have_ = 0;
  // System common cancels running status; a message of it is read but never handed on.
  running_ = status < 0xF0 ? status : 0;
  if (need_ == 0) status_ = 0;  // tune request: complete, nothing to do
}

MidiByteReader::Step MidiByteReader::Feed(std::uint8_t b) {
  Step step;
  if (b >= 0xF8) {
    // Real-time: one byte, anywhere, even inside another message, leaving that alone.
    if (midi::DataBytesAfter(b) < 0) {
      step.fault = Fault::kNotStatus;
    } else if (b == midi::kClock || b == midi::kStart || b == midi::kContinue || b == midi::kStop) {
      step.message = MidiMessage{b, 0, 0};
    }
    return step;
  }
  if (b & 0x80) {
    if (inSysEx_ && b == midi::kSysExEnd) {
      inSysEx_ = false;
      if (!sysex_.tooLong) sysex_.bytes.push_back(b);
      done_ = std::move(sysex_);
      step.sysexEnded = true;
      return step;
    }
    // Tested before the other faults, so an undefined status inside a SysEx is reported as an
    // unended SysEx.
    if (inSysEx_) {
      step.fault = Fault::kSysExUnended;
      if (policy_ == Policy::kForgiving) {
        sysex_.cut = true;
        // Moved out before Start below resets sysex_, since the byte that cuts this SysEx may be
        // the F0 of the next.
        done_ = std::move(sysex_);
        step.sysexEnded = true;
      }
    } else if (midi::DataBytesAfter(b) < 0) {
      step.fault = Fault::kNotStatus;
    } else if (b == midi::kSysExEnd) {
      step.fault = Fault::kStrayEnd;
    } else if (need_ > 0) {
      step.fault = Fault::kIncomplete;
    }
    if (step.fault != Fault::kNone) {
      // Returns before any state changes, which is what lets the strict reader leave a bad byte
      // without effect.
      if (policy_ == Policy::kStrict) return step;
      // A new status ends whatever was in progress; a message cut short is lost.
      have_ = 0;
      need_ = 0;
      inSysEx_ = false;
      // These bytes cannot begin a message. Any other status goes on to Start: in 90 3C 80 3C 00
      // the first note is lost and the note-off comes through.
      if (midi::DataBytesAfter(b) < 0 || b == midi::kSysExEnd) {
        running_ = 0;
        return step;
      }
    }
    Start(b);
    return step;
  }
  // A data byte.
  if (inSysEx_) {
    if (sysex_.bytes.size() < kMaxSysExBytes) {
      sysex_.bytes.push_back(b);
    } else {
      // The rest is discarded, but the reader stays inside the SysEx so that its remaining bytes
      // are not taken for channel data.
      sysex_.tooLong = true;
    }
    return step;
  }
  if (need_ == 0) {
    if (running_ == 0) {
      step.fault = Fault::kOrphan;
      return step;
    }
    // Running status: 90 3C 64 40 64 gives two note-ons, the second reusing 90.
    status_ = running_;
    need_ = midi::DataBytesAfter(running_);
    have_ = 0;
  }
  // have_ stays below need_, which is at most 2, so the index fits data_.
  data_[have_++] = b;
  if (have_ == need_) {
    if (status_ < 0xF0)
      step.message = MidiMessage{status_, data_[0], need_ == 2 ? data_[1] : std::uint8_t{0}};
    have_ = 0;
    need_ = 0;
  }
  return step;
}

SysExMessage MidiByteReader::TakeSysEx() {
  SysExMessage taken = std::move(done_);
  // Clears the flags as well, since a move leaves `cut` and `tooLong` set; a second call gets an
  // empty message.
  done_ = SysExMessage{};
  return taken;
}

// A new reader forgets the running status and any half-read message or SysEx.
void MidiStreamParser::Reset() {
  reader_ = MidiByteReader(MidiByteReader::Policy::kForgiving);
}

void MidiStreamParser::Feed(std::span<const std::uint8_t> bytes, std::vector<MidiMessage>& out,
                            std::vector<SysExMessage>* sysex) {
  for (const std::uint8_t b : bytes) {
    const MidiByteReader::Step step = reader_.Feed(b);
    if (step.sysexEnded && sysex != nullptr) {
      sysex->push_back(reader_.TakeSysEx());
      // Counts what `out` already held on entry too; for a note, a SysEx and a note fed into an
      // empty `out` it is 1.
      sysex->back().position = out.size();
    }
    if (step.message) out.push_back(*step.message);
  }
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text is appended to the quoted byte, hence the leading blank or colon: byte 2 "80": the
// message before it is incomplete.
const char* FaultText(MidiByteReader::Fault fault) {
  using Fault = MidiByteReader::Fault;
  switch (fault) {
    case Fault::kNotStatus:
      return " is no MIDI status";
    case Fault::kStrayEnd:
      return ": F7 with no SysEx to end";
    case Fault::kSysExUnended:
      return ": SysEx not ended by F7";
    case Fault::kIncomplete:
      return ": the message before it is incomplete";
    case Fault::kOrphan:
      return " is a data byte with no status before it";
    case Fault::kNone:
      break;
  }
  return "";
}
}  // namespace

MidiLine ParseMidiHexLine(std::string_view text) {
  MidiLine result;
  // A new reader for each line, so running status never carries over from the line before.
  MidiByteReader reader(MidiByteReader::Policy::kStrict);
  int index = 0;
  std::size_t pos = 0;
  const auto fail = [&](std::string why) {
    // A bad line yields its error alone, even when earlier bytes had already made whole messages.
    result.messages.clear();
    result.sysex.clear();
    result.error = std::move(why);
    return result;
  };
  while (true) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos >= text.size()) break;
    std::size_t end = pos;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    const std::string_view token = text.substr(pos, end - pos);
    pos = end;
    ++index;
    const std::string where = "byte " + std::to_string(index) + " \"" + std::string(token) + "\"";
    if (token.size() != 2 || HexDigit(token[0]) < 0 || HexDigit(token[1]) < 0) {
      return fail(where + " is not two hex digits");
    }
    const auto b = static_cast<std::uint8_t>(HexDigit(token[0]) * 16 + HexDigit(token[1]));
    const MidiByteReader::Step step = reader.Feed(b);
    if (step.fault != MidiByteReader::Fault::kNone) return fail(where + FaultText(step.fault));
    if (step.sysexEnded) {
      result.sysex.push_back(reader.TakeSysEx());
      result.sysex.back().position = result.messages.size();
    }
    if (step.message) result.messages.push_back(*step.message);
  }
  if (index == 0) return fail("no bytes");
  // The reader cannot see the end of the line, so unfinished input is caught here: "f0 7e" by this
  // check, "90 3c" by the next.
  if (reader.InSysEx()) return fail("SysEx not ended by F7");
  if (reader.Incomplete()) return fail("the last message is incomplete");
  return result;
}

}  // namespace sidpanel
