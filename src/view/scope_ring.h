// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The road of the scope samples from the thread that renders them to the view: a ring that the
// producer overwrites as it goes, never waiting and never failing, and from which the view copies
// the newest frames whenever it draws. Every slot is an atomic, so a copy that races with the
// producer reads stale values, never torn ones, and the copy tells which of them it can trust.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace sidpanel {

// One output sample of the whole chip and of each voice alone (nominal range -1..1).
struct ScopeFrame {
  float mix = 0;
  std::array<float, 3> voice{};
};

class ScopeRing {
 public:
  static constexpr std::size_t kCapacity = 16384;  // frames; a power of two

  ScopeRing();
  ScopeRing(const ScopeRing&) = delete;
  ScopeRing& operator=(const ScopeRing&) = delete;

  // Thread: the one producer. Appends frames, overwriting the oldest; never blocks.
  void Write(const ScopeFrame* frames, std::size_t count);
  // Thread: the one producer. The three envelope counters (0..255) after the frames written.
  void SetEnvelopes(std::array<std::uint8_t, 3> levels);

  // Thread: any one consumer. Copies the newest frames, up to `count`, oldest first, into `out` and
  // returns how many it copied: fewer when fewer were written, or when the producer overwrote some
  // of them during the copy (the oldest, which are then left out).
  std::size_t ReadNewest(ScopeFrame* out, std::size_t count) const;
  // Thread: any.
  std::array<std::uint8_t, 3> Envelopes() const;
  std::uint64_t Written() const { return written_.load(std::memory_order_acquire); }

 private:
  static constexpr std::size_t kChannels = 4;
  std::unique_ptr<std::atomic<float>[]> slots_;
  // Frames the producer has begun to write (claimed) and finished (written). A slot is
  // overwritten only after its new frame is claimed, so a reader that checks the claim after its
  // copy knows which of the frames it copied may be new ones.
  alignas(64) std::atomic<std::uint64_t> written_{0};
  std::atomic<std::uint64_t> claimed_{0};
  std::atomic<std::uint32_t> envelopes_{0};
};

}  // namespace sidpanel
