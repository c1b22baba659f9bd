// SPDX-License-Identifier: GPL-2.0-or-later
#include "chiplink/board_bus.h"

#include "base/legacy_ports.h"
#include "chiplink/board_protocol.h"

namespace sidpanel {

namespace {
constexpr int kResetWaitMs = 100;
}  // namespace

void BoardBus::WriteControl() {
  if (basePort_ == 0) return;
  io_.Out32(static_cast<std::uint16_t>(basePort_ + legacy::kControlOffset),
            static_cast<std::uint8_t>(controlShadow_));
}

void BoardBus::WriteData(std::uint8_t value) {
  if (basePort_ == 0) return;
  io_.Out32(static_cast<std::uint16_t>(basePort_ + legacy::kDataOffset), value);
}

void BoardBus::WriteLatch(std::int32_t latch, std::uint8_t data) {
  const std::int32_t select = board::SelectBits(latch);
  controlShadow_ = select + board::kLoadIdle;
  WriteControl();
  WriteData(data);
  controlShadow_ = select + board::kLoadPulse;
  WriteControl();
  controlShadow_ = select + board::kLoadIdle;
  WriteControl();
}

void BoardBus::WriteChipRegister(std::uint8_t reg, std::uint8_t value) {
  const auto number = static_cast<std::uint8_t>(reg & board::kRegisterBits);
  WriteLatch(board::kValueLatch, value);
  WriteLatch(board::kAddressLatch, board::kAddressRest + number);
  WriteLatch(board::kAddressLatch, board::kAddressStrobe + number);
  WriteLatch(board::kAddressLatch, board::kAddressRest + number);
}

void BoardBus::ResetChip() {
  WriteLatch(board::kValueLatch, 0x00);
  WriteLatch(board::kAddressLatch, board::kAddressReset);
  clock_.SleepMs(kResetWaitMs);
  WriteLatch(board::kAddressLatch, board::kAddressRest);
  clock_.SleepMs(kResetWaitMs);
}

void BoardBus::InitBoard() {
  controlShadow_ = 0x08;
  WriteControl();
  clock_.SleepMs(100);
  controlShadow_ = 0x00;
  WriteControl();
  clock_.SleepMs(400);
  WriteLatch(board::kInitLatch, board::kInitLatchValue);
  ResetChip();
}

}  // namespace sidpanel
