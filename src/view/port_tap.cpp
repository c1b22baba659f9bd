// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/port_tap.h"

#include "base/legacy_ports.h"
#include "chiplink/board_bus.h"

namespace sidpanel {

namespace {
// The copies' buses never wait: their writes carry the time of the traffic they copy.
class NoWaits final : public Clock {
 public:
  explicit NoWaits(Clock& inner) : inner_(inner) {}
  std::int64_t NowNs() const override { return inner_.NowNs(); }
  void SleepMs(int) override {}

 private:
  Clock& inner_;
};

// Latch 1 as the copy loads it for the reset line: strobe at rest, reset held or released.
constexpr std::uint8_t kResetHeld = 0x60;
constexpr std::uint8_t kResetReleased = 0xE0;
}  // namespace

struct PortTap::Copy {
  Copy(PortIo& port, Clock& clock) : clock(clock), bus(port, this->clock) {
    bus.UseBase(legacy::kLpt1Base);
  }
  NoWaits clock;
  BoardBus bus;
};

PortTap::PortTap(PortIo& inner, Clock& clock) : ForwardingPortIo(inner), clock_(clock) {}

PortTap::~PortTap() = default;

void PortTap::AddBoardCopy(PortIo& copy) {
  copies_.push_back(std::make_unique<Copy>(copy, clock_));
}

BoardDecoder& PortTap::DecoderAt(std::int32_t base) {
  auto it = decoders_.find(base);
  if (it == decoders_.end()) {
    it = decoders_
             .emplace(std::piecewise_construct, std::forward_as_tuple(base),
                      std::forward_as_tuple(clock_, static_cast<ChipEventSink&>(*this)))
             .first;
  }
  return it->second;
}

void PortTap::Out32(std::uint16_t address, std::uint8_t value) {
  Inner().Out32(address, value);
  std::int32_t base = address & ~3;
  const int offset = address & 3;
  if (offset != 0 && offset != 2) return;
  if (base_) {
    const std::int32_t inUse = base_();
    if (inUse <= 0 || (address != inUse && address != inUse + 2)) return;
    base = inUse;
  }
  BoardDecoder& decoder = DecoderAt(base);
  if (address == base) {
    decoder.OnData(value);
  } else {
    decoder.OnControl(value);
  }
}

void PortTap::OnChipEvent(const ChipEvent& event) {
  for (ChipEventSink* sink : sinks_) sink->OnChipEvent(event);
  for (const auto& copy : copies_) {
    switch (event.type) {
      case ChipEvent::Type::Write:
        copy->bus.WriteChipRegister(event.reg, event.value);
        break;
      case ChipEvent::Type::ResetAsserted:
        copy->bus.WriteLatch(1, kResetHeld);
        break;
      case ChipEvent::Type::ResetReleased:
        copy->bus.WriteLatch(1, kResetReleased);
        break;
    }
  }
}

}  // namespace sidpanel
