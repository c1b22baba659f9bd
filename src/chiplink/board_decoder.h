// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The front half of the emulated board: it watches the port's data and control registers as the
// board's four latches do and tells the chip what it would see, a register write when the write
// strobe drops and the reset line's edges, each with the time of the port access.

#include <array>
#include <cstdint>

#include "base/clock.h"
#include "chiplink/board_protocol.h"
#include "chiplink/chip_events.h"

namespace sidpanel {

// Thread: the panel's thread (the one that performs the port accesses, in their order).
class BoardDecoder {
 public:
  BoardDecoder(Clock& clock, ChipEventSink& chip) : clock_(clock), chip_(chip) {}

  // A write to the port's data register: the levels on the data lines.
  void OnData(std::uint8_t value) { dataLines_ = value; }
  // A write to the port's control register: the latch select and the load pulse.
  void OnControl(std::uint8_t value);

 private:
  void Load(int latch);

  Clock& clock_;
  ChipEventSink& chip_;
  std::uint8_t dataLines_ = 0x00;
  std::uint8_t control_ = board::kControlAtPowerOn;
  // Latch 1 starts at rest (strobe inactive, reset released), so power-on reports nothing.
  std::array<std::uint8_t, 4> latches_{0x00, board::kAddressRest, 0x00, 0x00};
};

}  // namespace sidpanel
