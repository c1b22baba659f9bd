// SPDX-License-Identifier: GPL-2.0-or-later
// The audio callback must never allocate: an allocation can take a lock inside the allocator and
// stall the sound card's thread. This executable counts every malloc, calloc and realloc of the
// process (C++'s new ends in malloc) while it drives the callback, so it has a program of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "emulation/live_engine.h"

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void Count() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, std::size_t size) {
  Count();
  return __libc_realloc(block, size);
}

namespace sidpanel {
namespace {

TEST(LiveCallback, NeverAllocatesWhateverItIsAskedFor) {
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, 8'000'000);
  static float buffer[LiveEngine::kMaxPiece * 3 * 2];
  double nowNs = 0;
  const unsigned sizes[] = {128, 64, 1024, 6000, 1};
  // The counter itself must see an allocation, or a zero below would prove nothing.
  volatile std::size_t length = 100;
  counting = true;
  { const std::string probe(length, 'x'); }
  const long seen = allocations.exchange(0);
  ASSERT_EQ(seen, 1);
  for (int i = 0; i < 1000; ++i) {
    // Writes, resets and a burst, as the panel sends them, each due within the run.
    const auto stamp = static_cast<std::int64_t>(nowNs);
    if (i % 7 == 0)
      engine.Push({ChipEvent::Type::Write, static_cast<std::uint8_t>(i % 25),
                   static_cast<std::uint8_t>(i), stamp});
    if (i % 200 == 0) {
      engine.Push({ChipEvent::Type::ResetAsserted, 0, 0, stamp});
      engine.Push({ChipEvent::Type::ResetReleased, 0, 0, stamp + 1'000'000});
    }
    if (i == 300) {
      for (int k = 0; k < 5000; ++k)
        engine.Push({ChipEvent::Type::Write, 4, static_cast<std::uint8_t>(k), stamp});
    }
    const unsigned frames = sizes[i % 5];
    engine.Fill(buffer, frames, 2, stamp);
    nowNs += frames * 1e9 / 48000;
  }
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(engine.Dropped(), 0u);
  EXPECT_GT(engine.Applied(), 5000u);
}

}  // namespace
}  // namespace sidpanel
