// SPDX-License-Identifier: GPL-2.0-or-later
#include "chiplink/board_decoder.h"

#include "chiplink/write_stamp.h"

namespace sidpanel {

namespace {
bool StrobeActive(std::uint8_t latch1) {
  return (latch1 & board::kStrobeBits) == 0;
}
bool ResetActive(std::uint8_t latch1) {
  return (latch1 & board::kResetBit) == 0;
}
}  // namespace

void BoardDecoder::OnControl(std::uint8_t value) {
  const bool pulseStarts = (control_ & board::kLoadBit) != 0 && (value & board::kLoadBit) == 0;
  control_ = value;
  if (pulseStarts) Load(board::SelectedLatch(value));
}

void BoardDecoder::Load(int latch) {
  const std::uint8_t before = latches_[latch];
  latches_[latch] = dataLines_;
  if (latch != board::kAddressLatch) return;
  const std::uint8_t after = dataLines_;
  const std::int64_t now = WriteStamp::For(clock_);
  if (ResetActive(before) != ResetActive(after)) {
    ChipEvent event;
    event.type =
        ResetActive(after) ? ChipEvent::Type::ResetAsserted : ChipEvent::Type::ResetReleased;
    event.timeNs = now;
    chip_.OnChipEvent(event);
  }
  if (StrobeActive(after) && !StrobeActive(before)) {
    ChipEvent event;
    event.type = ChipEvent::Type::Write;
    event.reg = after & board::kRegisterBits;
    event.value = latches_[board::kValueLatch];
    event.timeNs = now;
    chip_.OnChipEvent(event);
  }
}

}  // namespace sidpanel
