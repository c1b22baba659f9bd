// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The chip's register map, as far as the program names registers outside the sound mapping's
// table: each voice's seven registers, its control register and gate bit, the filter and volume.

#include <array>
#include <cstdint>

namespace sidpanel::chip {

inline constexpr int kRegisterCount = 32;
// Registers 0 to 24 take writes; 25 to 28 only read back, 29 to 31 do not exist.
inline constexpr int kWritableRegisters = 25;
inline constexpr int kVoices = 3;
// Voice v's registers start at 7 * v: frequency (2), pulse width (2), control, attack/decay,
// sustain/release.
inline constexpr int kVoiceStride = 7;
inline constexpr int kVoiceControlOffset = 4;
inline constexpr std::array<int, kVoices> kVoiceControl = {0 * kVoiceStride + kVoiceControlOffset,
                                                           1 * kVoiceStride + kVoiceControlOffset,
                                                           2 * kVoiceStride + kVoiceControlOffset};
// Bit 0 of a voice's control register: its envelope's gate.
inline constexpr std::uint8_t kGateBit = 0x01;

inline constexpr int kFilterCutoff = 21;     // and 22
inline constexpr int kFilterResonance = 23;  // resonance and the filter's voice routing
inline constexpr int kModeVolume = 24;       // filter mode and the master volume
inline constexpr std::uint8_t kVolumeMask = 0x0F;
// Voice 3's envelope counter, read back.
inline constexpr int kEnvelope3 = 28;

}  // namespace sidpanel::chip
