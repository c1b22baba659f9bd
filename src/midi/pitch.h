// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Notes, hertz and the chip's frequency register, and the texts a musician reads and types: the
// note table behind MIDI and the computer keyboard, and the readouts of the panel's sliders.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/message.h"
#include "chiplink/chip_clock.h"

namespace sidpanel {

inline constexpr double kDefaultTuningHz = 440.0;
inline constexpr int kMaxFrequencyRegister = 65535;

// What the note table needs to know about the chip: its clock and the pitch of A4.
struct Tuning {
  double clockHz = chip::kPalClockHz;
  double a4Hz = kDefaultTuningHz;
};

// Note n (MIDI numbering, 69 = A4, fractions for bent notes) in hertz.
double NoteHz(double note, const Tuning& t);
// round(hz × 2^24 / clock), an octave lower as often as it takes to fit 0..65535.
int FrequencyRegister(double hz, const Tuning& t);
int NoteRegister(double note, const Tuning& t);
double RegisterHz(int value, const Tuning& t);

// "C-1" .. "G9", sharps as '#': 69 is "A4", 61 "C#4".
std::string NoteName(int note);
// "a#3", "Bb3", "C-1", "g9" (either case) to 0..127; nullopt for anything else.
std::optional<int> ParseNoteName(std::string_view text);

// "440.03 Hz · A4 +0": the value's pitch and the nearest note with its offset in cents; "0 Hz"
// for 0.
std::string FrequencyText(int value, const Tuning& t);

// The nearest note of a register value ("A4"), "–" for 0 or a pitch outside the note table.
std::string NearestNoteName(int value, const Tuning& t);
// The three voices' notes in a register image (25 registers or more): "A4 · E3 · –". A voice
// that does not sound (no waveform bit; VCO 3 while "3 aus" is on) or has no pitch shows "–".
std::string VoiceNotesText(std::span<const std::uint8_t> registers, const Tuning& t);

// The frequency entry: "440", "440 Hz", "261.6hz", "A4", "a#3" or a register value "0x1d45".
// Returns the register value, or a reason in `error` (which names the text).
std::optional<int> ParseFrequencyEntry(std::string_view text, const Tuning& t, Message& error);

// Readouts of the other sliders, from their slider values.
std::string CutoffText(int value);        // "1024 · ≈ 6.0 kHz"
std::string AttackText(int sliderValue);  // envelope sliders: top of travel (0) is the longest
std::string DecayReleaseText(int sliderValue);
Message SustainText(int sliderValue);  // "Pegel 15/15"
// The LFO at 5 ms a tick: its period from both sliders (also as the tempo at which each period
// is a sixteenth, as when it steps the sequencer: "Periode 65 ms · 231 BPM in Sechzehnteln"),
// and how long its gate stays open.
Message LfoRateText(int rate, int width);
Message LfoWidthText(int width);
// Milliseconds as a musician writes them: "2 ms", "750 ms", "1.5 s", "24 s".
std::string DurationText(double ms);

}  // namespace sidpanel
