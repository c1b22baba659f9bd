// SPDX-License-Identifier: GPL-2.0-or-later
// The LFO's kernel timer: a short overrun is caught up tick by tick, each tick with its own place
// on the grid; a long stall collapses into one held tick and the grid goes on.

#include "window/tick_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "window_fixture.h"

namespace sidpanel::testing {
namespace {

constexpr std::int64_t kTickNs = 5'000'000;

struct Recording {
  explicit Recording(TickTimer& t) : timer(t) {
    timer.onTick = [this] {
      due.push_back(timer.DueSteadyNs());
      if (blockNextMs > 0) {
        const int ms = blockNextMs;
        blockNextMs = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      }
    };
  }
  TickTimer& timer;
  std::vector<std::int64_t> due;
  int blockNextMs = 0;
};

TEST(TickTimerTest, AShortOverrunIsCaughtUpTickByTickOnTheGrid) {
  QObject owner;
  TickTimer timer(&owner);
  ASSERT_TRUE(timer.UsesKernelTimer());
  Recording r(timer);
  timer.SetInterval(5);
  timer.Start();
  ASSERT_TRUE(SpinUntil([&] { return r.due.size() >= 3; }));
  // One handler takes 12 ms: two more ticks fall due meanwhile (a third would be 15 ms).
  r.blockNextMs = 12;
  const std::size_t before = r.due.size();
  ASSERT_TRUE(SpinUntil([&] { return r.due.size() >= before + 6; }));
  timer.Stop();
  EXPECT_GE(timer.CaughtUp(), 1u);
  EXPECT_EQ(timer.Held(), 0u);
  // Not one tick lost: every due time is the one before plus the interval.
  for (std::size_t i = 1; i < r.due.size(); ++i) {
    EXPECT_EQ(r.due[i] - r.due[i - 1], kTickNs) << "tick " << i;
  }
  // And each came no earlier than it was due.
  EXPECT_LE(r.due.back(), SteadyNowNs());
}

TEST(TickTimerTest, ALongStallCollapsesIntoOneHeldTickAndTheGridGoesOn) {
  QObject owner;
  TickTimer timer(&owner);
  Recording r(timer);
  timer.SetInterval(5);
  timer.Start();
  ASSERT_TRUE(SpinUntil([&] { return r.due.size() >= 3; }));
  const std::size_t before = r.due.size();
  // The event loop is blocked for 60 ms (a modal wait): a dozen ticks fall due.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  QCoreApplication::processEvents();
  EXPECT_EQ(r.due.size(), before + 1) << "the stall did not collapse into one tick";
  EXPECT_EQ(timer.Held(), 1u);
  EXPECT_GE(timer.LeftOut(), 10u);
  ASSERT_TRUE(SpinUntil([&] { return r.due.size() >= before + 4; }));
  timer.Stop();
  // The held tick and those after it lie on the same grid as the ones before.
  for (std::size_t i = 1; i < r.due.size(); ++i) {
    EXPECT_EQ((r.due[i] - r.due[0]) % kTickNs, 0) << "tick " << i;
  }
}

TEST(TickTimerTest, AnActionWhileATickWaitsIsStampedNoLaterThanThatTick) {
  QObject owner;
  TickTimer timer(&owner);
  Recording r(timer);
  timer.SetInterval(5);
  timer.Start();
  ASSERT_TRUE(SpinUntil([&] { return r.due.size() >= 2; }));
  // Right after a tick the next is still ahead: an action carries its own time.
  const std::int64_t now = SteadyNowNs();
  if (now < r.due.back() + kTickNs) {
    EXPECT_EQ(timer.NoLaterThanPendingTick(now), now);
  }
  // The loop is busy past the next due time: the waiting tick's due time is the earlier one.
  std::this_thread::sleep_for(std::chrono::milliseconds(7));
  const std::int64_t later = SteadyNowNs();
  EXPECT_EQ(timer.NoLaterThanPendingTick(later), r.due.back() + kTickNs);
  timer.Stop();
  EXPECT_EQ(timer.NoLaterThanPendingTick(later), later) << "a stopped timer holds nothing back";
}

}  // namespace
}  // namespace sidpanel::testing
