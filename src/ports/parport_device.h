// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The handful of ppdev requests the ppdev backend makes, behind an interface so that the backend's
// translation of port accesses can be checked without a parallel port (and without root).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace sidpanel {

// One opened parallel port device node. Every request returns 0 on success or the errno of the
// failed request; the backend decides what a failure means for the port.
// Thread: whoever owns the device; calls are not synchronised.
class ParportDevice {
 public:
  virtual ~ParportDevice() = default;

  // Takes the port for this process (PPCLAIM). Nothing but GetModes works before it. While
  // another driver holds the port the kernel makes the claim wait: it gives up after a second
  // (kClaimLimit) with ETIMEDOUT.
  virtual int Claim() = 0;
  // Hands the port back (PPRELEASE), so that a printer driver sharing it can run; 0 when it was
  // not claimed.
  virtual int Release() = 0;
  // The port's hardware capabilities (PPGETMODES): PARPORT_MODE_* bits.
  virtual int GetModes(unsigned int& modes) = 0;
  virtual int WriteData(std::uint8_t value) = 0;     // PPWDATA
  virtual int ReadData(std::uint8_t& value) = 0;     // PPRDATA
  virtual int WriteControl(std::uint8_t value) = 0;  // PPWCONTROL
  virtual int SetDataDirection(bool input) = 0;      // PPDATADIR
};

// Opens device nodes. Separate from the device so a test can refuse an open the way the kernel
// does (EACCES) and see what the user is told.
class ParportDeviceOpener {
 public:
  virtual ~ParportDeviceOpener() = default;

  // Opens `node` for reading and writing. On failure returns null and sets `error` to the errno.
  virtual std::unique_ptr<ParportDevice> Open(const std::filesystem::path& node, int& error) = 0;
  // Name of the group owning `node`, for the hint on a refused open; empty when unknown.
  virtual std::string OwningGroup(const std::filesystem::path& node) = 0;
};

inline constexpr std::chrono::milliseconds kClaimLimit{1000};

// Runs `call` (one blocking system call that returns 0 or an errno, and does not retry on EINTR)
// with a timer that interrupts it after `limit`: ETIMEDOUT then. The timer signal goes to the
// calling thread only.
int CallWithin(std::chrono::milliseconds limit, const std::function<int()>& call);

// The real thing: open(2) on the node and ppdev ioctls on the descriptor.
std::unique_ptr<ParportDeviceOpener> MakeSystemParportOpener();

}  // namespace sidpanel
