// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one door to I/O space. Every port access of the program goes through a PortIo, so the
// board protocol, port detection and the tests see exactly the same byte stream.

#include <cstdint>
#include <optional>
#include <string>

#include "base/message.h"

namespace sidpanel {

// A port the user named on the command line: a card at an address of its own.
struct NamedPort {
  std::int32_t base = 0;  // 0 when the port could not be had: then nothing is probed
  std::string device;     // what the port frame shows of it: "/dev/parport2", "0xE800"
};

// Thread: the panel's thread only (one access at a time, in call order).
class PortIo {
 public:
  virtual ~PortIo() = default;

  // One byte read from an I/O address, at once; nothing cached.
  virtual std::uint8_t Inp32(std::uint16_t address) = 0;
  // One byte written to an I/O address, at once, in call order; nothing merged or delayed.
  virtual void Out32(std::uint16_t address, std::uint8_t value) = 0;

  // Text shown behind a port's name once the read-back probe at `base` has passed. Backends that
  // know more about the port than the probe's reads (ppdev's mode bits, the emulation) override it.
  // ecrBefore/ecrAfter: ECR bit 0 before and after writing 0x34; dataLow/dataHigh: data register
  // read back with the direction bit set, after writing 0x00 and 0xFF.
  virtual std::string CapabilityText(std::int32_t base, int ecrBefore, int ecrAfter,
                                     std::uint8_t dataLow, std::uint8_t dataHigh) {
    (void)base, (void)ecrBefore, (void)ecrAfter, (void)dataLow, (void)dataHigh;
    return TRANSLATABLE("Caption", " ECP Bidirektional");
  }

  // A line saying which chip link this is, for the status line and standard error.
  virtual std::string Describe() const = 0;
  // The same line as a message, for a window to show in its language; by default Describe() as it
  // is.
  virtual Message Description() const { return Describe(); }

  // Whether a read (or a write) of `address` reaches anything: false where the backend drops it
  // (ppdev has no ECR and reads only the data lines; direct I/O outside its granted ranges), so
  // that the bus trace shows only the accesses that were made.
  virtual bool Reaches(std::uint16_t address, bool write) const {
    (void)address, (void)write;
    return true;
  }

  // The one port detection probes in place of the three legacy candidates, when the user named
  // one; none for every backend that serves the legacy addresses.
  virtual std::optional<NamedPort> Named() const { return std::nullopt; }
};

// Passes every access on to another port and changes nothing: the base of the decorators that
// watch the traffic (the bus trace, the view's tap), which override only the accesses they watch.
class ForwardingPortIo : public PortIo {
 public:
  explicit ForwardingPortIo(PortIo& inner) : inner_(inner) {}

  std::uint8_t Inp32(std::uint16_t address) override { return inner_.Inp32(address); }
  void Out32(std::uint16_t address, std::uint8_t value) override { inner_.Out32(address, value); }
  std::string CapabilityText(std::int32_t base, int ecrBefore, int ecrAfter, std::uint8_t dataLow,
                             std::uint8_t dataHigh) override {
    return inner_.CapabilityText(base, ecrBefore, ecrAfter, dataLow, dataHigh);
  }
  std::string Describe() const override { return inner_.Describe(); }
  Message Description() const override { return inner_.Description(); }
  std::optional<NamedPort> Named() const override { return inner_.Named(); }
  bool Reaches(std::uint16_t address, bool write) const override {
    return inner_.Reaches(address, write);
  }

 protected:
  PortIo& Inner() const { return inner_; }

 private:
  PortIo& inner_;
};

}  // namespace sidpanel
