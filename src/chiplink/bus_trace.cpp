// SPDX-License-Identifier: GPL-2.0-or-later
#include "chiplink/bus_trace.h"

#include <cstdio>

namespace sidpanel {

namespace {
void Line(std::ostream& out, const char* op, std::uint16_t address, std::uint8_t value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s 0x%x 0x%02x\n", op, static_cast<unsigned>(address),
                static_cast<unsigned>(value));
  out << buf;
}
}  // namespace

// An access the backend drops is left out: the trace is what the port saw.
std::uint8_t TracingPortIo::Inp32(std::uint16_t address) {
  const bool reaches = Inner().Reaches(address, false);
  const std::uint8_t value = Inner().Inp32(address);
  if (reaches) Line(out_, "in", address, value);
  return value;
}

void TracingPortIo::Out32(std::uint16_t address, std::uint8_t value) {
  if (Inner().Reaches(address, true)) Line(out_, "out", address, value);
  Inner().Out32(address, value);
}

void TracingClock::SleepMs(int ms) {
  out_ << "sleep " << ms << '\n';
  inner_.SleepMs(ms);
}

}  // namespace sidpanel
