// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The bus trace: every port access in order, one a line ("out 0x37a 0x0f", "in 0x378 0xff"), and
// every board wait ("sleep 100"). Decorators around the real port and clock write it.

#include <ostream>

#include "base/clock.h"
#include "base/legacy_ports.h"
#include "base/port_io.h"

namespace sidpanel {

// Thread: the panel's thread.
class TracingPortIo final : public ForwardingPortIo {
 public:
  TracingPortIo(PortIo& inner, std::ostream& out) : ForwardingPortIo(inner), out_(out) {}
  std::uint8_t Inp32(std::uint16_t address) override;
  void Out32(std::uint16_t address, std::uint8_t value) override;

 private:
  std::ostream& out_;
};

// Forwards to the inner clock and writes each wait to the trace.
class TracingClock final : public Clock {
 public:
  TracingClock(Clock& inner, std::ostream& out) : inner_(inner), out_(out) {}
  std::int64_t NowNs() const override { return inner_.NowNs(); }
  void SleepMs(int ms) override;

 private:
  Clock& inner_;
  std::ostream& out_;
};

// A port with nothing behind it: writes go nowhere, reads see a floating bus (0xFF).
class NullPortIo final : public PortIo {
 public:
  std::uint8_t Inp32(std::uint16_t) override { return legacy::kFloatingBus; }
  void Out32(std::uint16_t, std::uint8_t) override {}
  std::string Describe() const override { return "no chip link: bus writes go nowhere"; }
};

}  // namespace sidpanel
