// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The emulated parallel port: one port at 0x378 whose data register reads back what was written,
// with the emulated board behind it. Every other address reads as a floating bus, so port
// detection finds exactly this port.

#include <cstdint>
#include <string>

#include "base/clock.h"
#include "base/legacy_ports.h"
#include "base/port_io.h"
#include "chiplink/chip_events.h"
#include "chiplink/read_back_port.h"

namespace sidpanel {

// Thread: the panel's thread.
class EmulatedPort final : public PortIo {
 public:
  static constexpr std::uint16_t kBase = ReadBackPort::kBase;

  EmulatedPort(Clock& clock, ChipEventSink& chip) : port_(clock, chip) {}

  std::uint8_t Inp32(std::uint16_t address) override { return port_.Read(address); }
  void Out32(std::uint16_t address, std::uint8_t value) override { port_.Write(address, value); }
  std::string CapabilityText(std::int32_t base, int ecrBefore, int ecrAfter, std::uint8_t dataLow,
                             std::uint8_t dataHigh) override;
  std::string Describe() const override { return description_.Text(); }
  Message Description() const override { return description_; }

  // The texts shown for this port: the one behind "LPT1: " and the chip link line.
  void SetTexts(std::string capability, Message description);

 private:
  ReadBackPort port_;
  std::string capability_ = " Emulation";
  Message description_ =
      Message::Of(TRANSLATABLE("Message", "emulated board at %1"), legacy::Hex(legacy::kLpt1Base));
};

}  // namespace sidpanel
