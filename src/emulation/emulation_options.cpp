// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/emulation_options.h"

#include "chiplink/chip_clock.h"

namespace sidpanel {

// Turns option values into clock rates and display names. Each function tests for one value and
// gives everything else the other result, so a newly added enum value would silently count as PAL,
// MOS 6581 or clean.
std::int64_t ChipClockHz(EmulationOptions::Standard standard) {
  return standard == EmulationOptions::Standard::Ntsc ? chip::kNtscClockHz : chip::kPalClockHz;
}

const char* ChipName(EmulationOptions::Chip chip) {
  return chip == EmulationOptions::Chip::Mos8580 ? "MOS 8580" : "MOS 6581";
}

const char* StandardName(EmulationOptions::Standard standard) {
  return standard == EmulationOptions::Standard::Ntsc ? "NTSC" : "PAL";
}

const char* OutputStageName(EmulationOptions::OutputStage stage) {
  return stage == EmulationOptions::OutputStage::Authentic ? "authentic" : "clean";
}

}  // namespace sidpanel
