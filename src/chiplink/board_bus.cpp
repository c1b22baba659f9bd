#include "chiplink/board_bus.h"

namespace sidpanel {

namespace {
// Control register bits as the board uses them: bits 0 and 1 select the latch (inverted at the
// connector), bit 2 is the load pulse (low active), bit 3 is high in every latch load.
constexpr std::int32_t kLoadIdle = 0x0C;
constexpr std::int32_t kLoadPulse = 0x08;

// Latch 1 carries the register number with the write strobe (bits 5, 6) and reset (bit 7).
constexpr std::uint8_t kLatch1Rest = 0xE0;
constexpr std::uint8_t kLatch1Strobe = 0x80;
constexpr std::uint8_t kLatch1Reset = 0x60;
constexpr std::uint8_t kLatch3Init = 0x80;
constexpr int kResetWaitMs = 100;
}  // namespace

void BoardBus::WriteControl() {
  if (BasePort == 0) return;
  io_.Out32(static_cast<std::uint16_t>(BasePort + 2), static_cast<std::uint8_t>(ControlShadow));
}

void BoardBus::WriteData(std::uint8_t value) {
  if (BasePort == 0) return;
  io_.Out32(static_cast<std::uint16_t>(BasePort), value);
}

void BoardBus::WriteLatch(std::int32_t latch, std::uint8_t data) {
  const std::int32_t select = 3 - (latch & 3);
  ControlShadow = select + kLoadIdle;
  WriteControl();
  WriteData(data);
  ControlShadow = select + kLoadPulse;
  WriteControl();
  ControlShadow = select + kLoadIdle;
  WriteControl();
}

void BoardBus::WriteChipRegister(std::uint8_t reg, std::uint8_t value) {
  const auto number = static_cast<std::uint8_t>(reg & 0x1F);
  WriteLatch(0, value);
  WriteLatch(1, kLatch1Rest + number);
  WriteLatch(1, kLatch1Strobe + number);
  WriteLatch(1, kLatch1Rest + number);
}

void BoardBus::ResetChip() {
  WriteLatch(0, 0x00);
  WriteLatch(1, kLatch1Reset);
  clock_.SleepMs(kResetWaitMs);
  WriteLatch(1, kLatch1Rest);
  clock_.SleepMs(kResetWaitMs);
}

void BoardBus::InitBoard() {
  ControlShadow = 0x08;
  WriteControl();
  clock_.SleepMs(100);
  ControlShadow = 0x00;
  WriteControl();
  clock_.SleepMs(400);
  WriteLatch(3, kLatch3Init);
  ResetChip();
}

}  // namespace sidpanel
