// SPDX-License-Identifier: GPL-2.0-or-later
#include "chiplink/port_detection.h"

#include "base/legacy_ports.h"

namespace sidpanel {

namespace {
constexpr const char* kNames[] = {"LPT3:", "LPT2:", "LPT1:"};
static_assert(std::size(kNames) == legacy::kCandidateBases.size());

std::uint16_t Addr(std::int32_t a) {
  return static_cast<std::uint16_t>(a);
}
}  // namespace

std::string ProbePort(PortIo& io, std::int32_t base) {
  const std::int32_t data = base + legacy::kDataOffset, control = base + legacy::kControlOffset,
                     ecr = base + legacy::kEcrOffset;
  io.Out32(Addr(control), 0x00);
  io.Out32(Addr(data), 0xFF);
  const std::uint8_t first = io.Inp32(Addr(data));
  io.Out32(Addr(data), 0x00);
  const std::uint8_t second = io.Inp32(Addr(data));
  if (first != 0xFF || second != 0x00) return {};

  io.Out32(Addr(control), 0x00);
  const int ecrBefore = io.Inp32(Addr(ecr)) & 1;
  // On an ECP port, mode 001 (bidirectional byte mode) with its interrupts masked.
  io.Out32(Addr(ecr), 0x34);
  const int ecrAfter = io.Inp32(Addr(ecr)) & 1;
  // The direction bit turns a bidirectional port's data lines to input.
  io.Out32(Addr(control), legacy::kDirectionBit);
  io.Out32(Addr(data), 0x00);
  const std::uint8_t low = io.Inp32(Addr(data));
  io.Out32(Addr(data), 0xFF);
  const std::uint8_t high = io.Inp32(Addr(data));
  std::string text = io.CapabilityText(base, ecrBefore, ecrAfter, low, high);
  // The caller tells "found" from "not found" by the text alone.
  if (text.empty()) text = " ";
  return text;
}

DetectedPorts DetectPorts(PortIo& io) {
  DetectedPorts found;
  const std::optional<NamedPort> named = io.Named();
  for (std::size_t i = 0; i < found.size(); ++i) {
    PortCandidate& c = found[i];
    c.base = legacy::kCandidateBases[i];
    c.name = kNames[i];
    if (named) continue;
    c.capabilities = ProbePort(io, c.base);
    c.present = !c.capabilities.empty();
  }
  if (named && named->base != 0) {
    PortCandidate& c = found.back();
    c.base = named->base;
    c.capabilities = ProbePort(io, c.base);
    c.present = !c.capabilities.empty();
    if (c.present)
      c.capabilities = " " + named->device + (c.capabilities == " " ? "" : c.capabilities);
  }
  return found;
}

std::int32_t ChosenBase(const DetectedPorts& ports) {
  std::int32_t base = 0;
  for (const PortCandidate& c : ports) {
    if (c.present) base = c.base;
  }
  return base;
}

}  // namespace sidpanel
