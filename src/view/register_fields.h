// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The chip's 25 write registers in words: what each one holds, field by field, as the register view
// shows it, and the few figures the view derives from several registers (a voice's pitch, the
// cutoff). Waveform and filter names are the panel's own captions.

#include <array>
#include <cstdint>
#include <string>

#include "chiplink/chip_registers.h"

namespace sidpanel {

using ChipRegisters = std::array<std::uint8_t, chip::kWritableRegisters>;

struct RegisterText {
  std::string name;    // "V1 Control"
  std::string fields;  // "Saw, Gate an"
};

// The register `reg` (0..24) of `regs`, decoded. Fields that span two registers (frequency, pulse
// width, cutoff) are shown whole on the register that holds their high part.
RegisterText DescribeRegister(int reg, const ChipRegisters& regs, std::int64_t clockHz);

// "Tri+Saw", or "keine Welle" when no waveform bit of a control register is set.
std::string WaveformNames(std::uint8_t control);
// The voices routed through the filter (register 23): "VCO 1+VCO 3+Ext", or "keine".
std::string FilterRouting(std::uint8_t resonanceRouting);
// The filter modes of register 24: "Tiefpaß+Hochpaß", or "keiner".
std::string FilterModes(std::uint8_t modeVolume);

// A voice's (0..2) oscillator frequency in Hz: register value x clock / 2^24.
double VoiceHz(const ChipRegisters& regs, int voice, std::int64_t clockHz);
// The nearest equal-tempered note (A4 = 440 Hz) and how far off it is: "A4", "C#3 +12 ct".
// Empty below 8 Hz, where no note is meant.
std::string NoteName(double hz);
// The chip's envelope times for a rate nibble (0..15), as its data sheet gives them.
int AttackMs(int rate);
int DecayReleaseMs(int rate);
// "250 ms", "1.5 s".
std::string DurationText(int ms);

}  // namespace sidpanel
