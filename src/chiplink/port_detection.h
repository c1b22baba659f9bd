#pragma once
// Finding the parallel port at start: the three standard base addresses are probed by writing and
// reading back the data register; the last port found carries the chip for the rest of the run.

#include <cstdint>
#include <string>

#include "chiplink/board_bus.h"
#include "chiplink/port_io.h"
#include "panel/panel.h"

namespace sidpanel {

// The capability text of the port at `base`: empty exactly when no port answered there.
std::string ProbePort(PortIo& io, std::int32_t base);

// Probes 0x3BC, 0x278 and 0x378 in that order, shows the result on cLPT3, cLPT2 and cLPT1 and sets
// bus.BasePort to the last port found (left as it is when none answers).
void DetectPorts(Panel& panel, PortIo& io, BoardBus& bus);

}  // namespace sidpanel
