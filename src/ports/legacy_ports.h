#pragma once
// The legacy parallel port layout both real backends serve: the three base addresses the port
// detection probes and the registers it touches above each of them.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace sidpanel::legacy {

inline constexpr std::array<std::int32_t, 3> kCandidateBases = {0x3BC, 0x278, 0x378};
inline constexpr std::int32_t kDataOffset = 0;
inline constexpr std::int32_t kControlOffset = 2;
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

}  // namespace sidpanel::legacy
