#include "ports/io_space.h"

#include <cerrno>

#include "base/legacy_ports.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define SIDPANEL_HAVE_PORT_IO 1
#endif

namespace sidpanel {

namespace {

class HostIoSpace final : public IoSpace {
 public:
  int Permit(std::uint16_t first, std::uint16_t count) override {
#ifdef SIDPANEL_HAVE_PORT_IO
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
