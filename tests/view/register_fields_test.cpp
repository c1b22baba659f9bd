// SPDX-License-Identifier: GPL-2.0-or-later
// The register view's text for a table of register values.

#include "view/register_fields.h"

#include <gtest/gtest.h>

namespace sidpanel {
namespace {

// Sets a few chip registers, asks DescribeRegister for one of them and compares the returned name
// and German field text with the expected strings. Each table row runs as a test of its own on
// zeroed registers, so a row lists just the values its text depends on. NoteName is checked
// separately on plain frequencies.
constexpr std::int64_t kPal = 985248;

// One row: everything in set is stored first, then reg alone is described, so a row can supply the
// low byte that a high register's text is combined with.
struct Case {
  int reg;
  std::vector<std::pair<int, int>> set;  // registers to set first
  const char* name;
  const char* fields;
};

class DescribeRegisterTest : public ::testing::TestWithParam<Case> {};

TEST_P(DescribeRegisterTest, DecodesTheFields) {
  const Case& c = GetParam();
  ChipRegisters regs{};
  for (auto [r, v] : c.set) regs[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(v);
  const RegisterText t = DescribeRegister(c.reg, regs, kPal);
  EXPECT_EQ(t.name, c.name);
  EXPECT_EQ(t.fields, c.fields);
}

// Cutoff takes the low 3 bits of register 21 below register 22: 0xFF * 8 + 7 = 2047, while 0xF8
// adds nothing to 0x80 * 8 = 1024. Pulse width takes 4 bits from its high register: 15 * 256 + 255
// = 4095. Sustain 8 reads as level 8 * 17 = 136.
INSTANTIATE_TEST_SUITE_P(
    Table, DescribeRegisterTest,
    ::testing::Values(
        // 440 Hz on PAL: round(440 * 2^24 / 985248) = 7493.
        Case{1, {{0, 7493 & 255}, {1, 7493 >> 8}}, "V1 Freq hi", "Frequenz 7493 = 440.0 Hz (A4)"},
        Case{0, {{0, 0x45}}, "V1 Freq lo", "Frequenz, unteres Byte"},
        Case{8, {{8, 0x01}}, "V2 Freq hi", "Frequenz 256 = 15.0 Hz (B-1 -45 ct)"},
        Case{15, {}, "V3 Freq hi", "Frequenz 0 = 0.0 Hz"},
        Case{3, {{2, 0x00}, {3, 0x08}}, "V1 PW hi", "Pulsbreite 2048 = 50.0 %"},
        Case{10,
             {{9, 0xFF}, {10, 0xFF}},
             "V2 PW hi",
             "Pulsbreite 4095 = 100.0 %, Bits 4-7 ohne Wirkung"},
        Case{4, {{4, 0x21}}, "V1 Control", "Saw, Gate an"},
        Case{11, {{11, 0x40}}, "V2 Control", "Square, Gate aus"},
        Case{18, {{18, 0x81}}, "V3 Control", "Noise, Gate an"},
        Case{
            4, {{4, 0x1E}}, "V1 Control", "Tri, Gate aus, Sync zu VCO 3, Ringmod. mit VCO 3, Test"},
        Case{11,
             {{11, 0x06}},
             "V2 Control",
             "keine Welle, Gate aus, Sync zu VCO 1, Ringmod. mit VCO 1"},
        Case{18, {{18, 0xF0}}, "V3 Control", "Tri+Saw+Square+Noise, Gate aus"},
        Case{5, {{5, 0x09}}, "V1 Attack/Decay", "Attack 0 (2 ms), Decay 9 (750 ms)"},
        Case{19, {{19, 0xFA}}, "V3 Attack/Decay", "Attack 15 (8 s), Decay 10 (1.5 s)"},
        Case{6, {{6, 0xF0}}, "V1 Sustain/Release", "Sustain 15 (Pegel 255), Release 0 (6 ms)"},
        Case{13, {{13, 0x8B}}, "V2 Sustain/Release", "Sustain 8 (Pegel 136), Release 11 (2.4 s)"},
        Case{21, {{21, 0x05}}, "Cutoff lo", "Cutoff, untere 3 Bits: 5"},
        Case{22, {{21, 0x07}, {22, 0xFF}}, "Cutoff hi", "Cutoff 2047 von 2047"},
        Case{22, {{21, 0xF8}, {22, 0x80}}, "Cutoff hi", "Cutoff 1024 von 2047"},
        Case{23, {{23, 0xF5}}, "Res/Filter", "Resonanz 15, gefiltert: VCO 1+VCO 3"},
        Case{23, {{23, 0x0A}}, "Res/Filter", "Resonanz 0, gefiltert: VCO 2+Ext"},
        Case{23, {}, "Res/Filter", "Resonanz 0, gefiltert: keine"},
        Case{24, {{24, 0x1F}}, "Mode/Vol", "Lautstärke 15, Filter: Tiefpaß"},
        Case{24,
             {{24, 0xF0}},
             "Mode/Vol",
             "Lautstärke 0, Filter: Tiefpaß+Bandpaß+Hochpaß, VCO 3 aus"},
        Case{24, {{24, 0x08}}, "Mode/Vol", "Lautstärke 8, Filter: keiner"}));

TEST(NoteNameTest, NamesTheNearestNoteAndTheCents) {
  EXPECT_EQ(NoteName(440.0), "A4");
  // This is a few hundredths of a cent above C4; a deviation that rounds to 0 gets no suffix.
  EXPECT_EQ(NoteName(261.63), "C4");
  EXPECT_EQ(NoteName(27.5), "A0");
  EXPECT_EQ(NoteName(8.1758), "C-1");
  EXPECT_EQ(NoteName(452.9), "A#4 -50 ct");  // just past half way: the upper note
  EXPECT_EQ(NoteName(0.0), "");
  // About 59 cents below C-1, so the nearest note would lie beneath it, and the name is empty as
  // for 0 Hz.
  EXPECT_EQ(NoteName(7.9), "");
}

}  // namespace
}  // namespace sidpanel
