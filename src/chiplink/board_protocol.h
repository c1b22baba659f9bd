// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The interface board's protocol, as both its encoder (BoardBus) and the emulated board's decoder
// read it. The board has four latches loaded from the port's data lines. The control register
// selects one and pulses its load:
//   bits 0 and 1  the latch number, inverted at the connector (3 - latch on the port),
//   bit 2         the load pulse, low active and not inverted,
//   bit 3         high in every latch load.
// Latch 0 holds the value for the chip; latch 1 the register number (bits 0-4), the chip's write
// strobe (bits 5 and 6, active when both are low) and its reset line (bit 7, active low).

#include <cstdint>

namespace sidpanel::board {

// Control register values of a latch load: at rest and during the pulse, before the select bits.
inline constexpr std::uint8_t kLoadIdle = 0x0C;
inline constexpr std::uint8_t kLoadPulse = 0x08;
inline constexpr std::uint8_t kLoadBit = 0x04;
inline constexpr std::uint8_t kSelectBits = 0x03;

// The control register's select bits for `latch` (0..3).
constexpr std::uint8_t SelectBits(int latch) {
  return static_cast<std::uint8_t>(3 - (latch & 3));
}
// The latch a control register value selects.
constexpr int SelectedLatch(std::uint8_t control) {
  return static_cast<std::uint8_t>(~control) & 3;
}

inline constexpr int kValueLatch = 0;
inline constexpr int kAddressLatch = 1;
inline constexpr int kInitLatch = 3;

// Latch 1's fields.
inline constexpr std::uint8_t kRegisterBits = 0x1F;
inline constexpr std::uint8_t kStrobeBits = 0x60;
inline constexpr std::uint8_t kResetBit = 0x80;
// Latch 1 at rest (strobe inactive, reset released), strobing a write, and holding reset.
inline constexpr std::uint8_t kAddressRest = kStrobeBits | kResetBit;  // 0xE0
inline constexpr std::uint8_t kAddressStrobe = kResetBit;              // 0x80
inline constexpr std::uint8_t kAddressReset = kStrobeBits;             // 0x60
// Latch 3's value at board initialisation.
inline constexpr std::uint8_t kInitLatchValue = 0x80;

// The control register as a port leaves it at power-on: no load pulse running.
inline constexpr std::uint8_t kControlAtPowerOn = kLoadIdle;

}  // namespace sidpanel::board
