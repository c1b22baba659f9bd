#include "chiplink/port_detection.h"

namespace sidpanel {

namespace {
struct Candidate {
  std::int32_t base;
  const char* button;
  const char* name;
};
constexpr Candidate kCandidates[] = {
    {0x3BC, "cLPT3", "LPT3:"}, {0x278, "cLPT2", "LPT2:"}, {0x378, "cLPT1", "LPT1:"}};

std::uint16_t Addr(std::int32_t a) { return static_cast<std::uint16_t>(a); }
}  // namespace

std::string ProbePort(PortIo& io, std::int32_t base) {
  const std::int32_t data = base, control = base + 2, ecr = base + 0x402;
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
  io.Out32(Addr(control), 0x20);
  io.Out32(Addr(data), 0x00);
  const std::uint8_t low = io.Inp32(Addr(data));
  io.Out32(Addr(data), 0xFF);
  const std::uint8_t high = io.Inp32(Addr(data));
  std::string text = io.CapabilityText(base, ecrBefore, ecrAfter, low, high);
  // The caller tells "found" from "not found" by the text alone.
  if (text.empty()) text = " ";
  return text;
}

void DetectPorts(Panel& panel, PortIo& io, BoardBus& bus) {
  for (const Candidate& c : kCandidates) {
    const std::string capabilities = ProbePort(io, c.base);
    const ControlId button = panel.Get(c.button);
    panel.SetEnabled(button, false);
    panel.SetValue(button, 0);
    panel.SetCaption(button, c.name);
    if (capabilities.empty()) continue;
    panel.SetEnabled(button, true);
    std::string caption = c.name;
    caption += ' ';
    caption += capabilities;
    panel.SetCaption(button, std::move(caption));
    panel.SetValue(button, 1);
    bus.BasePort = c.base;
  }
}

}  // namespace sidpanel
