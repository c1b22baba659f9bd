// SPDX-License-Identifier: GPL-2.0-or-later
#include "fakes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "chiplink/board_decoder.h"

namespace sidpanel::testing {

// GoogleTest prints a BusOp through this when a comparison fails, so a mismatch reads like "out
// 0x378 0x41" instead of raw bytes.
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
  // Read the log the way the board's latches read the port: through the board's own decoder.
  struct Collect final : ChipEventSink {
    std::vector<std::pair<int, int>> writes;
    void OnChipEvent(const ChipEvent& e) override {
      if (e.type == ChipEvent::Type::Write) writes.emplace_back(e.reg, e.value);
    }
  } chip;
  // The clock is never advanced: only register and value are kept, so event times do not matter
  // here. Decoder and latches start afresh on each call, so nothing latched by operations already
  // cleared from the log carries over.
  VirtualClock clock;
  BoardDecoder decoder(clock, chip);
  for (const BusOp& op : ops) {
    // Only the data and control registers of a legacy base reach the latches.
    if (op.type != BusOp::Type::Out || op.address >= 0x400) continue;
    // The two low address bits pick the port register: 0x378 gives 0 (data) and 0x37A gives 2
    // (control), while 0x379 and 0x37B are passed over.
    if ((op.address & 3) == 0) decoder.OnData(op.value);
    if ((op.address & 3) == 2) decoder.OnControl(op.value);
  }
  return chip.writes;
}

std::uint8_t RecordingPort::Inp32(std::uint16_t address) {
  std::uint8_t value = 0xFF;
  if (present_.count(address) && !stuckHigh.count(address)) {
    // An address that is present but not yet written also reads 0xFF. The match is on the exact
    // address, so with only 0x378 present a read of 0x37A gives 0xFF.
    const auto it = data_.find(address);
    value = it == data_.end() ? 0xFF : it->second;
  }
  log_.ops.push_back(In(address, value));
  return value;
}

void RecordingPort::Out32(std::uint16_t address, std::uint8_t value) {
  log_.ops.push_back(Out(address, value));
  // The value is kept even for an address in stuckHigh, so taking the address out of that set
  // later makes the last write readable.
  if (present_.count(address)) data_[address] = value;
}

void QueuedPump::RunPending() {
  ++passes;
  while (!pending.empty()) {
    // The event leaves the queue before it runs, so it may queue more; those run in this same
    // pass. An event that requeues itself without end would keep the loop from finishing.
    auto event = std::move(pending.front());
    pending.pop_front();
    event();
  }
}

std::vector<std::pair<int, int>> FullFlushWrites(std::span<const std::uint8_t> registers) {
  std::vector<std::pair<int, int>> writes;
  // The span is indexed without a bounds check, so callers must pass at least 32 entries.
  for (int r = 0; r < 32; ++r) writes.emplace_back(r, registers[r]);
  return writes;
}

std::filesystem::path FreshTestDir(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& ch : name) {
    // Parameterised tests have slashes in their names, which would otherwise nest directories.
    if (ch == '/') ch = '_';
  }
  // The process id keeps test processes that run at the same time out of each other's directories.
  const auto dir = std::filesystem::temp_directory_path() /
                   (prefix + "-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void PutFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace sidpanel::testing
