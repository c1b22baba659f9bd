// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Port access through the kernel's ppdev driver (/dev/parportN). It needs no root, only membership
// of the group owning the device node, so it is the backend a normal user gets by default.
//
// The core thinks in legacy I/O addresses (0x3BC, 0x278, 0x378 and the registers above them);
// ppdev thinks in devices. The kernel publishes each port's base address under
// /proc/sys/dev/parport/parportN/base-addr, which is how a candidate address finds its device.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error_sink.h"
#include "base/port_io.h"
#include "ports/parport_device.h"

namespace sidpanel {

// Thread: the panel's thread only.
class PpdevPort final : public PortIo {
 public:
  static constexpr const char* kDefaultProcRoot = "/proc/sys/dev/parport";
  static constexpr const char* kDefaultDevRoot = "/dev";

  // Finds, opens and claims the devices behind the three candidate base addresses at once, so
  // that HasPorts() can decide the automatic backend choice and every problem (a refused open, a
  // refused claim, a malformed base-addr file) is reported during start-up, once. Only one port
  // is ever claimed: each is handed back when another is used, so a printer on a port the board
  // is not on can print; a claim another driver blocks gives up after a second, naming it. Never
  // throws for a missing or odd /proc tree: no parport driver simply means no ports.
  explicit PpdevPort(ErrorSink& errors, std::filesystem::path procRoot = kDefaultProcRoot,
                     std::filesystem::path devRoot = kDefaultDevRoot,
                     std::unique_ptr<ParportDeviceOpener> opener = MakeSystemParportOpener());
  // Only the device the user named (/dev/parportN, for a card at any address). Its base comes
  // from procRoot/parportN/base-addr; detection then probes that port alone.
  struct NamedNode {
    std::filesystem::path node;
  };
  PpdevPort(ErrorSink& errors, NamedNode named, std::filesystem::path procRoot = kDefaultProcRoot,
            std::unique_ptr<ParportDeviceOpener> opener = MakeSystemParportOpener());
  ~PpdevPort() override;
  PpdevPort(const PpdevPort&) = delete;
  PpdevPort& operator=(const PpdevPort&) = delete;

  // base + 0 reads the data lines (PPRDATA). Everything else, and every address with no usable
  // device, reads 0xFF like an undriven bus, so the read-back probe finds nothing there.
  std::uint8_t Inp32(std::uint16_t address) override;
  // base + 0 → PPWDATA; base + 2 → PPWCONTROL, its direction bit (0x20) as PPDATADIR;
  // base + 0x402 (ECR) and unknown addresses are dropped.
  void Out32(std::uint16_t address, std::uint8_t value) override;
  // From the kernel's mode bits rather than the probe's reads, which cannot see an ECR here:
  // " ECP" when the port has hardware ECP, " Bidirektional" when it can tristate its data lines,
  // " SPP" when neither.
  std::string CapabilityText(std::int32_t base, int ecrBefore, int ecrAfter, std::uint8_t dataLow,
                             std::uint8_t dataHigh) override;
  std::string Describe() const override;
  Message Description() const override;
  std::optional<NamedPort> Named() const override { return named_; }
  // The data register of a usable port, read or written, and its control register, written:
  // ppdev has no request for the ECR, and the probe never needs the control lines read back.
  bool Reaches(std::uint16_t address, bool write) const override;

  // True while at least one candidate's device is open and claimed.
  bool HasPorts() const;
  // Whether the kernel lists a port at one of the candidate addresses, usable or not.
  bool Listed() const { return listed_; }

 private:
  struct Port {
    std::int32_t base = 0;
    std::filesystem::path node;
    std::unique_ptr<ParportDevice> device;  // null once the device failed
    std::filesystem::path proc;             // its /proc directory, to name a holder
    bool claimed = false;
    unsigned int modes = 0;
    // Last direction handed to the kernel; unknown right after the claim.
    std::optional<bool> input;
  };
  enum class Register { kData, kControl, kEcr };

  void MapCandidates(const std::filesystem::path& procRoot, const std::filesystem::path& devRoot);
  // The base address the kernel gives parportN, or none (told through errors_).
  std::optional<unsigned long> ReadBase(const std::filesystem::path& procRoot,
                                        const std::string& name);
  void OpenPort(std::int32_t base, const std::filesystem::path& node,
                const std::filesystem::path& proc);
  // Claims `port` for an access, handing back whichever other port is claimed, so that only the
  // port in use is ever held. False (told, and the port retired) when the claim failed.
  bool Acquire(Port& port);
  // The claim of `node` failed with `rc`: what the user is told.
  Message ClaimFailure(const std::filesystem::path& node, const std::filesystem::path& proc,
                       int rc) const;
  Port* Decode(std::uint16_t address, Register& reg);
  // Returns true when `rc` is 0; otherwise tells the user and retires the port.
  bool Check(Port& port, int rc, const char* what);

  ErrorSink& errors_;
  std::unique_ptr<ParportDeviceOpener> opener_;
  std::vector<Port> ports_;
  std::optional<NamedPort> named_;
  bool listed_ = false;
};

}  // namespace sidpanel
