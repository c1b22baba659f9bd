// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Finding the parallel port at start: the three standard base addresses are probed by writing and
// reading back the data register; the last port found carries the chip for the rest of the run.
// Detection only reports what it found; start-up shows it on the port buttons.

#include <array>
#include <cstdint>
#include <string>

#include "base/port_io.h"

namespace sidpanel {

// What the probe found at one candidate base address.
struct PortCandidate {
  std::int32_t base = 0;
  std::string name;  // "LPT3:", "LPT2:", "LPT1:"
  bool present = false;
  std::string capabilities;  // shown behind the name when present (starts with a blank)
};

// The candidates in probing order: 0x3BC (LPT3), 0x278 (LPT2), 0x378 (LPT1).
using DetectedPorts = std::array<PortCandidate, 3>;

// The capability text of the port at `base`: empty exactly when no port answered there.
std::string ProbePort(PortIo& io, std::int32_t base);

// Probes the three candidates in order. When the port names a port of its own (io.Named()), that
// port alone is probed and stands in the third place (LPT1), its device in front of its
// capabilities; the legacy addresses are left alone.
DetectedPorts DetectPorts(PortIo& io);

// The base address the chip is driven through: the last port found, or 0 when none answered.
std::int32_t ChosenBase(const DetectedPorts& ports);

}  // namespace sidpanel
