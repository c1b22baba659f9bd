// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A fixed-capacity single-producer single-consumer ring: the one road from the panel's thread to
// the audio thread. Neither side ever locks or allocates after construction, so the audio callback
// can pop records without waiting for the panel.

#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace sidpanel {

template <typename T, std::size_t Capacity>
class SpscQueue {
  static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity: a power of two");
  static_assert(std::is_trivially_copyable_v<T>, "records are copied byte for byte");

 public:
  static constexpr std::size_t kCapacity = Capacity;

  // Thread: any, before either side starts using the queue.
  SpscQueue() : slots_(std::make_unique<T[]>(Capacity)) {}
  SpscQueue(const SpscQueue&) = delete;
  SpscQueue& operator=(const SpscQueue&) = delete;

  // Thread: the producer only. Appends `item`; false (and nothing changed) when the queue is full.
  bool TryPush(const T& item) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - headSeenByProducer_ == Capacity) {
      headSeenByProducer_ = head_.load(std::memory_order_acquire);
      if (tail - headSeenByProducer_ == Capacity) return false;
    }
    slots_[tail & (Capacity - 1)] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Thread: the consumer only. The oldest record, or nullptr when the queue is empty. The record
  // stays in the queue (and valid) until Pop().
  const T* Front() {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tailSeenByConsumer_) {
      tailSeenByConsumer_ = tail_.load(std::memory_order_acquire);
      if (head == tailSeenByConsumer_) return nullptr;
    }
    return &slots_[head & (Capacity - 1)];
  }

  // Thread: the consumer only, after Front() returned a record: removes it.
  void Pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

 private:
  // Each side's index on its own cache line, so the two threads do not fight over one line.
  alignas(64) std::atomic<std::size_t> head_{0};  // next record to read; written by the consumer
  std::size_t tailSeenByConsumer_ = 0;
  alignas(64) std::atomic<std::size_t> tail_{0};  // next slot to write; written by the producer
  std::size_t headSeenByProducer_ = 0;
  alignas(64) std::unique_ptr<T[]> slots_;
};

}  // namespace sidpanel
