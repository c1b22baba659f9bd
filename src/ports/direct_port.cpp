// SPDX-License-Identifier: GPL-2.0-or-later
#include "ports/direct_port.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "base/legacy_ports.h"

namespace sidpanel {

namespace {

// Reads and writes I/O ports through an IoSpace, but only at addresses the system has granted. A
// constructor fills ranges_ with what it wants, either the registers of the three legacy bases or
// those of one named base that passes the checks, and Ask then requests each range and stores the
// answer in its granted flag. Reads, writes and the description all go by those flags from then
// on; nothing is requested again later.
std::string ThisProgram() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec || self.empty() ? std::string("/path/to/sidpanel") : self.string();
}

// The end is inclusive: 0x378 with a count of 3 gives 0x378-0x37A, while a single ECR address
// gives just 0x77A.
std::string RangeText(std::uint16_t first, std::uint16_t count) {
  if (count == 1) return legacy::Hex(first);
  return legacy::Hex(first) + "-" + legacy::Hex(first + count - 1);
}

}  // namespace

DirectPort::DirectPort(ErrorSink& errors, std::unique_ptr<IoSpace> io, std::string programPath)
    : io_(std::move(io)) {
  if (!io_) io_ = MakeHostIoSpace();
  if (programPath.empty()) programPath = ThisProgram();

  // The registers the probe and the board use: data, status, control, and the ECR. The status
  // register is never read, but a three-address range costs no more than two single ones.
  for (const std::int32_t base : legacy::kCandidateBases) {
    // For base 0x378 the two entries are 0x378 to 0x37A and the lone address 0x77A. Both start as
    // not granted and stay unusable until Ask records a successful Permit.
    ranges_.push_back({static_cast<std::uint16_t>(base + legacy::kDataOffset), 3, false});
    ranges_.push_back({static_cast<std::uint16_t>(base + legacy::kEcrOffset), 1, false});
  }
  Ask(errors, programPath);
}

DirectPort::DirectPort(ErrorSink& errors, NamedBase named, std::unique_ptr<IoSpace> io,
                       std::string programPath)
    : io_(std::move(io)) {
  if (!io_) io_ = MakeHostIoSpace();
  if (programPath.empty()) programPath = ThisProgram();
  // Set before the checks, so Named() reports the user's choice even when it is refused. The text
  // keeps the address as given, while base drops to 0 on each path that leaves the port unusable.
  named_ = NamedPort{named.base, legacy::Hex(named.base)};
  // The ECR sits 0x402 above the base, so the highest base accepted is 0xFBFD, whose ECR lands on
  // 0xFFFF. The 16-bit casts further down therefore lose nothing.
  if (named.base == 0 || named.base > 0xFFFF - legacy::kEcrOffset) {
    errors.Report(Message::Of(TRANSLATABLE("Message",
                                           "direct I/O: the base address %1 leaves no room for "
                                           "the port's registers; nothing is touched"),
                              legacy::Hex(named.base)));
    named_->base = 0;
    return;
  }
  const std::vector<PortBlock> blocks = ListParallelPortBlocks(named.trees);
  if (const auto refused = RefuseDirectBase(named.base, blocks)) {
    if (!named.unsafe) {
      errors.Report(Message::Of(TRANSLATABLE("Message",
                                             "direct I/O: %1; nothing is touched (root alone may "
                                             "insist, with --unsafe-port)"),
                                *refused));
      named_->base = 0;
      return;
    }
    errors.Report(Message::Of(
        TRANSLATABLE("Message", "direct I/O: %1; used all the same, as --unsafe-port asks"),
        *refused));
  }
  ranges_.push_back({static_cast<std::uint16_t>(named.base + legacy::kDataOffset), 3, false});
  const std::uint32_t ecr = named.base + static_cast<std::uint32_t>(legacy::kEcrOffset);
  // A card listed only as 0xD000 to 0xD007 does not cover 0xD402, so its ECR is not requested and
  // reads as 0xFF. It takes a listed block holding that address to add it.
  if (InParallelPortBlock(ecr, blocks)) {
    ranges_.push_back({static_cast<std::uint16_t>(ecr), 1, false});
  }
  Ask(errors, programPath);
  // Without its data and control registers the card cannot be probed at all.
  if (!HasAccess()) named_->base = 0;
}

void DirectPort::Ask(ErrorSink& errors, const std::string& programPath) {
  // Six ranges fail together for one reason; the user needs to read that reason once.
  std::set<int> told;
  for (Range& range : ranges_) {
    const int rc = io_->Permit(range.first, range.count);
    range.granted = rc == 0;
    // The insertion fails for an errno already reported. If six ranges are refused with EPERM, the
    // first prints the hint and the other five pass silently, though each is still marked as not
    // granted.
    if (range.granted || !told.insert(rc).second) continue;
    if (rc == EPERM || rc == EACCES) {
      errors.Report(Message::Of(
          TRANSLATABLE("Message",
                       "direct port access needs the capability CAP_SYS_RAWIO, which this program "
                       "does not have: grant it once with 'sudo setcap cap_sys_rawio+ep %1' "
                       "(never run sidpanel as root for this), or better use the kernel's "
                       "parallel port driver with --port ppdev, which needs no capability: 'sudo "
                       "modprobe parport_pc ppdev', then join the group owning /dev/parport0, "
                       "usually lp ('sudo usermod -aG lp $USER', and log in again)"),
          programPath));
    } else if (rc == ENOSYS) {
      errors.Report(Message::Of(
          TRANSLATABLE("Message",
                       "direct port access is refused here: the system does not let programs ask "
                       "for I/O ports (ioperm: %1; in a container, or not on a PC); use the "
                       "kernel's parallel port driver with --port ppdev instead"),
          SystemError(std::error_code(rc, std::generic_category()))));
    } else {
      errors.Report(Message::Of(
          TRANSLATABLE("Message", "ioperm for %1 failed: %2; those port addresses count as absent"),
          RangeText(range.first, range.count),
          SystemError(std::error_code(rc, std::generic_category()))));
    }
  }
}

bool DirectPort::Granted(std::uint16_t address) const {
  return std::any_of(ranges_.begin(), ranges_.end(), [address](const Range& r) {
    // The lower bound comes first so that the difference cannot be negative. For 0x378 with a
    // count of 3, address 0x37A gives 2 and passes, 0x37B gives 3 and does not.
    return r.granted && address >= r.first && address - r.first < r.count;
  });
}

std::uint8_t DirectPort::Inp32(std::uint16_t address) {
  // Outside a granted range an inb would fault the whole program (or, as root, read a device
  // that is none of ours), so a refused address just looks like an empty bus.
  if (!Granted(address)) return legacy::kFloatingBus;
  return io_->In(address);
}

void DirectPort::Out32(std::uint16_t address, std::uint8_t value) {
  if (!Granted(address)) return;
  io_->Out(address, value);
}

std::string DirectPort::Describe() const {
  return Description().Text();
}

Message DirectPort::Description() const {
  Message ports;
  for (const Range& range : ranges_) {
    // A count of 3 marks a data-to-control block. The single-address ECR ranges are left out, so
    // each port appears once, under its base.
    if (!range.granted || range.count != 3) continue;
    ports = ports.Empty() ? Message(legacy::Hex(range.first))
                          : Message::Of(kListWording, ports, legacy::Hex(range.first));
  }
  if (ports.Empty()) ports = Message::Of(TRANSLATABLE("Message", "no port access"));
  return Message::Of(TRANSLATABLE("Message", "direct I/O: %1"), ports);
}

// An ECR granted alone does not count. The constructor for a named base relies on this to decide
// whether to clear that base.
bool DirectPort::HasAccess() const {
  return std::any_of(ranges_.begin(), ranges_.end(),
                     [](const Range& r) { return r.granted && r.count == 3; });
}

}  // namespace sidpanel
