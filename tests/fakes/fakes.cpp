#include "fakes.h"

#include <cstdio>

namespace sidpanel::testing {

std::ostream& operator<<(std::ostream& out, const BusOp& op) {
  char buf[48];
  switch (op.type) {
    case BusOp::Type::Out:
      std::snprintf(buf, sizeof buf, "out 0x%x 0x%02x", op.address, op.value);
      break;
    case BusOp::Type::In:
      std::snprintf(buf, sizeof buf, "in 0x%x 0x%02x", op.address, op.value);
      break;
    case BusOp::Type::Sleep:
      std::snprintf(buf, sizeof buf, "sleep %d", op.ms);
      break;
  }
  return out << buf;
}

std::vector<BusOp> BusLog::Outs() const {
  std::vector<BusOp> outs;
  for (const BusOp& op : ops) {
    if (op.type == BusOp::Type::Out) outs.push_back(op);
  }
  return outs;
}

std::vector<std::pair<int, int>> BusLog::RegisterWrites() const {
  std::vector<std::pair<int, int>> writes;
  std::uint8_t latch[4] = {0, 0xE0, 0, 0};
  std::uint8_t dataLines = 0, control = 0x0C;
  for (const BusOp& op : ops) {
    if (op.type != BusOp::Type::Out) continue;
    if ((op.address & 3) == 0) {
      dataLines = op.value;
    } else if ((op.address & 3) == 2 && op.address < 0x400) {
      const bool pulseStarts = (control & 0x04) && !(op.value & 0x04);
      control = op.value;
      if (!pulseStarts) continue;
      const int which = (~control) & 3;
      const bool strobeWasActive = which == 1 && (latch[1] & 0x60) == 0;
      latch[which] = dataLines;
      if (which == 1 && (latch[1] & 0x60) == 0 && !strobeWasActive) {
        writes.emplace_back(latch[1] & 0x1F, latch[0]);
      }
    }
  }
  return writes;
}

std::uint8_t RecordingPort::Inp32(std::uint16_t address) {
  std::uint8_t value = 0xFF;
  if (present_.count(address) && !stuckHigh.count(address)) {
    const auto it = data_.find(address);
    value = it == data_.end() ? 0xFF : it->second;
  }
  log_.ops.push_back(In(address, value));
  return value;
}

void RecordingPort::Out32(std::uint16_t address, std::uint8_t value) {
  log_.ops.push_back(Out(address, value));
  if (present_.count(address)) data_[address] = value;
}

void QueuedPump::RunPending() {
  ++passes;
  while (!pending.empty()) {
    auto event = std::move(pending.front());
    pending.pop_front();
    event();
  }
}

}  // namespace sidpanel::testing
