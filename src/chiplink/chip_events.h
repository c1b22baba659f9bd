// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the chip sees of the board: register writes and the reset line, each with its time.
// The emulated board's latch decoder produces these; the chip emulation and the tests consume them.

#include <cstdint>

namespace sidpanel {

struct ChipEvent {
  enum class Type : std::uint8_t { Write, ResetAsserted, ResetReleased };
  Type type = Type::Write;
  std::uint8_t reg = 0;     // Write only: chip register 0..31
  std::uint8_t value = 0;   // Write only
  std::int64_t timeNs = 0;  // clock time of the port access that caused it

  friend bool operator==(const ChipEvent&, const ChipEvent&) = default;
};

// Thread: called on the thread that performs the port accesses (the panel's thread).
class ChipEventSink {
 public:
  virtual ~ChipEventSink() = default;
  virtual void OnChipEvent(const ChipEvent& event) = 0;
};

}  // namespace sidpanel
