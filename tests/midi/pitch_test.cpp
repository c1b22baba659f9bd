// SPDX-License-Identifier: GPL-2.0-or-later
// The note table, the frequency entry and the slider readouts.

#include "midi/pitch.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace sidpanel {
namespace {

// Checks the arithmetic between MIDI notes, hertz and the chip's 16-bit frequency register, and
// the text built from it. The tuning pairs a chip clock with the pitch of A4, so the same note has
// one register value on PAL and another on NTSC: the slower clock needs the larger number. The
// tests run from note to register, from register to text and from typed text to register, so a
// value such as 7493 for A4 on PAL turns up in several of them. The last tests cover slider
// readouts and the notes read out of a register image.
const Tuning kPal{chip::kPalClockHz, 440};
const Tuning kNtsc{chip::kNtscClockHz, 440};

TEST(NoteTable, A4AndMiddleCOnBothClocks) {
  EXPECT_EQ(NoteRegister(69, kPal), 7493);
  EXPECT_EQ(NoteRegister(69, kNtsc), 7218);
  EXPECT_EQ(NoteRegister(60, kPal), 4455);
  EXPECT_EQ(NoteRegister(60, kNtsc), 4292);
  // Scaling the rounded 7493 by 432/440 would give 7356.8, so 7356 shows that rounding comes last.
  EXPECT_EQ(NoteRegister(69, Tuning{chip::kPalClockHz, 432}), 7356);
}

TEST(NoteTable, NotesAboveTheChipsRangeAreFoldedDownByOctaves) {
  // On PAL A#7 is the highest note that fits, and B7 plays B6; NTSC's faster clock fits B7.
  EXPECT_EQ(NoteRegister(106, kPal), 63504);
  EXPECT_EQ(NoteRegister(107, kPal), NoteRegister(95, kPal));
  EXPECT_EQ(NoteRegister(107, kNtsc), 64815);
  EXPECT_EQ(NoteRegister(108, kNtsc), NoteRegister(96, kNtsc));
  for (const Tuning& t : {kPal, kNtsc}) {
    // One octave down, note 115, would still need over 100,000 on either clock, so folding has to
    // repeat until the value fits 16 bits.
    EXPECT_EQ(NoteRegister(127, t), NoteRegister(103, t)) << "G9 is two octaves too high";
    for (int n = 0; n < 128; ++n) {
      EXPECT_LE(NoteRegister(n, t), 65535) << n;
      EXPECT_GT(NoteRegister(n, t), 0) << n;
    }
  }
}

TEST(NoteNames, NamesAndParsing) {
  EXPECT_EQ(NoteName(69), "A4");
  EXPECT_EQ(NoteName(61), "C#4");
  EXPECT_EQ(NoteName(0), "C-1");
  EXPECT_EQ(ParseNoteName("a#3"), 58);
  // A "b" after the letter is a flat, while a leading "b" is the note B, hence 58 here and 59
  // below.
  EXPECT_EQ(ParseNoteName("Bb3"), 58);
  EXPECT_EQ(ParseNoteName("b3"), 59);
  EXPECT_EQ(ParseNoteName("C-1"), 0);
  EXPECT_EQ(ParseNoteName("G9"), 127);
  // "G#9" would be note 128 and "C-2" falls below 0; the others lack a letter or an octave, or
  // carry extra text.
  for (const char* bad : {"", "H4", "A", "A#", "G#9", "C-2", "A4x", "4"}) {
    EXPECT_FALSE(ParseNoteName(bad).has_value()) << bad;
  }
}

TEST(FrequencyText, HzAndTheNearestNoteWithCents) {
  EXPECT_EQ(FrequencyText(7493, kPal), "440.03 Hz \u00b7 A4 +0");
  EXPECT_EQ(FrequencyText(7218, kNtsc), "440.00 Hz \u00b7 A4 +0");
  // Cents are 1200 * log2 of the ratio to the note: 7600 / 7492.5 gives 24.7, shown as +25.
  EXPECT_EQ(FrequencyText(7600, kPal), "446.31 Hz \u00b7 A4 +25");
  EXPECT_EQ(FrequencyText(7300, kPal), "428.70 Hz \u00b7 A4 -45");
  // Zero has no logarithm and so no nearest note.
  EXPECT_EQ(FrequencyText(0, kPal), "0 Hz");
}

TEST(FrequencyEntry, EveryFormTheUserMayType) {
  struct Case {
    const char* text;
    int value;
  };
  // A bare number is hertz, while "0x" gives the register value itself.
  const Case cases[] = {{"440", 7493},      {"440 Hz", 7493},   {" 440hz ", 7493},
                        {"A4", 7493},       {"a4", 7493},       {"a#3", NoteRegister(58, kPal)},
                        {"0x1d45", 0x1d45}, {"0X1D45", 0x1d45}, {"0xffff", 65535},
                        {"0", 0},           {"261.63 HZ", 4455}};
  for (const Case& c : cases) {
    Message error;
    EXPECT_EQ(ParseFrequencyEntry(c.text, kPal, error), c.value) << c.text << ": " << error;
  }
  // "5000 Hz" would need about 85,000 on PAL, more than 16 bits hold.
  for (const char* bad : {"", "0x10000", "0x", "H4", "-5", "440 kHz", "5000 Hz", "nan", "1e9"}) {
    Message error;
    EXPECT_FALSE(ParseFrequencyEntry(bad, kPal, error).has_value()) << bad;
    EXPECT_FALSE(error.Empty()) << bad;
  }
}

TEST(Readouts, EnvelopeTimesFromTheDataSheetAtBothEnds) {
  // The envelope sliders are inverted: the bottom (15) is the register nibble 0.
  EXPECT_EQ(AttackText(15), "2 ms");
  EXPECT_EQ(AttackText(0), "8 s");
  EXPECT_EQ(DecayReleaseText(15), "6 ms");
  EXPECT_EQ(DecayReleaseText(0), "24 s");
  // Slider 5 is nibble 15 - 5 = 10.
  EXPECT_EQ(DecayReleaseText(5), "1.5 s");
  EXPECT_EQ(SustainText(0), "Pegel 15/15");
  EXPECT_EQ(CutoffText(0), "0 \u00b7 \u2248 30 Hz");
  EXPECT_EQ(CutoffText(2047), "2047 \u00b7 \u2248 12.0 kHz");
  // Rate 10 and width 2: 10 ticks closed, 3 open, at 5 ms each; a period a sixteenth, so a beat
  // of 260 ms. The slowest period, 1.36 s, is 11.1 BPM.
  EXPECT_EQ(LfoRateText(10, 2), "Periode 65 ms \u00b7 231 BPM in Sechzehnteln");
  EXPECT_EQ(LfoRateText(0, 0), "Periode 10 ms \u00b7 1500 BPM in Sechzehnteln");
  // 255 ticks closed and 16 open make 1355 ms. The tempo comes from that, since the rounded 1.4 s
  // would give 10.7 BPM.
  EXPECT_EQ(LfoRateText(255, 15), "Periode 1.4 s \u00b7 11.1 BPM in Sechzehnteln");
  EXPECT_EQ(LfoWidthText(2), "Puls 15 ms");
}

TEST(PitchTest, VoiceNotesNameWhatEachVoiceOfAnImagePlays) {
  const Tuning t;
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> set;  // register, value
    const char* notes;
  };
  const int a4 = NoteRegister(69, t), e3 = NoteRegister(52, t);
  // A voice is named with a waveform bit and a pitch; the gate bit does not matter, as 0x20 for
  // VCO 2 shows. Bit 7 of register 24 silences VCO 3.
  const Case cases[] = {
      {"nothing sounds", {}, "\u2013 \u00b7 \u2013 \u00b7 \u2013"},
      {"two voices",
       {{0, a4 & 0xFF}, {1, a4 >> 8}, {4, 0x41}, {7, e3 & 0xFF}, {8, e3 >> 8}, {11, 0x20}},
       "A4 \u00b7 E3 \u00b7 \u2013"},
      {"a pitch but no waveform",
       {{14, a4 & 0xFF}, {15, a4 >> 8}},
       "\u2013 \u00b7 \u2013 \u00b7 \u2013"},
      {"a waveform but no pitch", {{4, 0x10}}, "\u2013 \u00b7 \u2013 \u00b7 \u2013"},
      {"VCO 3 under 3 aus",
       {{14, a4 & 0xFF}, {15, a4 >> 8}, {18, 0x10}, {24, 0x8F}},
       "\u2013 \u00b7 \u2013 \u00b7 \u2013"},
      {"VCO 3",
       {{14, a4 & 0xFF}, {15, a4 >> 8}, {18, 0x10}, {24, 0x0F}},
       "\u2013 \u00b7 \u2013 \u00b7 A4"},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 32> image{};
    for (const auto& [reg, value] : c.set)
      image[static_cast<std::size_t>(reg)] = static_cast<std::uint8_t>(value);
    EXPECT_EQ(VoiceNotesText(image, t), c.notes) << c.what;
  }
}

}  // namespace
}  // namespace sidpanel
