// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The interface board behind the parallel port: four latches loaded from the data lines, selected
// and strobed through the control register. Everything sent to the chip passes WriteChipRegister.

#include <cstdint>

#include "base/clock.h"
#include "base/port_io.h"

namespace sidpanel {

// Thread: the panel's thread; every operation runs to its end before the next starts.
class BoardBus {
 public:
  BoardBus(PortIo& io, Clock& clock) : io_(io), clock_(clock) {}

  // Base address of the port in use; 0 while none was found. With 0 the operations skip their
  // port accesses (nothing is ever written to I/O addresses 0 and 2) but still wait.
  std::int32_t BasePort() const { return basePort_; }
  void UseBase(std::int32_t base) { basePort_ = base; }
  // The value the next WriteControl writes to the control register (never read back from the
  // port). Only the bus's own operations set it, and start-up clears it before InitBoard.
  std::int32_t ControlShadow() const { return controlShadow_; }
  void ClearControlShadow() { controlShadow_ = 0; }

  void WriteControl();
  void WriteLatch(std::int32_t latch, std::uint8_t data);
  void WriteChipRegister(std::uint8_t reg, std::uint8_t value);
  void ResetChip();
  void InitBoard();

  PortIo& Io() { return io_; }
  Clock& TheClock() { return clock_; }

 private:
  void WriteData(std::uint8_t value);

  PortIo& io_;
  Clock& clock_;
  std::int32_t basePort_ = 0;
  std::int32_t controlShadow_ = 0;
};

}  // namespace sidpanel
