// SPDX-License-Identifier: GPL-2.0-or-later
// Voice allocation as tables of note sequences.

#include "midi/voice_allocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sidpanel {
namespace {

// "+60" is a note-on, "-60" a note-off. The result is every event, written "S1:60" (start on VCO
// 1), "G1:60" (glide) and "X1:60" (stop), blank separated.
std::string Play(VoiceMode mode, const std::vector<int>& notes) {
  // A new allocator for each call, so a sequence starts with no note held and VCO 1 next in line.
  VoiceAllocator a(mode);
  std::string out;
  for (const int n : notes) {
    // The sign tells on from off, so note 0 cannot be written in these tables: it would go to
    // NoteOff(0).
    for (const VoiceEvent& e : n > 0 ? a.NoteOn(n) : a.NoteOff(-n)) {
      if (!out.empty()) out += ' ';
      out += e.kind == VoiceEvent::Kind::Start   ? 'S'
             : e.kind == VoiceEvent::Kind::Glide ? 'G'
                                                 : 'X';
      // Voices count from 0 in the events and from 1 in the text, as on the panel.
      out += std::to_string(e.voice + 1) + ":" + std::to_string(e.note);
    }
  }
  return out;
}

TEST(VoiceAllocation, PolyTakesTheVoiceReleasedLongestAgoAndStealsTheOldestNote) {
  struct Case {
    const char* what;
    std::vector<int> notes;
    const char* events;
  };
  // A stolen voice gets a new start with no stop before it, and the later note-off for the stolen
  // note yields nothing. In the "released longest ago" case 64 is let go before 60, so VCO 2 is
  // reused first: 72 goes there and 74 to VCO 1.
  const Case cases[] = {
      {"VCO 1, 2, 3 at start", {60, 64, 67}, "S1:60 S2:64 S3:67"},
      {"a fourth note takes the oldest note's voice", {60, 64, 67, 70}, "S1:60 S2:64 S3:67 S1:70"},
      {"then the next oldest", {60, 64, 67, 70, 72}, "S1:60 S2:64 S3:67 S1:70 S2:72"},
      {"a free voice is never stolen from", {60, 64, -60, 67}, "S1:60 S2:64 X1:60 S3:67"},
      {"the voice released longest ago",
       {60, 64, 67, -64, -60, 72, 74},
       "S1:60 S2:64 S3:67 X2:64 X1:60 S2:72 S1:74"},
      {"a note-off for a stolen note does nothing",
       {60, 64, 67, 70, -60},
       "S1:60 S2:64 S3:67 S1:70"},
      {"a note-off for a note never played", {-60, 60}, "S1:60"},
      {"the same note again restarts its voice", {60, 64, 60}, "S1:60 S2:64 S1:60"},
      {"stolen voice released, then reused first",
       {60, 64, 67, 70, -70, 72},
       "S1:60 S2:64 S3:67 S1:70 X1:70 S1:72"},
  };
  for (const Case& c : cases) EXPECT_EQ(Play(VoiceMode::Poly, c.notes), c.events) << c.what;
}

TEST(VoiceAllocation, MonoPlaysTheLastNoteAndReturnsToAHeldOne) {
  struct Case {
    const char* what;
    std::vector<int> notes;
    const char* events;
  };
  // One lane remembers its held notes in the order played. Releasing the sounding note glides to
  // the newest one left, and releasing another just removes it: after 60, 64, 67, -64 there is no
  // event, and -67 then goes back to 60. A stop comes when no note is left.
  const Case cases[] = {
      {"legato while held", {60, 64, 67}, "S1:60 G1:64 G1:67"},
      {"back to the newest note still held",
       {60, 64, 67, -67, -64},
       "S1:60 G1:64 G1:67 G1:64 G1:60"},
      {"a released older note is skipped", {60, 64, 67, -64, -67}, "S1:60 G1:64 G1:67 G1:60"},
      {"releasing a note not sounding changes nothing", {60, 64, -60}, "S1:60 G1:64"},
      {"the last release closes the gate", {60, 64, -64, -60}, "S1:60 G1:64 G1:60 X1:60"},
      {"after silence a new note starts again", {60, -60, 62}, "S1:60 X1:60 S1:62"},
  };
  for (const Case& c : cases) EXPECT_EQ(Play(VoiceMode::Mono, c.notes), c.events) << c.what;
  // Sound and unison play one lane too; the note player spreads it over the voices.
  for (const VoiceMode mode : {VoiceMode::Sound, VoiceMode::Unison}) {
    // The events name VCO 1 in these modes as well.
    EXPECT_EQ(Play(mode, {60, 64, -64, -60}), "S1:60 G1:64 G1:60 X1:60");
  }
}

TEST(VoiceAllocation, MultiGivesEachOfTheFirstThreeChannelsItsOwnLastNoteLane) {
  VoiceAllocator a(VoiceMode::Multi);
  using K = VoiceEvent::Kind;
  // Channels are counted from 0 in these calls, so 2 is MIDI channel 3 and plays on VCO 3.
  EXPECT_EQ(a.NoteOn(60, 0), (std::vector<VoiceEvent>{{K::Start, 0, 60}}));
  EXPECT_EQ(a.NoteOn(64, 2), (std::vector<VoiceEvent>{{K::Start, 2, 64}}));
  EXPECT_EQ(a.NoteOn(62, 0), (std::vector<VoiceEvent>{{K::Glide, 0, 62}}));
  EXPECT_TRUE(a.NoteOn(67, 3).empty()) << "channel 4 has no voice";
  EXPECT_EQ(a.NoteOff(62, 0), (std::vector<VoiceEvent>{{K::Glide, 0, 60}}));
  // Note 60 is held in channel 1's lane at this point. The release has to match channel and note,
  // so it leaves both lanes alone.
  EXPECT_TRUE(a.NoteOff(60, 2).empty()) << "a note-off on another channel";
  EXPECT_EQ(a.NoteOff(64, 2), (std::vector<VoiceEvent>{{K::Stop, 2, 64}}));
}

TEST(VoiceAllocation, AllOffStopsEveryHeldVoiceAndAModeChangeForgetsThem) {
  VoiceAllocator a(VoiceMode::Poly);
  a.NoteOn(60);
  a.NoteOn(64);
  // One stop for each held note, in voice order; the idle VCO 3 adds none.
  const std::vector<VoiceEvent> want = {{VoiceEvent::Kind::Stop, 0, 60},
                                        {VoiceEvent::Kind::Stop, 1, 64}};
  EXPECT_EQ(a.AllOff(), want);
  // The first call has already cleared the held notes, so a second has nothing to stop.
  EXPECT_TRUE(a.AllOff().empty());
  a.NoteOn(60);
  a.SetMode(VoiceMode::Mono);
  // -1 marks a voice without a note. The 60 pressed under poly is not carried over into mono.
  EXPECT_EQ(a.VoiceNote(0), -1);
}

}  // namespace
}  // namespace sidpanel
