// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One injected clock serves the board's waits and the emulated chip's timeline. Real time in the
// window and with real hardware; virtual in headless runs, so scripts are fast and repeatable.

#include <cstdint>

namespace sidpanel {

// Thread: the panel's thread; NowNs() may also be read by the emulation's producer side.
class Clock {
 public:
  virtual ~Clock() = default;
  // Nanoseconds since an arbitrary origin fixed for the clock's life; never goes back.
  virtual std::int64_t NowNs() const = 0;
  // Blocks (real clock) or advances time (virtual clock) by `ms` milliseconds.
  virtual void SleepMs(int ms) = 0;
};

// Nanoseconds of the system's steady clock (its own origin); safe on any thread.
std::int64_t SteadyNowNs();

// The whole periods of a `hz` clock (a chip's cycles, a stream's samples) that have passed `ns`
// after its start, rounded down. Exact integer arithmetic, split into whole seconds and the rest
// so that hours of time cannot overflow.
inline std::int64_t PeriodsAt(std::int64_t ns, std::int64_t hz) {
  constexpr std::int64_t kNsPerSecond = 1'000'000'000;
  std::int64_t seconds = ns / kNsPerSecond;
  std::int64_t rest = ns % kNsPerSecond;
  if (rest < 0) {
    rest += kNsPerSecond;
    --seconds;
  }
  return seconds * hz + rest * hz / kNsPerSecond;
}

// Steady wall-clock time; SleepMs really sleeps the calling thread.
class SteadyClock final : public Clock {
 public:
  SteadyClock();
  std::int64_t NowNs() const override;
  void SleepMs(int ms) override;

 private:
  std::int64_t origin_;
};

// Steady wall-clock time for a board that needs no settling time (the emulated board, or none):
// the board protocol's waits return at once, since no hardware has to settle. Traced, they are
// still recorded as the waits they stand for.
class UnsettledClock final : public Clock {
 public:
  std::int64_t NowNs() const override { return steady_.NowNs(); }
  void SleepMs(int) override {}

 private:
  SteadyClock steady_;
};

// Time that moves only when told: waits advance it at once.
class VirtualClock final : public Clock {
 public:
  std::int64_t NowNs() const override { return now_; }
  void SleepMs(int ms) override { now_ += static_cast<std::int64_t>(ms) * 1'000'000; }
  void AdvanceNs(std::int64_t ns) { now_ += ns; }

 private:
  std::int64_t now_ = 0;
};

}  // namespace sidpanel
