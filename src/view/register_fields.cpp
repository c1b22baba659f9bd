// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/register_fields.h"

#include <cmath>
#include <cstdio>

namespace sidpanel {

namespace {

constexpr int kAttackMs[16] = {2,   8,   16,  24,  38,   56,   68,   80,
                               100, 250, 500, 800, 1000, 3000, 5000, 8000};
// Decay and release run three times as long as the attack of the same rate.
constexpr int kDecayMs[16] = {6,   24,  48,   72,   114,  168,  204,   240,
                              300, 750, 1500, 2400, 3000, 9000, 15000, 24000};

constexpr const char* kRegisterNames[7] = {"Freq lo", "Freq hi",      "PW lo",          "PW hi",
                                           "Control", "Attack/Decay", "Sustain/Release"};

std::string Format(const char* fmt, auto... args) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

std::string Join(std::string a, const std::string& b, const char* sep = "+") {
  if (a.empty()) return b;
  return a + sep + b;
}

}  // namespace

int AttackMs(int rate) {
  return kAttackMs[rate & 15];
}

int DecayReleaseMs(int rate) {
  return kDecayMs[rate & 15];
}

std::string DurationText(int ms) {
  if (ms < 1000) return Format("%d ms", ms);
  if (ms % 1000 == 0) return Format("%d s", ms / 1000);
  return Format("%.1f s", ms / 1000.0);
}

std::string WaveformNames(std::uint8_t control) {
  std::string names;
  if (control & 0x10) names = Join(names, "Tri");
  if (control & 0x20) names = Join(names, "Saw");
  if (control & 0x40) names = Join(names, "Square");
  if (control & 0x80) names = Join(names, "Noise");
  return names.empty() ? "keine Welle" : names;
}

std::string FilterRouting(std::uint8_t value) {
  std::string names;
  if (value & 0x01) names = Join(names, "VCO 1");
  if (value & 0x02) names = Join(names, "VCO 2");
  if (value & 0x04) names = Join(names, "VCO 3");
  if (value & 0x08) names = Join(names, "Ext");
  return names.empty() ? "keine" : names;
}

std::string FilterModes(std::uint8_t value) {
  std::string names;
  if (value & 0x10) names = Join(names, "Tiefpaß");
  if (value & 0x20) names = Join(names, "Bandpaß");
  if (value & 0x40) names = Join(names, "Hochpaß");
  return names.empty() ? "keiner" : names;
}

double VoiceHz(const ChipRegisters& regs, int voice, std::int64_t clockHz) {
  const int base = 7 * voice;
  const int value = regs[base] | (regs[base + 1] << 8);
  return static_cast<double>(value) * static_cast<double>(clockHz) / 16777216.0;
}

std::string NoteName(double hz) {
  if (!(hz >= 8.0)) return {};
  static constexpr const char* kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                             "F#", "G",  "G#", "A",  "A#", "B"};
  const double exact = 69.0 + 12.0 * std::log2(hz / 440.0);
  const int note = static_cast<int>(std::lround(exact));
  const int cents = static_cast<int>(std::lround((exact - note) * 100.0));
  std::string name = Format("%s%d", kNames[((note % 12) + 12) % 12], note / 12 - 1);
  if (cents != 0) name += Format(" %+d ct", cents);
  return name;
}

RegisterText DescribeRegister(int reg, const ChipRegisters& regs, std::int64_t clockHz) {
  RegisterText t;
  const std::uint8_t v = regs[static_cast<std::size_t>(reg)];
  if (reg < 21) {
    const int voice = reg / 7;
    const int base = 7 * voice;
    t.name = Format("V%d %s", voice + 1, kRegisterNames[reg % 7]);
    switch (reg % 7) {
      case 0:
        t.fields = "Frequenz, unteres Byte";
        break;
      case 1: {
        const double hz = VoiceHz(regs, voice, clockHz);
        t.fields = Format("Frequenz %d = %.1f Hz", regs[base] | (regs[base + 1] << 8), hz);
        const std::string note = NoteName(hz);
        if (!note.empty()) t.fields += " (" + note + ")";
        break;
      }
      case 2:
        t.fields = "Pulsbreite, unteres Byte";
        break;
      case 3: {
        const int width = regs[base + 2] | ((regs[base + 3] & 0x0F) << 8);
        t.fields = Format("Pulsbreite %d = %.1f %%", width, width * 100.0 / 4096.0);
        if (v & 0xF0) t.fields += ", Bits 4-7 ohne Wirkung";
        break;
      }
      case 4: {
        t.fields = WaveformNames(v);
        t.fields += (v & 0x01) ? ", Gate an" : ", Gate aus";
        static constexpr int kPrevious[3] = {3, 1, 2};
        if (v & 0x02) t.fields += Format(", Sync zu VCO %d", kPrevious[voice]);
        if (v & 0x04) t.fields += Format(", Ringmod. mit VCO %d", kPrevious[voice]);
        if (v & 0x08) t.fields += ", Test";
        break;
      }
      case 5:
        t.fields =
            Format("Attack %d (%s), Decay %d (%s)", v >> 4, DurationText(AttackMs(v >> 4)).c_str(),
                   v & 15, DurationText(DecayReleaseMs(v & 15)).c_str());
        break;
      case 6:
        t.fields = Format("Sustain %d (Pegel %d), Release %d (%s)", v >> 4, (v >> 4) * 17, v & 15,
                          DurationText(DecayReleaseMs(v & 15)).c_str());
        break;
    }
    return t;
  }
  switch (reg) {
    case 21:
      t.name = "Cutoff lo";
      t.fields = Format("Cutoff, untere 3 Bits: %d", v & 7);
      if (v & 0xF8) t.fields += ", Bits 3-7 ohne Wirkung";
      break;
    case 22:
      t.name = "Cutoff hi";
      t.fields = Format("Cutoff %d von 2047", (regs[21] & 7) | (v << 3));
      break;
    case 23:
      t.name = "Res/Filter";
      t.fields = Format("Resonanz %d, gefiltert: %s", v >> 4, FilterRouting(v).c_str());
      break;
    case 24:
      t.name = "Mode/Vol";
      t.fields = Format("Lautstärke %d, Filter: %s", v & 15, FilterModes(v).c_str());
      if (v & 0x80) t.fields += ", VCO 3 aus";
      break;
    default:
      t.name = Format("Reg %d", reg);
      break;
  }
  return t;
}

}  // namespace sidpanel
