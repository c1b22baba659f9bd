// SPDX-License-Identifier: GPL-2.0-or-later
#include "chiplink/read_back_port.h"

namespace sidpanel {

namespace {
constexpr std::uint16_t kData = ReadBackPort::kBase + legacy::kDataOffset;
constexpr std::uint16_t kControl = ReadBackPort::kBase + legacy::kControlOffset;
}  // namespace

std::uint8_t ReadBackPort::Read(std::uint16_t address) const {
  if (address == kData) return data_;
  if (address == kControl) return control_;
  // No ECR (base + 0x402), no status register worth reading, no other port.
  return legacy::kFloatingBus;
}

void ReadBackPort::Write(std::uint16_t address, std::uint8_t value) {
  if (address == kData) {
    data_ = value;
    decoder_.OnData(value);
  } else if (address == kControl) {
    control_ = value;
    decoder_.OnControl(value);
  }
}

}  // namespace sidpanel
