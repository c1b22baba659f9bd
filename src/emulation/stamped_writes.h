// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one road of chip events from the panel's thread to a chip on a thread of its own (the
// sound card's callback, the view's chip): each event is queued with the time it is due, and the
// chip's thread applies it when its clocking reaches that time. The file render, which has no
// second thread, applies each event at its due cycle the same way, through ApplyAt.
//
// A burst that overflows the queue can be handled two ways: the view drops what did not fit;
// the sounding chip keeps a shadow of what the chip should hold and, once everything queued has
// been applied, is sent that whole state. The shadow is read only when no push is under way, so a
// write mirrored into it and not yet queued can never be applied ahead of its time.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "chiplink/chip_events.h"
#include "chiplink/chip_registers.h"
#include "emulation/spsc_queue.h"

namespace sidpanel {

// A chip event with the clock time at which it is due.
struct StampedWrite {
  std::int64_t dueNs;
  ChipEvent::Type type;
  std::uint8_t reg;
  std::uint8_t value;

  static StampedWrite Of(const ChipEvent& event, std::int64_t dueNs) {
    return StampedWrite{dueNs, event.type, event.reg, event.value};
  }
  ChipEvent Event() const {
    ChipEvent event;
    event.type = type;
    event.reg = reg;
    event.value = value;
    event.timeNs = dueNs;
    return event;
  }
};

// Clocks `chip` up to `dueCycle` (in pieces of at most `pieceCycles`, so a long span never asks
// the sink for more than a piece at once), then applies `event` there.
template <class Chip, class Sink>
void ApplyAt(Chip& chip, std::int64_t dueCycle, const ChipEvent& event, Sink& sink,
             std::int64_t pieceCycles) {
  while (chip.Cycle() < dueCycle) {
    const std::int64_t left = dueCycle - chip.Cycle();
    chip.RunTo(left > pieceCycles ? chip.Cycle() + pieceCycles : dueCycle, sink);
  }
  chip.Apply(event);
}

enum class Overflow {
  Drop,    // writes that found the queue full are lost (and counted)
  Resend,  // the chip gets the full register state once the queue has room again
};

// Thread: Push and the producer's calls on one thread, ApplyDue on one other; the counters on
// any. `Queue` is the SpscQueue itself except in tests, which step between its calls.
template <std::size_t Capacity, Overflow kOverflow, class Queue = SpscQueue<StampedWrite, Capacity>>
class StampedWrites {
 public:
  // Thread: the producer. False when the queue is full: the event is not queued and counted.
  bool Push(const ChipEvent& event, std::int64_t dueNs) {
    if constexpr (kOverflow == Overflow::Drop) {
      if (queue_.TryPush(StampedWrite::Of(event, dueNs))) return true;
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return false;
    } else {
      // A change in progress (odd) keeps the consumer from taking the shadow while it holds this
      // event and the queue does not yet: the consumer would apply the event early.
      const std::uint64_t sequence = changes_.load(std::memory_order_relaxed);
      changes_.store(sequence + 1, std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_release);
      Mirror(event);
      const bool queued = queue_.TryPush(StampedWrite::Of(event, dueNs));
      if (!queued) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        refused_.fetch_add(1, std::memory_order_relaxed);
      }
      changes_.store(sequence + 2, std::memory_order_release);
      return queued;
    }
  }

  // Thread: the consumer. Applies, in order, every event due at or before cycle `limit`, first
  // clocking `chip` up to each one's due cycle (`cycleOf` turns a due time into the chip's
  // cycle); `onApply(due)` is told of each just before. Returns the due cycle of the first event
  // still waiting, or nothing when none waits (after the full state, if the chip is out of step).
  template <class Chip, class Sink, class CycleOf, class OnApply>
  std::optional<std::int64_t> ApplyDue(Chip& chip, std::int64_t limit, Sink& sink, CycleOf cycleOf,
                                       OnApply onApply) {
    for (;;) {
      const StampedWrite* record = queue_.Front();
      if (record == nullptr) {
        if constexpr (kOverflow == Overflow::Resend) TryResend(chip);
        return std::nullopt;
      }
      const std::int64_t due = cycleOf(record->dueNs);
      if (due > limit) return due;
      onApply(due);
      ApplyAt(chip, due, record->Event(), sink, kWholeSpan);
      queue_.Pop();
    }
  }

  // Thread: any.
  std::uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }
  // Whether writes were refused and the chip does not yet hold the full state again.
  bool OutOfStep() const {
    return refused_.load(std::memory_order_relaxed) != resentUpTo_.load(std::memory_order_relaxed);
  }
  // How often the full register state was sent after the chip had fallen out of step.
  std::uint64_t Resends() const { return resends_.load(std::memory_order_relaxed); }

 private:
  static constexpr std::int64_t kWholeSpan = INT64_MAX;

  void Mirror(const ChipEvent& event) {
    switch (event.type) {
      case ChipEvent::Type::ResetAsserted:
        // The chip's reset clears every register.
        for (auto& reg : shadow_) reg.store(0, std::memory_order_relaxed);
        shadowInReset_.store(true, std::memory_order_relaxed);
        break;
      case ChipEvent::Type::ResetReleased:
        shadowInReset_.store(false, std::memory_order_relaxed);
        break;
      case ChipEvent::Type::Write:
        if (!shadowInReset_.load(std::memory_order_relaxed))
          shadow_[event.reg & 31].store(event.value, std::memory_order_relaxed);
        break;
    }
  }

  // The queue is empty: when writes were refused, and no push is under way or came while the
  // shadow was read, the chip gets the shadow. Otherwise it is tried again at the next look.
  template <class Chip>
  void TryResend(Chip& chip) {
    const std::uint64_t before = changes_.load(std::memory_order_acquire);
    if (before & 1) return;
    const std::uint64_t refused = refused_.load(std::memory_order_relaxed);
    if (refused == resentUpTo_.load(std::memory_order_relaxed)) return;
    if (queue_.Front() != nullptr) return;  // a push completed since the caller looked
    std::uint8_t state[chip::kWritableRegisters];
    for (int reg = 0; reg < chip::kWritableRegisters; ++reg)
      state[reg] = shadow_[reg].load(std::memory_order_relaxed);
    const bool inReset = shadowInReset_.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (changes_.load(std::memory_order_relaxed) != before) return;

    if (inReset) {
      ChipEvent reset;
      reset.type = ChipEvent::Type::ResetAsserted;
      chip.Apply(reset);
    } else {
      if (chip.InReset()) {
        ChipEvent release;
        release.type = ChipEvent::Type::ResetReleased;
        chip.Apply(release);
      }
      for (int reg = 0; reg < chip::kWritableRegisters; ++reg) {
        ChipEvent write;
        write.reg = static_cast<std::uint8_t>(reg);
        write.value = state[reg];
        chip.Apply(write);
      }
    }
    resentUpTo_.store(refused, std::memory_order_relaxed);
    resends_.fetch_add(1, std::memory_order_relaxed);
  }

  Queue queue_;
  std::atomic<std::uint64_t> dropped_{0};
  // Resend: what the chip should hold, kept by the producer.
  std::atomic<std::uint8_t> shadow_[chip::kRegisterCount] = {};
  std::atomic<bool> shadowInReset_{false};
  std::atomic<std::uint64_t> changes_{0};     // odd while a push is under way
  std::atomic<std::uint64_t> refused_{0};     // producer: pushes refused so far
  std::atomic<std::uint64_t> resentUpTo_{0};  // consumer: the refusals the last resend covered
  std::atomic<std::uint64_t> resends_{0};
};

}  // namespace sidpanel
