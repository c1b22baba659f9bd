#include "chiplink/board_decoder.h"

namespace sidpanel {

namespace {
// Control bit 2 (nInit) is the load pulse, low active and not inverted at the connector; bits 0
// and 1 are inverted there, so their complement is the latch number on the board.
constexpr std::uint8_t kLoadBit = 0x04;
// Latch 1: bits 0-4 the chip register, bits 5 and 6 the write strobe (active when both are 0),
// bit 7 the chip's reset line (active low).
constexpr std::uint8_t kRegisterBits = 0x1F;
constexpr std::uint8_t kStrobeBits = 0x60;
constexpr std::uint8_t kResetBit = 0x80;

bool StrobeActive(std::uint8_t latch1) {
  return (latch1 & kStrobeBits) == 0;
}
bool ResetActive(std::uint8_t latch1) {
  return (latch1 & kResetBit) == 0;
}
}  // namespace

void BoardDecoder::OnControl(std::uint8_t value) {
  const bool pulseStarts = (control_ & kLoadBit) != 0 && (value & kLoadBit) == 0;
  control_ = value;
  if (pulseStarts) Load(static_cast<std::uint8_t>(~value) & 3);
}

void BoardDecoder::Load(int latch) {
  const std::uint8_t before = latches_[latch];
  latches_[latch] = dataLines_;
  if (latch != 1) return;
  const std::uint8_t after = dataLines_;
  const std::int64_t now = clock_.NowNs();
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
    event.reg = after & kRegisterBits;
    event.value = latches_[0];
    event.timeNs = now;
    chip_.OnChipEvent(event);
  }
}

}  // namespace sidpanel
