#include "midi/midi_parser.h"

#include <cctype>

namespace sidpanel {

namespace midi {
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

void MidiStreamParser::Reset() {
  *this = MidiStreamParser();
}

void MidiStreamParser::Feed(std::span<const std::uint8_t> bytes, std::vector<MidiMessage>& out) {
  for (const std::uint8_t b : bytes) {
    if (b >= 0xF8) {
      // Real-time: one byte, anywhere, leaving the message in progress alone.
      if (b == midi::kClock || b == midi::kStart || b == midi::kContinue || b == midi::kStop) {
        out.push_back({b, 0, 0});
      }
      continue;
    }
    if (b & 0x80) {
      // A new status ends whatever was in progress; a message cut short is lost.
      have_ = 0;
      need_ = 0;
      dropping_ = false;
      inSysEx_ = b == midi::kSysEx;
      if (b < 0xF0) {
        running_ = b;
        need_ = midi::DataBytesAfter(b);
      } else {
        // System common cancels running status; its data (if any) is skipped.
        running_ = 0;
        dropping_ = !inSysEx_ && midi::DataBytesAfter(b) > 0;
      }
      continue;
    }
    // A data byte.
    if (inSysEx_) continue;
    if (dropping_) continue;
    if (need_ == 0) {
      if (running_ == 0) continue;  // no status to go with it
      need_ = midi::DataBytesAfter(running_);
      have_ = 0;
    }
    data_[have_++] = b;
    if (have_ == need_) {
      out.push_back({running_, data_[0], need_ == 2 ? data_[1] : std::uint8_t{0}});
      have_ = 0;
      need_ = 0;
    }
  }
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

MidiLine ParseMidiHexLine(std::string_view text) {
  MidiLine result;
  std::uint8_t running = 0;
  std::uint8_t status = 0;  // of the message in progress
  std::uint8_t data[2] = {0, 0};
  int have = 0, need = 0;
  bool inSysEx = false;
  int index = 0;
  std::size_t pos = 0;
  const auto fail = [&](std::string why) {
    result.messages.clear();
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
    if (b & 0x80) {
      if (inSysEx) {
        if (b == midi::kSysExEnd) {
          inSysEx = false;
          continue;
        }
        if (b < 0xF8) return fail(where + ": SysEx not ended by F7");
      }
      const int n = midi::DataBytesAfter(b);
      if (n < 0) return fail(where + " is no MIDI status");
      if (b == midi::kSysExEnd) return fail(where + ": F7 with no SysEx to end");
      if (b >= 0xF8) {
        // Real-time messages may stand anywhere, even inside another message.
        if (b == midi::kClock || b == midi::kStart || b == midi::kContinue || b == midi::kStop) {
          result.messages.push_back({b, 0, 0});
        }
        continue;
      }
      if (need > 0) return fail(where + ": the message before it is incomplete");
      if (b == midi::kSysEx) {
        inSysEx = true;
        running = 0;
        continue;
      }
      status = b;
      need = n;
      have = 0;
      running = b < 0xF0 ? b : 0;
      if (need == 0) status = 0;  // tune request: complete, nothing to do
      continue;
    }
    if (inSysEx) continue;
    if (need == 0) {
      if (running == 0) return fail(where + " is a data byte with no status before it");
      status = running;
      need = midi::DataBytesAfter(running);
      have = 0;
    }
    data[have++] = b;
    if (have == need) {
      // System common messages are checked but have no use here.
      if (status < 0xF0)
        result.messages.push_back({status, data[0], need == 2 ? data[1] : std::uint8_t{0}});
      need = 0;
      have = 0;
    }
  }
  if (index == 0) return fail("no bytes");
  if (inSysEx) return fail("SysEx not ended by F7");
  if (need > 0) return fail("the last message is incomplete");
  return result;
}

}  // namespace sidpanel
