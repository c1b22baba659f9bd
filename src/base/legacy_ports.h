// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The legacy PC parallel port layout: the three base addresses port detection probes, the
// registers above each of them, and what an undriven bus reads. Detection, the real backends, the
// emulated port and the null port all take these from here.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace sidpanel::legacy {

inline constexpr std::int32_t kLpt1Base = 0x378;
inline constexpr std::int32_t kLpt2Base = 0x278;
inline constexpr std::int32_t kLpt3Base = 0x3BC;
// In the order detection probes them.
inline constexpr std::array<std::int32_t, 3> kCandidateBases = {kLpt3Base, kLpt2Base, kLpt1Base};
inline constexpr std::int32_t kDataOffset = 0;
inline constexpr std::int32_t kControlOffset = 2;
// The extended control register of an ECP port.
inline constexpr std::int32_t kEcrOffset = 0x402;
// Control register bit 5: the data lines' direction (set = input) on a bidirectional port.
inline constexpr std::uint8_t kDirectionBit = 0x20;
// What a read of an address nobody drives gives on the ISA bus.
inline constexpr std::uint8_t kFloatingBus = 0xFF;

inline std::string Hex(std::int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

// The candidates as a message lists them: "0x3BC, 0x278 or 0x378" with `lastJoin` " or ".
inline std::string CandidateList(const char* lastJoin) {
  std::string list;
  for (std::size_t i = 0; i < kCandidateBases.size(); ++i) {
    if (i > 0) list += i + 1 == kCandidateBases.size() ? lastJoin : ", ";
    list += Hex(kCandidateBases[i]);
  }
  return list;
}

}  // namespace sidpanel::legacy
