// SPDX-License-Identifier: GPL-2.0-or-later
#include "midi/pitch.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "chiplink/chip_registers.h"

namespace sidpanel {

namespace {
// Converts between note numbers, hertz and the chip's 16-bit frequency register, and writes and
// reads the texts shown for them. Notes become hertz and then a register value; the readouts go
// the other way, taking a logarithm to find the nearest note. Typed entries are tried as a hex
// register value, then a note name, then hertz. Nothing is kept between calls: clock and tuning
// come in with each one. The remaining functions turn slider positions into times, levels and
// tempos.
constexpr double kTwoTo24 = 16777216.0;
constexpr const char* kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                    "F#", "G",  "G#", "A",  "A#", "B"};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for the negative values a plain char may hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Returns a view into the caller's text, which must outlive the result.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string Fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}
}  // namespace

double NoteHz(double note, const Tuning& t) {
  return t.a4Hz * std::pow(2.0, (note - 69.0) / 12.0);
}

int FrequencyRegister(double hz, const Tuning& t) {
  // Written as a negation so that NaN is caught along with zero and negative values.
  if (!(hz > 0)) return 0;
  double value = std::round(hz * kTwoTo24 / t.clockHz);
  while (value > kMaxFrequencyRegister) {
    // Halves the hertz and rounds afresh rather than halving the rounded value. With a 1 MHz clock
    // 5000 Hz gives 83886, too large, so 2500 Hz is used and gives 41943.
    hz /= 2;
    value = std::round(hz * kTwoTo24 / t.clockHz);
  }
  return static_cast<int>(value);
}

int NoteRegister(double note, const Tuning& t) {
  return FrequencyRegister(NoteHz(note, t), t);
}

double RegisterHz(int value, const Tuning& t) {
  return value * t.clockHz / kTwoTo24;
}

// Needs note >= 0, as a negative remainder would index before the table; callers check the range
// first. For 61 the octave is 61 / 12 - 1 = 4 and the remainder 1, hence "C#4".
std::string NoteName(int note) {
  const int octave = note / 12 - 1;
  return std::string(kNames[note % 12]) + std::to_string(octave);
}

std::optional<int> ParseNoteName(std::string_view text) {
  const std::string s = Lower(Trim(text));
  if (s.empty()) return std::nullopt;
  static constexpr int kBase[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (s[0] < 'a' || s[0] > 'g') return std::nullopt;
  int semitone = kBase[s[0] - 'a'];
  std::size_t i = 1;
  if (i < s.size() && (s[i] == '#' || s[i] == 'b')) {
    // "b" after the letter is a flat only when an octave number follows it.
    semitone += s[i] == '#' ? 1 : -1;
    ++i;
  }
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  if (first == last) return std::nullopt;
  int octave = 0;
  const auto [ptr, ec] = std::from_chars(first, last, octave);
  // The whole rest must be the number, so "A4x" fails. A minus sign is accepted, which makes "C-1"
  // note 0.
  if (ec != std::errc() || ptr != last) return std::nullopt;
  const int note = (octave + 1) * 12 + semitone;
  // Checked after the accidental is applied: "G9" is 127 and passes, "G#9" is 128 and does not.
  if (note < 0 || note > 127) return std::nullopt;
  return note;
}

std::string FrequencyText(int value, const Tuning& t) {
  // Also keeps zero away from the logarithm below.
  if (value <= 0) return "0 Hz";
  const double hz = RegisterHz(value, t);
  const double exact = 69.0 + 12.0 * std::log2(hz / t.a4Hz);
  const int note = static_cast<int>(std::lround(exact));
  // Measured from the nearest note, so it lies within -50..50: an exact pitch of 68.97 reads as
  // "A4 -3".
  const int cents = static_cast<int>(std::lround((exact - note) * 100.0));
  std::string s = Fixed(hz, 2) + " Hz";
  if (note >= 0 && note <= 127) {
    s += " \u00b7 " + NoteName(note) + " " + (cents < 0 ? "" : "+") + std::to_string(cents);
  }
  return s;
}

std::string NearestNoteName(int value, const Tuning& t) {
  if (value <= 0) return "\u2013";
  const double exact = 69.0 + 12.0 * std::log2(RegisterHz(value, t) / t.a4Hz);
  const long note = std::lround(exact);
  // Very low register values fall below note 0, so the range test is needed before NoteName.
  return note >= 0 && note <= 127 ? NoteName(static_cast<int>(note)) : "\u2013";
}

std::string VoiceNotesText(std::span<const std::uint8_t> registers, const Tuning& t) {
  constexpr std::uint8_t kWaveforms = 0xF0, kVoice3Off = 0x80;
  std::string text;
  for (int v = 0; v < chip::kVoices; ++v) {
    const int base = v * chip::kVoiceStride;
    // The same test as in FirstSoundingVoice; the two have to agree on which voices sound.
    const bool sounds = (registers[chip::kVoiceControl[v]] & kWaveforms) != 0 &&
                        !(v == 2 && (registers[chip::kModeVolume] & kVoice3Off));
    if (v > 0) text += " \u00b7 ";
    text += sounds ? NearestNoteName(registers[base] | registers[base + 1] << 8, t) : "\u2013";
  }
  return text;
}

std::optional<int> ParseFrequencyEntry(std::string_view text, const Tuning& t, Message& error) {
  const std::string_view trimmed = Trim(text);
  const std::string s = Lower(trimmed);
  const std::string quoted = "\"" + std::string(trimmed) + "\"";
  if (s.empty()) {
    error = Message::Of(TRANSLATABLE(
        "Message",
        "empty entry: type a frequency (440 Hz), a note (A4) or a register value (0x1d45)"));
    return std::nullopt;
  }
  // A bare "0x" is too short for this branch and ends in the general error below.
  if (s.size() > 2 && s[0] == '0' && s[1] == 'x') {
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), value, 16);
    if (ec != std::errc() || ptr != s.data() + s.size() || value > kMaxFrequencyRegister) {
      error = Message::Of(TRANSLATABLE("Message", "%1 is not a register value 0x0000 to 0xffff"),
                          quoted);
      return std::nullopt;
    }
    return static_cast<int>(value);
  }
  // Can safely come before the number, since no decimal number starts with a letter from a to g. A
  // note too high for the chip drops by octaves here, whereas hertz too high are refused below.
  if (const auto note = ParseNoteName(s)) return NoteRegister(*note, t);
  std::string_view number = s;
  if (number.size() >= 2 && number.substr(number.size() - 2) == "hz") {
    number = Trim(number.substr(0, number.size() - 2));
  }
  double hz = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), hz);
  // The finite test is needed because from_chars also reads "inf" and "nan".
  if (number.empty() || ec != std::errc() || ptr != number.data() + number.size() ||
      !std::isfinite(hz) || hz < 0) {
    error = Message::Of(TRANSLATABLE("Message",
                                     "%1 is neither a frequency (440 Hz), a note (A4) nor a "
                                     "register value (0x1d45)"),
                        quoted);
    return std::nullopt;
  }
  // Repeats the formula of FrequencyRegister without its octave folding, so that the range check
  // can still see a value that is too large.
  const double value = std::round(hz * kTwoTo24 / t.clockHz);
  if (value > kMaxFrequencyRegister) {
    error = Message::Of(TRANSLATABLE("Message", "%1 is above the chip's highest frequency, %2 Hz"),
                        quoted, Fixed(RegisterHz(kMaxFrequencyRegister, t), 2));
    return std::nullopt;
  }
  return static_cast<int>(value);
}

std::string DurationText(double ms) {
  if (ms < 1000) return Fixed(ms, 0) + " ms";
  const double s = ms / 1000;
  // Whole seconds drop the decimal: 3000 gives "3 s", 2400 gives "2.4 s".
  return (s == std::floor(s) ? Fixed(s, 0) : Fixed(s, 1)) + " s";
}

namespace {
// The envelope's rates from the chip's data sheet, by register nibble.
constexpr double kAttackMs[16] = {2,   8,   16,  24,  38,   56,   68,   80,
                                  100, 250, 500, 800, 1000, 3000, 5000, 8000};
// Each entry is three times the attack time of the same nibble.
constexpr double kDecayMs[16] = {6,   24,  48,   72,   114,  168,  204,   240,
                                 300, 750, 1500, 2400, 3000, 9000, 15000, 24000};
// The sliders run against the register: position 0 is nibble 15, an attack of "8 s", and position
// 15 is nibble 0, "2 ms". The clamp also keeps the table index in range.
int Nibble(int sliderValue) {
  return 15 - std::clamp(sliderValue, 0, 15);
}
}  // namespace

std::string AttackText(int sliderValue) {
  return DurationText(kAttackMs[Nibble(sliderValue)]);
}
std::string DecayReleaseText(int sliderValue) {
  return DurationText(kDecayMs[Nibble(sliderValue)]);
}
Message SustainText(int sliderValue) {
  return Message::In(kReadoutContext, TRANSLATABLE("Readout", "Pegel %1/15"), Nibble(sliderValue));
}

std::string CutoffText(int value) {
  // The data sheet's range, 30 Hz to 12 kHz over the 11 bits; a real 6581 bends this line, so
  // the hertz are a guide, not a measurement.
  const double hz = 30.0 + value * (12000.0 - 30.0) / 2047.0;
  // The unit changes between 165, shown as "995 Hz", and 166, shown as "1.0 kHz".
  const std::string approx = hz < 1000 ? Fixed(hz, 0) + " Hz" : Fixed(hz / 1000, 1) + " kHz";
  return std::to_string(value) + " \u00b7 \u2248 " + approx;
}

Message LfoRateText(int rate, int width) {
  // Rates 0 and 1 give the same period. Rate 12 with width 0 is 13 ticks or 65 ms, and 60000 / 260
  // rounds to 231 BPM.
  const int ticks = std::max(rate, 1) + width + 1;
  const double ms = ticks * 5.0;
  // Four sixteenths to the beat.
  const double bpm = 60'000.0 / (4 * ms);
  return Message::In(kReadoutContext,
                     TRANSLATABLE("Readout", "Periode %1 \u00b7 %2 BPM in Sechzehnteln"),
                     DurationText(ms), Fixed(bpm, bpm < 20 ? 1 : 0));
}

// The gate is open for width + 1 ticks, the same share that LfoRateText counts into the period;
// width 0 still gives 5 ms.
Message LfoWidthText(int width) {
  return Message::In(kReadoutContext, TRANSLATABLE("Readout", "Puls %1"),
                     DurationText((width + 1) * 5.0));
}

}  // namespace sidpanel
