// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Raw x86 I/O space as the direct backend uses it: ask the kernel for a range (ioperm), then
// inb/outb inside it. Behind an interface because the tests run as root in CI, where a real
// ioperm would succeed and the next outb would hit whatever hardware sits at that address.

#include <cstdint>
#include <memory>

namespace sidpanel {

// Thread: the panel's thread only. The permission is per thread on Linux, so In and Out must run
// on the thread that called Permit.
class IoSpace {
 public:
  virtual ~IoSpace() = default;
  // Grants this thread access to `count` addresses from `first`. Returns 0 or an errno value.
  virtual int Permit(std::uint16_t first, std::uint16_t count) = 0;
  // Only ever called for addresses inside a range Permit granted.
  virtual std::uint8_t In(std::uint16_t address) = 0;
  virtual void Out(std::uint16_t address, std::uint8_t value) = 0;
};

// ioperm(2) with inb/outb; on machines without port I/O, Permit fails with ENOSYS.
std::unique_ptr<IoSpace> MakeHostIoSpace();

}  // namespace sidpanel
