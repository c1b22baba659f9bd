// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Test doubles for the core's four outside interfaces: a port that records every access (and
// answers like a set of real ports would), a clock that records the board's waits, an error sink
// that collects messages, and an event pump whose pending events a test queues.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/error_sink.h"
#include "base/event_pump.h"
#include "base/port_io.h"

namespace sidpanel::testing {

struct BusOp {
  enum class Type : std::uint8_t { Out, In, Sleep };
  Type type = Type::Out;
  std::uint16_t address = 0;
  std::uint8_t value = 0;
  int ms = 0;
  friend bool operator==(const BusOp&, const BusOp&) = default;
};
std::ostream& operator<<(std::ostream& out, const BusOp& op);

inline BusOp Out(std::uint16_t address, std::uint8_t value) {
  return {BusOp::Type::Out, address, value, 0};
}
inline BusOp In(std::uint16_t address, std::uint8_t value) {
  return {BusOp::Type::In, address, value, 0};
}
inline BusOp Sleep(int ms) {
  return {BusOp::Type::Sleep, 0, 0, ms};
}

// Every port access and wait in order.
struct BusLog {
  std::vector<BusOp> ops;
  void Clear() { ops.clear(); }
  std::vector<BusOp> Outs() const;
  // The chip register writes (register, value) found in the log, decoded the way the board's
  // latches would take them: the register number and value present when the write strobe drops.
  std::vector<std::pair<int, int>> RegisterWrites() const;
};

// Ports at the bases in `present` read back what was written to their data register; every other
// address reads 0xFF, as a floating bus does. Bases in `stuckHigh` read 0xFF after any write.
class RecordingPort final : public PortIo {
 public:
  explicit RecordingPort(BusLog& log, std::set<int> present = {0x378})
      : log_(log), present_(std::move(present)) {}
  std::uint8_t Inp32(std::uint16_t address) override;
  void Out32(std::uint16_t address, std::uint8_t value) override;
  std::string Describe() const override { return "recording test port"; }

  std::set<int> stuckHigh;

 private:
  BusLog& log_;
  std::set<int> present_;
  std::map<std::uint16_t, std::uint8_t> data_;
};

// Virtual time; each wait is logged.
class RecordingClock final : public Clock {
 public:
  explicit RecordingClock(BusLog& log) : log_(log) {}
  std::int64_t NowNs() const override { return inner_.NowNs(); }
  void SleepMs(int ms) override {
    log_.ops.push_back(Sleep(ms));
    inner_.SleepMs(ms);
  }
  void AdvanceNs(std::int64_t ns) { inner_.AdvanceNs(ns); }

 private:
  BusLog& log_;
  VirtualClock inner_;
};

class CollectingErrors final : public ErrorSink {
 public:
  using ErrorSink::Report;
  void Report(const std::string& message) override { messages.push_back(message); }
  std::vector<std::string> messages;
};

// RunPending runs what the test queued, as the window would run pending events during a yield.
class QueuedPump final : public EventPump {
 public:
  void RunPending() override;
  std::deque<std::function<void()>> pending;
  int passes = 0;
};

// The fakes one System runs on: a recording port at 0x378 and a recording clock sharing one log,
// a queued event pump and a collecting error sink.
struct FakeRig {
  BusLog log;
  RecordingPort port{log};
  RecordingClock clock{log};
  QueuedPump pump;
  CollectingErrors errors;
};

// The 32 register writes of a full flush of `registers` (its first 32 entries), in order.
std::vector<std::pair<int, int>> FullFlushWrites(std::span<const std::uint8_t> registers);

// An empty directory of the running test's own (named after the test, under the system's
// temporary directory); any leftover of an earlier run is removed first.
std::filesystem::path FreshTestDir(const std::string& prefix);

// A file's whole content, byte for byte ("" when it cannot be read).
std::string FileBytes(const std::filesystem::path& p);

// Writes `bytes` as the whole file, making its directories first.
void PutFile(const std::filesystem::path& p, const std::string& bytes);

}  // namespace sidpanel::testing
