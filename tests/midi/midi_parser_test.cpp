// SPDX-License-Identifier: GPL-2.0-or-later
// The port's forgiving MIDI reader and the headless script's strict one.

#include "midi/midi_parser.h"

#include <gtest/gtest.h>

#include <vector>

namespace sidpanel {
namespace {

// Checks two readers of MIDI bytes: the stream parser, which takes bytes in pieces of any size,
// keeps its state between calls and silently drops what it cannot use, and the hex line parser,
// which takes a whole line or refuses it with an error. Stream starts a new parser on each call,
// so no running status leaks from one case into the next.
std::vector<MidiMessage> Stream(std::vector<std::uint8_t> bytes) {
  MidiStreamParser p;
  std::vector<MidiMessage> out;
  p.Feed(bytes, out);
  return out;
}

TEST(MidiStreamParser, RunningStatusAndMessagesSplitAnywhere) {
  const std::vector<std::uint8_t> bytes = {0x90, 60, 100, 64, 100, 60, 0, 0xC0, 3, 4, 0xE1, 0, 64};
  // A program change has a single data byte, so 3 and 4 are two messages under one status, each
  // with 0 as its second data byte.
  const std::vector<MidiMessage> want = {{0x90, 60, 100}, {0x90, 64, 100}, {0x90, 60, 0},
                                         {0xC0, 3, 0},    {0xC0, 4, 0},    {0xE1, 0, 64}};
  EXPECT_EQ(Stream(bytes), want);
  // The same bytes one at a time.
  MidiStreamParser p;
  std::vector<MidiMessage> out;
  // The status and a half-read message have to survive between calls, since each call brings only
  // one byte.
  for (std::uint8_t b : bytes) p.Feed(std::span(&b, 1), out);
  EXPECT_EQ(out, want);
}

TEST(MidiStreamParser, DropsWhatItDoesNotUseWithoutHarm) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::vector<MidiMessage> want;
  };
  // Real-time bytes from 0xF8 up may stand inside another message and leave it intact. The clock
  // is complete at once, so it comes out before the note it interrupted. SysEx does end running
  // status: the 62, 1 after it has no status and is dropped.
  const Case cases[] = {
      {"SysEx, with data bytes that look like notes",
       {0xF0, 0x43, 0x10, 0x3C, 0x40, 0xF7, 0x90, 60, 1},
       {{0x90, 60, 1}}},
      {"SysEx cancels running status", {0x90, 60, 1, 0xF0, 1, 0xF7, 62, 1}, {{0x90, 60, 1}}},
      {"active sensing and reset", {0xFE, 0x90, 0xFE, 60, 0xFF, 1}, {{0x90, 60, 1}}},
      {"clock inside a note keeps the note", {0x90, 60, 0xF8, 1}, {{0xF8}, {0x90, 60, 1}}},
      {"a message cut short by a new status", {0x90, 60, 0x80, 60, 0}, {{0x80, 60, 0}}},
      {"data with no status", {60, 100, 0x90, 60, 1}, {{0x90, 60, 1}}},
      {"song position and select are skipped", {0xF2, 1, 2, 0xF3, 5, 0x90, 60, 1}, {{0x90, 60, 1}}},
      {"undefined statuses", {0xF4, 0xF9, 0xFD, 0x90, 60, 1}, {{0x90, 60, 1}}},
      {"start, continue, stop", {0xFA, 0xFB, 0xFC}, {{0xFA}, {0xFB}, {0xFC}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Stream(c.bytes), c.want) << c.what;
}

TEST(MidiHexLine, CompleteMessagesInHex) {
  // Upper and lower case, double spaces and a tab are all accepted, and 3E 64 runs on under the
  // 90. The SysEx is valid but yields no message.
  const MidiLine line = ParseMidiHexLine("90 3c 64 3E 64  b0\t07 7f f8 f0 01 02 f7 fa");
  ASSERT_EQ(line.error, "");
  const std::vector<MidiMessage> want = {
      {0x90, 0x3c, 0x64}, {0x90, 0x3e, 0x64}, {0xB0, 7, 0x7f}, {0xF8}, {0xFA}};
  EXPECT_EQ(line.messages, want);
}

TEST(MidiHexLine, RefusesMalformedLines) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Bytes are counted from 1 and quoted as they were typed. A status that cuts a message short is
  // an error here, though the stream parser just drops the unfinished part.
  const Case cases[] = {
      {"", "no bytes"},
      {"90 3c", "the last message is incomplete"},
      {"3c 64", "byte 1 \"3c\" is a data byte with no status before it"},
      {"90 3c 6", "byte 3 \"6\" is not two hex digits"},
      {"90 3c 644", "byte 3 \"644\" is not two hex digits"},
      {"90 3g 64", "byte 2 \"3g\" is not two hex digits"},
      {"0x90 3c 64", "byte 1 \"0x90\" is not two hex digits"},
      {"90 3c 80 3c 00", "byte 3 \"80\": the message before it is incomplete"},
      {"f0 01 02", "SysEx not ended by F7"},
      {"f0 01 90 f7", "byte 3 \"90\": SysEx not ended by F7"},
      {"f7", "byte 1 \"f7\": F7 with no SysEx to end"},
      {"f4", "byte 1 \"f4\" is no MIDI status"},
      {"f0 00 f7 3c", "byte 4 \"3c\" is a data byte with no status before it"},
  };
  for (const Case& c : cases) {
    const MidiLine line = ParseMidiHexLine(c.text);
    EXPECT_EQ(line.error, c.error) << c.text;
    // A refused line yields nothing at all, not even the complete 80 3c 00 that ends one of the
    // cases.
    EXPECT_TRUE(line.messages.empty()) << c.text;
  }
}

}  // namespace
}  // namespace sidpanel
