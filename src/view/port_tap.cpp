#include "view/port_tap.h"

namespace sidpanel {

void PortTap::Out32(std::uint16_t address, std::uint8_t value) {
  inner_.Out32(address, value);
  const std::int32_t base = base_ ? base_() : 0x378;
  if (base <= 0) return;
  if (address == base) {
    decoder_.OnData(value);
    for (PortIo* copy : copies_) copy->Out32(0x378, value);
  } else if (address == base + 2) {
    decoder_.OnControl(value);
    for (PortIo* copy : copies_) copy->Out32(0x37A, value);
  }
}

void PortTap::OnChipEvent(const ChipEvent& event) {
  for (ChipEventSink* sink : sinks_) sink->OnChipEvent(event);
}

}  // namespace sidpanel
