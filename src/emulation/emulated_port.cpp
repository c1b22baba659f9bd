#include "emulation/emulated_port.h"

#include <utility>

#include "base/legacy_ports.h"

namespace sidpanel {

namespace {
constexpr std::uint16_t kData = EmulatedPort::kBase + legacy::kDataOffset;
constexpr std::uint16_t kControl = EmulatedPort::kBase + legacy::kControlOffset;
}  // namespace

std::uint8_t EmulatedPort::Inp32(std::uint16_t address) {
  if (address == kData) return data_;
  if (address == kControl) return control_;
  // No ECR (base + 0x402), no status register worth reading, no other port.
  return legacy::kFloatingBus;
}

void EmulatedPort::Out32(std::uint16_t address, std::uint8_t value) {
  if (address == kData) {
    data_ = value;
    decoder_.OnData(value);
  } else if (address == kControl) {
    control_ = value;
    decoder_.OnControl(value);
  }
}

std::string EmulatedPort::CapabilityText(std::int32_t base, int, int, std::uint8_t, std::uint8_t) {
  // Only the emulated port passes the read-back probe; the probe's ECR and direction reads say
  // nothing about an emulation, so the text says what it is instead.
  return base == kBase ? capability_ : std::string();
}

void EmulatedPort::SetTexts(std::string capability, std::string description) {
  capability_ = std::move(capability);
  description_ = std::move(description);
}

}  // namespace sidpanel
