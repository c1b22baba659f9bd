// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A fixed-capacity ring of bytes from one producer thread (a MIDI system's callback, which must not
// wait or allocate) to one consumer thread (the panel's).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sidpanel {

template <std::size_t Capacity>
class ByteRing {
  static_assert((Capacity & (Capacity - 1)) == 0, "a power of two");

 public:
  // Producer: all bytes, or none when they do not fit (a message is never split).
  bool Push(std::span<const std::uint8_t> bytes) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    if (Capacity - (head - tail) < bytes.size()) return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) buffer_[(head + i) & (Capacity - 1)] = bytes[i];
    head_.store(head + bytes.size(), std::memory_order_release);
    return true;
  }
  // Consumer.
  void PopAll(std::vector<std::uint8_t>& out) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    for (std::size_t i = tail; i != head; ++i) out.push_back(buffer_[i & (Capacity - 1)]);
    tail_.store(head, std::memory_order_release);
  }

 private:
  std::array<std::uint8_t, Capacity> buffer_{};
  alignas(64) std::atomic<std::size_t> head_{0};
  alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace sidpanel
