// SPDX-License-Identifier: GPL-2.0-or-later
#include "ports/ppdev_port.h"

#include <linux/parport.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "base/legacy_ports.h"

namespace sidpanel {

namespace {

Message ErrnoText(int error) {
  return SystemError(std::error_code(error, std::generic_category()));
}

constexpr const char* kCannotOpen = TRANSLATABLE("Message", "cannot open %1: %2");
constexpr const char* kCannotClaim = TRANSLATABLE("Message", "cannot claim %1: %2");

// /proc/sys/dev/parport/parportN/base-addr holds the base address and the high base (the ECR
// block), in decimal, tab separated, e.g. "888\t1912\n". Only the first is ours; the rest must
// still be numbers, or the file is not what we think it is and we would rather say so.
std::optional<unsigned long> ParseBaseAddr(const std::string& text) {
  std::istringstream in(text);
  std::string field;
  std::optional<unsigned long> base;
  while (in >> field) {
    unsigned long value = 0;
    const char* first = field.data();
    const char* last = first + field.size();
    const auto [end, ec] = std::from_chars(first, last, value, 10);
    if (ec != std::errc() || end != last || !std::isdigit(static_cast<unsigned char>(field[0]))) {
      return std::nullopt;
    }
    if (!base) base = value;
  }
  return base;
}

// "parport" followed by digits only; the tree also holds "default".
std::optional<unsigned long> PortNumber(const std::string& name) {
  constexpr std::string_view kPrefix = "parport";
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) {
    return std::nullopt;
  }
  unsigned long number = 0;
  const char* first = name.data() + kPrefix.size();
  const char* last = name.data() + name.size();
  const auto [end, ec] = std::from_chars(first, last, number, 10);
  if (ec != std::errc() || end != last || !std::isdigit(static_cast<unsigned char>(*first))) {
    return std::nullopt;
  }
  return number;
}

// Printable excerpt of a bad file for the message: the user should recognise it, not drown in it.
std::string Excerpt(const std::string& text) {
  std::string shown;
  for (char c : text.substr(0, 40)) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (std::isprint(static_cast<unsigned char>(c))) {
      shown += c;
    } else {
      shown += '?';
    }
  }
  if (text.size() > 40) shown += "...";
  return shown;
}

}  // namespace

PpdevPort::PpdevPort(ErrorSink& errors, std::filesystem::path procRoot,
                     std::filesystem::path devRoot, std::unique_ptr<ParportDeviceOpener> opener)
    : errors_(errors), opener_(std::move(opener)) {
  if (!opener_) opener_ = MakeSystemParportOpener();
  MapCandidates(procRoot, devRoot);
}

PpdevPort::PpdevPort(ErrorSink& errors, NamedNode named, std::filesystem::path procRoot,
                     std::unique_ptr<ParportDeviceOpener> opener)
    : errors_(errors), opener_(std::move(opener)) {
  if (!opener_) opener_ = MakeSystemParportOpener();
  named_ = NamedPort{0, named.node.string()};
  const std::string name = named.node.filename().string();
  if (!PortNumber(name)) {
    errors_.Report(Message::Of(
        TRANSLATABLE("Message", "%1 is no parallel port device (such as /dev/parport0)"),
        named.node.string()));
    return;
  }
  std::error_code ec;
  if (!std::filesystem::exists(procRoot / name, ec)) {
    // The kernel lists every parallel port its drivers found; one it does not list has no driver
    // yet, or is not there.
    errors_.Report(Message::Of(TRANSLATABLE("Message",
                                            "%1: the kernel knows no parallel port %2 (%3 is "
                                            "missing): load the drivers with 'sudo modprobe "
                                            "parport_pc ppdev', and see 'ls /dev/parport*' for "
                                            "the ports there are"),
                               named.node.string(), name, (procRoot / name).string()));
    return;
  }
  const auto base = ReadBase(procRoot, name);
  if (!base) return;
  // The core reaches a port's registers as 16-bit I/O addresses, up to the ECR above the base.
  if (*base == 0 || *base > 0xFFFFul - legacy::kEcrOffset) {
    errors_.Report(Message::Of(TRANSLATABLE("Message",
                                            "%1: the kernel gives it the base address %2, which "
                                            "sidpanel cannot address; that parallel port is "
                                            "ignored"),
                               named.node.string(), *base));
    return;
  }
  const auto at = static_cast<std::int32_t>(*base);
  OpenPort(at, named.node, procRoot / name);
  if (HasPorts()) named_->base = at;
}

PpdevPort::~PpdevPort() = default;

std::optional<unsigned long> PpdevPort::ReadBase(const std::filesystem::path& procRoot,
                                                 const std::string& name) {
  const std::filesystem::path file = procRoot / name / "base-addr";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors_.Report(Message::Of(
        TRANSLATABLE("Message", "cannot read %1; that parallel port is ignored"), file.string()));
    return std::nullopt;
  }
  std::ostringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  const auto base = ParseBaseAddr(text);
  if (!base) {
    errors_.Report(Message::Of(TRANSLATABLE("Message",
                                            "%1: expected decimal base addresses, found \"%2\"; "
                                            "that parallel port is ignored"),
                               file.string(), Excerpt(text)));
    return std::nullopt;
  }
  return base;
}

void PpdevPort::MapCandidates(const std::filesystem::path& procRoot,
                              const std::filesystem::path& devRoot) {
  // Without the parport driver the directory does not exist: no ports, nothing to report.
  std::error_code ec;
  std::vector<std::pair<unsigned long, std::string>> entries;
  for (std::filesystem::directory_iterator it(procRoot, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (const auto number = PortNumber(name)) entries.emplace_back(*number, name);
  }
  // Directory order is arbitrary; numeric order makes the choice between two entries claiming the
  // same base (which the kernel never produces) at least repeatable.
  std::sort(entries.begin(), entries.end());

  for (const auto& [number, name] : entries) {
    const auto base = ReadBase(procRoot, name);
    if (!base) continue;
    // A port elsewhere (a PCI card) is none of the addresses the detection probes.
    const auto candidate =
        std::find_if(legacy::kCandidateBases.begin(), legacy::kCandidateBases.end(),
                     [&](std::int32_t c) { return static_cast<unsigned long>(c) == *base; });
    if (candidate == legacy::kCandidateBases.end()) continue;
    const bool taken = std::any_of(ports_.begin(), ports_.end(),
                                   [&](const Port& p) { return p.base == *candidate; });
    if (taken) continue;
    listed_ = true;
    OpenPort(*candidate, devRoot / name, procRoot / name);
  }
}

void PpdevPort::OpenPort(std::int32_t base, const std::filesystem::path& node,
                         const std::filesystem::path& proc) {
  int error = 0;
  std::unique_ptr<ParportDevice> device = opener_->Open(node, error);
  if (!device) {
    if (error == EACCES || error == EPERM) {
      std::string group = opener_->OwningGroup(node);
      if (group.empty()) group = "lp";
      errors_.Report(Message::Of(kCannotOpen, node.string(),
                                 Message::Of(TRANSLATABLE("Message",
                                                          "permission denied — add your user to "
                                                          "group '%1' (sudo usermod -aG %1 $USER) "
                                                          "and log in again"),
                                             group)));
    } else if (error == ENOENT) {
      errors_.Report(Message::Of(kCannotOpen, node.string(),
                                 Message::Of(TRANSLATABLE("Message",
                                                          "no such device node — load the drivers "
                                                          "('sudo modprobe parport_pc ppdev')"))));
    } else {
      errors_.Report(Message::Of(kCannotOpen, node.string(), ErrnoText(error)));
    }
    return;
  }
  // One claimed port at a time: the one opened last stays claimed until another is used.
  for (Port& other : ports_) {
    if (other.device && other.claimed && other.device->Release() == 0) other.claimed = false;
  }
  if (const int rc = device->Claim(); rc != 0) {
    errors_.Report(ClaimFailure(node, proc, rc));
    return;
  }
  Port port;
  port.base = base;
  port.node = node;
  port.proc = proc;
  port.claimed = true;
  // The modes only shape the capability text; a kernel that cannot tell gets the plainest one.
  if (device->GetModes(port.modes) != 0) port.modes = 0;
  port.device = std::move(device);
  ports_.push_back(std::move(port));
}

Message PpdevPort::ClaimFailure(const std::filesystem::path& node,
                                const std::filesystem::path& proc, int rc) const {
  if (rc != ETIMEDOUT) return Message::Of(kCannotClaim, node.string(), ErrnoText(rc));
  // The kernel names the driver using the port (e.g. "lp") in devices/active.
  std::ifstream in(proc / "devices" / "active");
  std::string holder;
  std::getline(in, holder);
  while (!holder.empty() && std::isspace(static_cast<unsigned char>(holder.back())))
    holder.pop_back();
  const Message who =
      holder.empty() || holder == "none"
          ? Message::Of(TRANSLATABLE("Message", "another driver"))
          : Message::Of(TRANSLATABLE("Message", "the driver \"%1\""), Excerpt(holder));
  return Message::Of(kCannotClaim, node.string(),
                     Message::Of(TRANSLATABLE("Message",
                                              "%1 holds the port and did not hand it over within "
                                              "a second; that parallel port is not used"),
                                 who));
}

bool PpdevPort::Acquire(Port& port) {
  if (port.claimed) return true;
  for (Port& other : ports_) {
    if (&other != &port && other.device && other.claimed) {
      Check(other, other.device->Release(), TRANSLATABLE("Message", "handing the port back"));
      other.claimed = false;
    }
  }
  const int rc = port.device->Claim();
  if (rc != 0) {
    errors_.Report(Message::Of(TRANSLATABLE("Message", "%1 (at %2)"),
                               ClaimFailure(port.node, port.proc, rc), legacy::Hex(port.base)));
    port.device.reset();
    return false;
  }
  port.claimed = true;
  // The kernel may have set the lines while another driver had the port.
  port.input.reset();
  return true;
}

PpdevPort::Port* PpdevPort::Decode(std::uint16_t address, Register& reg) {
  for (Port& port : ports_) {
    if (!port.device) continue;
    const std::int32_t offset = static_cast<std::int32_t>(address) - port.base;
    if (offset == legacy::kDataOffset) {
      reg = Register::kData;
    } else if (offset == legacy::kControlOffset) {
      reg = Register::kControl;
    } else if (offset == legacy::kEcrOffset) {
      reg = Register::kEcr;
    } else {
      continue;
    }
    return &port;
  }
  return nullptr;
}

bool PpdevPort::Check(Port& port, int rc, const char* what) {
  if (rc == 0) return true;
  // A failing request usually means the port went away (a USB adapter pulled out). Repeating the
  // message for each of the thousands of accesses that follow would bury it, and driving a port
  // that half works would garble the chip: the port is treated as absent from here on.
  errors_.Report(
      Message::Of(TRANSLATABLE("Message", "%1: %2 failed: %3; the port at %4 is no longer used"),
                  port.node.string(), Message::Of(what), ErrnoText(rc), legacy::Hex(port.base)));
  port.device.reset();
  return false;
}

std::uint8_t PpdevPort::Inp32(std::uint16_t address) {
  Register reg;
  Port* port = Decode(address, reg);
  if (port == nullptr || reg != Register::kData || !Acquire(*port)) return legacy::kFloatingBus;
  std::uint8_t value = 0;
  if (!Check(*port, port->device->ReadData(value),
             TRANSLATABLE("Message", "reading the data register"))) {
    return legacy::kFloatingBus;
  }
  return value;
}

void PpdevPort::Out32(std::uint16_t address, std::uint8_t value) {
  Register reg;
  Port* port = Decode(address, reg);
  if (port == nullptr) return;
  // ppdev has no way to the ECR: nothing to claim the port for.
  if (reg != Register::kEcr && !Acquire(*port)) return;
  switch (reg) {
    case Register::kData:
      Check(*port, port->device->WriteData(value),
            TRANSLATABLE("Message", "writing the data register"));
      return;
    case Register::kControl: {
      // PPWCONTROL only carries the four signal lines: the kernel reverses the data lines on its
      // own when it sees bit 5, but never turns them forward again when the bit is clear. So the
      // direction always travels as PPDATADIR, before the control lines, so that the data lines
      // are driven again by the time a latch strobe in the same write could sample them.
      const bool input = (value & legacy::kDirectionBit) != 0;
      if (port->input != input) {
        if (!Check(*port, port->device->SetDataDirection(input),
                   TRANSLATABLE("Message", "setting the data direction"))) {
          return;
        }
        port->input = input;
      }
      const auto lines = static_cast<std::uint8_t>(value & ~legacy::kDirectionBit);
      Check(*port, port->device->WriteControl(lines),
            TRANSLATABLE("Message", "writing the control register"));
      return;
    }
    case Register::kEcr:
      // ppdev offers no way to the ECR; the capability text comes from the mode bits instead.
      return;
  }
}

bool PpdevPort::Reaches(std::uint16_t address, bool write) const {
  return std::any_of(ports_.begin(), ports_.end(), [&](const Port& port) {
    if (!port.device) return false;
    const std::int32_t offset = static_cast<std::int32_t>(address) - port.base;
    return offset == legacy::kDataOffset || (write && offset == legacy::kControlOffset);
  });
}

std::string PpdevPort::CapabilityText(std::int32_t base, int ecrBefore, int ecrAfter,
                                      std::uint8_t dataLow, std::uint8_t dataHigh) {
  for (const Port& port : ports_) {
    if (port.base != base) continue;
    // Each of the texts this can give is one entry of the window's catalogues.
    const bool ecp = (port.modes & PARPORT_MODE_ECP) != 0;
    const bool bidirectional = (port.modes & PARPORT_MODE_TRISTATE) != 0;
    if (ecp && bidirectional) return TRANSLATABLE("Caption", " ECP Bidirektional");
    if (bidirectional) return TRANSLATABLE("Caption", " Bidirektional");
    return ecp ? " ECP" : " SPP";
  }
  // Only reachable if the probe passed at an address we do not serve, which our floating reads
  // rule out; the probe's own verdict is the best we have then.
  return PortIo::CapabilityText(base, ecrBefore, ecrAfter, dataLow, dataHigh);
}

std::string PpdevPort::Describe() const {
  return Description().Text();
}

Message PpdevPort::Description() const {
  Message ports;
  for (const Port& port : ports_) {
    if (!port.device) continue;
    const Message one = Message::Of(TRANSLATABLE("Message", "%1 at %2"), port.node.string(),
                                    legacy::Hex(port.base));
    ports = ports.Empty() ? one : Message::Of(kListWording, ports, one);
  }
  if (ports.Empty()) ports = Message::Of(TRANSLATABLE("Message", "no usable parallel port"));
  return Message::Of(TRANSLATABLE("Message", "ppdev: %1"), ports);
}

bool PpdevPort::HasPorts() const {
  return std::any_of(ports_.begin(), ports_.end(),
                     [](const Port& p) { return p.device != nullptr; });
}

}  // namespace sidpanel
