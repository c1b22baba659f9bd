// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The view's chip in real time: chip events cross from the panel's thread in a lock-free queue to a
// thread of the view's own, which runs the scope chip a fixed delay behind the clock (so every
// event is queued before the chip reaches its time) and writes the frames into the scope ring. The
// sound card's callback is never involved: the view costs the audio nothing and works without a
// sound card, and with a real chip link as a silent monitor.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/clock.h"
#include "chiplink/chip_events.h"
#include "emulation/emulation_options.h"
#include "view/scope_source.h"

namespace sidpanel {

class ScopeChip;

class ScopeFeed final : public ScopeSource, public ChipEventSink {
 public:
  static constexpr std::size_t kQueueCapacity = 16384;
  // How far the view's chip runs behind the clock: room for a late push and the thread's wake-up.
  static constexpr std::int64_t kDelayNs = 15'000'000;

  // Thread: the panel's thread. `clock` stamps the chip events; the render thread keeps its time
  // from steady time with the offset taken here and never calls `clock`.
  // `makeChip` makes the view's chip for each start (by default the engine's; a test's may
  // throw): a std::runtime_error from it is what Start reports.
  using ChipMaker =
      std::function<std::unique_ptr<ScopeChip>(EmulationOptions::Chip, EmulationOptions::Standard)>;
  ScopeFeed(Clock& clock, EmulationOptions::Chip chip, EmulationOptions::Standard standard,
            ChipMaker makeChip = nullptr);
  ~ScopeFeed() override;  // stops the thread

  // Thread: the panel's thread. Queued while running; ignored while stopped (Start loads the
  // registers as they are then). A full queue drops the event and counts it.
  void OnChipEvent(const ChipEvent& event) override;

  std::string Start(const ChipRegisters& registers) override;
  void Stop() override;
  bool Running() const { return session_ != nullptr; }
  const ScopeRing& Ring() const override { return ring_; }
  int SampleRate() const override;
  std::int64_t ClockHz() const override;
  // Thread: any.
  std::uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }
  // The CPU time the render thread has used in its runs so far, in nanoseconds (for the
  // benchmarks). Thread: any.
  std::int64_t ThreadCpuNs() const { return cpuNs_.load(std::memory_order_relaxed); }

 private:
  struct Session;
  void Run(Session& s);

  Clock& clock_;
  EmulationOptions::Chip chip_;
  EmulationOptions::Standard standard_;
  ChipMaker makeChip_;
  std::int64_t clockOffsetNs_;  // clock time = steady time + offset
  ScopeRing ring_;
  std::unique_ptr<Session> session_;
  std::atomic<std::uint64_t> dropped_{0};
  std::atomic<std::int64_t> cpuNs_{0};
};

}  // namespace sidpanel
