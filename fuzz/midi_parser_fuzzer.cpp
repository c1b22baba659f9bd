// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI from a port and from the headless script. The port's reader must take any bytes in any
// split and give the same well-formed messages and SysEx (each within its bound, and each read as
// ASID without harm); the script's reader must either refuse a line with a reason or give exactly
// what the port's reader makes of the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "asid/asid_message.h"
#include "midi/midi_parser.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "midi parser: %s\n", what);
    std::abort();
  }
}

void CheckWellFormed(const std::vector<sidpanel::MidiMessage>& messages) {
  for (const auto& m : messages) {
    Check(m.status >= 0x80, "a message without a status");
    Check(m.data1 < 0x80 && m.data2 < 0x80, "a status byte among the data");
    if (m.status >= 0xF0) {
      Check(m.status == 0xF8 || m.status == 0xFA || m.status == 0xFB || m.status == 0xFC,
            "a system message other than the clock's");
      Check(m.data1 == 0 && m.data2 == 0, "data on a real-time message");
    } else if (sidpanel::midi::DataBytesAfter(m.status) == 1) {
      Check(m.data2 == 0, "a second data byte on a one-byte message");
    }
  }
}

void CheckSysEx(const std::vector<sidpanel::SysExMessage>& all) {
  for (const auto& m : all) {
    Check(!m.bytes.empty() && m.bytes[0] == 0xF0, "a SysEx that does not begin with F0");
    Check(m.bytes.size() <= sidpanel::kMaxSysExBytes + 1, "a SysEx beyond its bound");
    const auto in = sidpanel::asid::DecodeIncoming(m.bytes, m.cut, m.tooLong);
    if (in.kind != sidpanel::asid::Incoming::kRegisters) {
      Check(in.writes.empty(), "writes from a message that is not register data");
      continue;
    }
    Check(in.writes.size() <= static_cast<std::size_t>(sidpanel::asid::kSlots),
          "more writes than slots");
    for (const auto& [reg, value] : in.writes) {
      Check(sidpanel::asid::Carried(reg), "a write to a register ASID does not carry");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);

  sidpanel::MidiStreamParser whole;
  std::vector<sidpanel::MidiMessage> once;
  std::vector<sidpanel::SysExMessage> sysexOnce;
  whole.Feed(bytes, once, &sysexOnce);
  CheckWellFormed(once);
  CheckSysEx(sysexOnce);

  // The same bytes in pieces whose lengths the input's own bytes choose.
  sidpanel::MidiStreamParser pieces;
  std::vector<sidpanel::MidiMessage> split;
  std::vector<sidpanel::SysExMessage> sysexSplit;
  for (std::size_t at = 0; at < size;) {
    const std::size_t n = std::min<std::size_t>(size - at, 1 + data[at] % 7);
    pieces.Feed(std::span(data + at, n), split, &sysexSplit);
    at += n;
  }
  Check(split == once, "the messages depend on how the bytes were split");
  Check(sysexSplit == sysexOnce, "the SysEx depend on how the bytes were split");

  // The input as a script line.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const sidpanel::MidiLine line = sidpanel::ParseMidiHexLine(text);
  if (!line.error.empty()) {
    Check(line.messages.empty() && line.sysex.empty(), "a refused line still gave messages");
    return 0;
  }
  std::vector<std::uint8_t> decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' || text[i] == '\t') continue;
    decoded.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    ++i;
  }
  sidpanel::MidiStreamParser port;
  std::vector<sidpanel::MidiMessage> fromPort;
  std::vector<sidpanel::SysExMessage> sysexFromPort;
  port.Feed(decoded, fromPort, &sysexFromPort);
  Check(fromPort == line.messages, "the script's reader and the port's disagree on a good line");
  Check(sysexFromPort == line.sysex, "the script's reader and the port's disagree on its SysEx");
  return 0;
}
