// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/write_log.h"

#include "base/legacy_ports.h"
#include "chiplink/board_bus.h"
#include "chiplink/bus_trace.h"

namespace sidpanel {

namespace {
// Time for the trace's own writes: the gaps go in as sleep lines, written by hand, so the bus's
// clock never waits.
class StillClock final : public Clock {
 public:
  std::int64_t NowNs() const override { return 0; }
  void SleepMs(int) override {}
};
constexpr std::int64_t kNsPerMs = 1'000'000;
}  // namespace

void WriteLog::Add(const LoggedWrite& write) {
  ring_[(first_ + size_) % kCapacity] = write;
  if (size_ < kCapacity) {
    ++size_;
  } else {
    first_ = (first_ + 1) % kCapacity;
  }
  ++total_;
}

const LoggedWrite& WriteLog::At(std::size_t i) const {
  return ring_[(first_ + i) % kCapacity];
}

void WriteLog::Clear() {
  first_ = size_ = 0;
}

void WriteLog::WriteBusTrace(std::ostream& out) const {
  NullPortIo nowhere;
  TracingPortIo port(nowhere, out);
  StillClock clock;
  // The board protocol itself writes the trace, so it is byte for byte what the program sends.
  BoardBus bus(port, clock);
  bus.UseBase(legacy::kLpt1Base);
  std::int64_t carryNs = 0;
  for (std::size_t i = 0; i < size_; ++i) {
    const LoggedWrite& w = At(i);
    if (i > 0) {
      const std::int64_t gap = w.timeNs - At(i - 1).timeNs;
      if (gap > 0) carryNs += gap;
      const std::int64_t ms = carryNs / kNsPerMs;
      if (ms > 0) {
        out << "sleep " << ms << '\n';
        carryNs -= ms * kNsPerMs;
      }
    }
    bus.WriteChipRegister(w.reg, w.value);
  }
}

}  // namespace sidpanel
