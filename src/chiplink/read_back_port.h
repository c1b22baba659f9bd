// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A port at 0x378 whose data and control registers read back what was written, with the board's
// latch decoder behind them: what a board without a parallel port (the emulated one, a chip over
// MIDI) shows to port detection and to the board bus. Every other address reads as a floating bus.

#include <cstdint>

#include "base/clock.h"
#include "base/legacy_ports.h"
#include "chiplink/board_decoder.h"
#include "chiplink/board_protocol.h"
#include "chiplink/chip_events.h"

namespace sidpanel {

// Thread: the panel's thread.
class ReadBackPort {
 public:
  static constexpr std::uint16_t kBase = legacy::kLpt1Base;

  ReadBackPort(Clock& clock, ChipEventSink& chip) : decoder_(clock, chip) {}

  std::uint8_t Read(std::uint16_t address) const;
  void Write(std::uint16_t address, std::uint8_t value);

 private:
  BoardDecoder decoder_;
  std::uint8_t data_ = 0x00;
  std::uint8_t control_ = board::kControlAtPowerOn;
};

}  // namespace sidpanel
