// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Port access straight to the legacy I/O addresses (ioperm with inb/outb). Works with any
// driver situation but needs CAP_SYS_RAWIO; it is used only when the user asks for it by name,
// because writing to legacy addresses blindly is unsafe on a machine we know nothing about.
//
// The capability belongs on the program file (sudo setcap cap_sys_rawio+ep sidpanel), never on
// the user: the window is not to be run as root.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error_sink.h"
#include "base/port_io.h"
#include "ports/io_space.h"
#include "ports/parallel_ports.h"

namespace sidpanel {

// Thread: the panel's thread only, the one that constructed it (I/O permission is per thread).
class DirectPort final : public PortIo {
 public:
  // Asks for base..base+2 and base+0x402 of each of the three candidates, nothing more. A refused
  // range is reported (a missing capability once, in one line naming the fix) and then behaves
  // like an empty bus. `programPath` goes into the setcap hint; empty means this executable.
  explicit DirectPort(ErrorSink& errors, std::unique_ptr<IoSpace> io = MakeHostIoSpace(),
                      std::string programPath = {});
  // Only the port card the user named by its base address (a PCI or PCIe card anywhere in I/O
  // space): base..base+2 and base+0x402 are asked for, and detection probes that port alone.
  // The base must be a parallel port the kernel lists (or a legacy one), else it is refused, told,
  // and nothing is asked for; `unsafe` (root's --unsafe-port) takes an unlisted base all the same.
  // The ECR is asked for only where a parallel port is listed, unsafe or not: a card's ECR need
  // not be at base + 0x402, and what lies there instead may be anything.
  struct NamedBase {
    std::uint16_t base;
    bool unsafe = false;
    KernelTrees trees = {};
  };
  DirectPort(ErrorSink& errors, NamedBase named, std::unique_ptr<IoSpace> io = MakeHostIoSpace(),
             std::string programPath = {});

  // Addresses outside the granted ranges are refused: reads give 0xFF, writes are dropped.
  std::uint8_t Inp32(std::uint16_t address) override;
  void Out32(std::uint16_t address, std::uint8_t value) override;
  std::string Describe() const override;
  Message Description() const override;
  std::optional<NamedPort> Named() const override { return named_; }
  // Only inside the granted ranges.
  bool Reaches(std::uint16_t address, bool) const override { return Granted(address); }

  // True when at least one candidate's register block was granted.
  bool HasAccess() const;

 private:
  struct Range {
    std::uint16_t first;
    std::uint16_t count;
    bool granted;
  };
  bool Granted(std::uint16_t address) const;
  void Ask(ErrorSink& errors, const std::string& programPath);

  std::unique_ptr<IoSpace> io_;
  std::vector<Range> ranges_;
  std::optional<NamedPort> named_;
};

}  // namespace sidpanel
