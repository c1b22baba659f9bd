// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/scope_ring.h"

#include <algorithm>

namespace sidpanel {

ScopeRing::ScopeRing() : slots_(std::make_unique<std::atomic<float>[]>(kCapacity * kChannels)) {
  for (std::size_t i = 0; i < kCapacity * kChannels; ++i) {
    slots_[i].store(0.0f, std::memory_order_relaxed);
  }
}

void ScopeRing::Write(const ScopeFrame* frames, std::size_t count) {
  std::uint64_t w = written_.load(std::memory_order_relaxed);
  claimed_.store(w + count, std::memory_order_relaxed);
  // Orders the claim before the slot stores: a reader that sees any of the new values sees the
  // claim too (its acquire fence pairs with this one).
  std::atomic_thread_fence(std::memory_order_release);
  for (std::size_t i = 0; i < count; ++i, ++w) {
    std::atomic<float>* slot = &slots_[(w & (kCapacity - 1)) * kChannels];
    slot[0].store(frames[i].mix, std::memory_order_relaxed);
    for (std::size_t v = 0; v < 3; ++v)
      slot[v + 1].store(frames[i].voice[v], std::memory_order_relaxed);
    // Published one frame at a time: a reader never sees an index ahead of its frame's values.
    written_.store(w + 1, std::memory_order_release);
  }
}

void ScopeRing::SetEnvelopes(std::array<std::uint8_t, 3> levels) {
  envelopes_.store(levels[0] | (levels[1] << 8) | (levels[2] << 16), std::memory_order_relaxed);
}

std::array<std::uint8_t, 3> ScopeRing::Envelopes() const {
  const std::uint32_t v = envelopes_.load(std::memory_order_relaxed);
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16)};
}

std::size_t ScopeRing::ReadNewest(ScopeFrame* out, std::size_t count) const {
  const std::uint64_t end = written_.load(std::memory_order_acquire);
  const std::uint64_t n = std::min<std::uint64_t>({count, end, kCapacity});
  const std::uint64_t begin = end - n;
  for (std::uint64_t i = begin; i < end; ++i) {
    const std::atomic<float>* slot = &slots_[(i & (kCapacity - 1)) * kChannels];
    ScopeFrame& f = out[i - begin];
    f.mix = slot[0].load(std::memory_order_relaxed);
    for (std::size_t v = 0; v < 3; ++v) f.voice[v] = slot[v + 1].load(std::memory_order_relaxed);
  }
  // Whatever the producer claimed meanwhile may have replaced the oldest frames copied: only those
  // still within the ring's reach of the claim after the copy can be trusted.
  std::atomic_thread_fence(std::memory_order_acquire);
  const std::uint64_t now = claimed_.load(std::memory_order_relaxed);
  const std::uint64_t trusted = now > kCapacity ? now - kCapacity : 0;
  if (trusted <= begin) return static_cast<std::size_t>(n);
  if (trusted >= end) return 0;
  const std::uint64_t keep = end - trusted;
  std::copy(out + (trusted - begin), out + n, out);
  return static_cast<std::size_t>(keep);
}

}  // namespace sidpanel
