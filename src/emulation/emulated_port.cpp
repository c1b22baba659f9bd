// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/emulated_port.h"

#include <utility>

namespace sidpanel {

std::string EmulatedPort::CapabilityText(std::int32_t base, int, int, std::uint8_t, std::uint8_t) {
  // Only the emulated port passes the read-back probe; the probe's ECR and direction reads say
  // nothing about an emulation, so the text says what it is instead.
  return base == kBase ? capability_ : std::string();
}

void EmulatedPort::SetTexts(std::string capability, Message description) {
  capability_ = std::move(capability);
  description_ = std::move(description);
}

}  // namespace sidpanel
