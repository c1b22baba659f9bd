// SPDX-License-Identifier: GPL-2.0-or-later
#include "ports/io_space.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "base/legacy_ports.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define SIDPANEL_HAVE_PORT_IO 1
#endif

namespace sidpanel {

namespace {

#ifdef SIDPANEL_HAVE_PORT_IO
bool HasRawIoCapability() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return true;  // let the kernel decide
  return (data[CAP_SYS_RAWIO / 32].effective & (1u << (CAP_SYS_RAWIO % 32))) != 0;
}
#endif

class HostIoSpace final : public IoSpace {
 public:
  int Permit(std::uint16_t first, std::uint16_t count) override {
#ifdef SIDPANEL_HAVE_PORT_IO
    // Without the capability the kernel refuses anyway; asking first gives the same answer
    // where a container's filter would refuse the call itself with ENOSYS, and the user learns
    // what is missing rather than that the call is.
    if (!HasRawIoCapability()) return EPERM;
    return ::ioperm(first, count, 1) == 0 ? 0 : errno;
#else
    (void)first, (void)count;
    return ENOSYS;
#endif
  }

  std::uint8_t In(std::uint16_t address) override {
#ifdef SIDPANEL_HAVE_PORT_IO
    return ::inb(address);
#else
    (void)address;
    return legacy::kFloatingBus;
#endif
  }

  void Out(std::uint16_t address, std::uint8_t value) override {
#ifdef SIDPANEL_HAVE_PORT_IO
    ::outb(value, address);
#else
    (void)address, (void)value;
#endif
  }
};

}  // namespace

std::unique_ptr<IoSpace> MakeHostIoSpace() {
  return std::make_unique<HostIoSpace>();
}

}  // namespace sidpanel
