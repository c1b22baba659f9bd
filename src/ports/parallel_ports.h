// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Which I/O addresses belong to parallel ports, as the kernel tells it. Direct I/O writes the
// addresses it is given, and with the program's capability any local user chooses them: a base
// that is no parallel port (the chipset's reset register at 0xCF9, a disk controller, a serial
// port) must be refused before any ioperm.
//
// The kernel tells it in three places, none complete on its own:
//   /proc/ioports                  "parport…" ranges (addresses read as 0 without CAP_SYS_ADMIN)
//   /proc/sys/dev/parport/*/base-addr   each port the parport driver drives: base and ECR block
//   /sys/bus/pci/devices/*/class, resource   PCI/PCIe parallel controllers (class 0x0701) and
//                                  their I/O BARs, whether or not a driver is bound
// and the three legacy bases are parallel ports by definition of the PC.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"

namespace sidpanel {

struct KernelTrees {
  std::filesystem::path ioports = "/proc/ioports";
  std::filesystem::path parport = "/proc/sys/dev/parport";
  std::filesystem::path pciDevices = "/sys/bus/pci/devices";
};

// One block of addresses of a parallel port.
struct PortBlock {
  std::uint32_t first = 0, last = 0;
  std::string source;  // where it was listed: "/proc/ioports", a PCI device's address, ...
};

// The blocks the kernel lists (unreadable or odd files contribute nothing) and the legacy ports'
// register blocks (base..base+7 and the ECR block base+0x400..base+0x402).
std::vector<PortBlock> ListParallelPortBlocks(const KernelTrees& trees = {});

// Whether the port registers data..control (base..base+2) of `base` all lie in one listed block
// that starts at `base`. Otherwise the reason, naming where the user can look.
Failure RefuseDirectBase(std::uint16_t base, const std::vector<PortBlock>& blocks);

// Whether `address` lies in a listed block (for the ECR, which a PCI card may not have at
// base + 0x402).
bool InParallelPortBlock(std::uint32_t address, const std::vector<PortBlock>& blocks);

}  // namespace sidpanel
