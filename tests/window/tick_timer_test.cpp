// SPDX-License-Identifier: GPL-2.0-or-later
// The LFO's kernel timer: a short overrun is caught up tick by tick, each tick with its own place
// on the grid; a long stall collapses into one held tick and the grid goes on.

#include "window/tick_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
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

// Replayed expiry counts: what the kernel timer reports after a handler or the event loop kept the
// thread busy, without waiting for a real stall (which a loaded machine adds at random).
TEST(TickTimerTest, AShortOverrunIsCaughtUpTickByTickOnTheGrid) {
  QObject owner;
  TickTimer timer(&owner);
  Recording r(timer);
  timer.SetInterval(5);
  timer.Start();
  for (int i = 0; i < 3; ++i) timer.OnExpiries(1);
  timer.OnExpiries(3);  // a 12 ms handler: two more ticks fell due meanwhile
  timer.OnExpiries(1);
  timer.Stop();
  EXPECT_EQ(timer.CaughtUp(), 2u);
  EXPECT_EQ(timer.Held(), 0u);
  ASSERT_EQ(r.due.size(), 7u);
  // Not one tick lost: every due time is the one before plus the interval.
  for (std::size_t i = 1; i < r.due.size(); ++i) {
    EXPECT_EQ(r.due[i] - r.due[i - 1], kTickNs) << "tick " << i;
  }
}

TEST(TickTimerTest, TheKernelTimerCatchesUpABlockedHandlerOnTheGrid) {
  // A real handler blocked for 12 ms. The machine itself may stall this thread past the catch-up
  // window (then the timer rightly holds a tick instead); such a run proves nothing either way and
  // is tried again, so the catching up itself is shown on an undisturbed run.
  bool shown = false;
  for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
    QObject owner;
    TickTimer timer(&owner);
    ASSERT_TRUE(timer.UsesKernelTimer());
    Recording r(timer);
    timer.SetInterval(5);
    timer.Start();
    ASSERT_TRUE(SpinUntil([&] { return r.due.size() >= 3; }));
    r.blockNextMs = 12;
    const std::size_t before = r.due.size();
    ASSERT_TRUE(SpinUntil([&] { return r.due.size() >= before + 6; }));
    timer.Stop();
    if (timer.Held() != 0) continue;
    shown = true;
    EXPECT_GE(timer.CaughtUp(), 1u);
    for (std::size_t i = 1; i < r.due.size(); ++i) {
      EXPECT_EQ(r.due[i] - r.due[i - 1], kTickNs) << "tick " << i;
    }
    // And each came no earlier than it was due.
    EXPECT_LE(r.due.back(), SteadyNowNs());
  }
  EXPECT_TRUE(shown) << "every run was stalled by the machine";
}

TEST(TickTimerTest, ALongStallCollapsesIntoOneHeldTickAndTheGridGoesOn) {
  QObject owner;
  TickTimer timer(&owner);
  Recording r(timer);
  timer.SetInterval(5);
  timer.Start();
  ASSERT_TRUE(SpinUntil([&] { return r.due.size() >= 3; }));
  // A loaded machine may already have stalled this thread once: count from here.
  const std::size_t before = r.due.size();
  const std::uint64_t heldBefore = timer.Held();
  const std::uint64_t leftOutBefore = timer.LeftOut();
  // The event loop is blocked for 60 ms (a modal wait): a dozen ticks fall due.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  QCoreApplication::processEvents();
  EXPECT_EQ(r.due.size(), before + 1) << "the stall did not collapse into one tick";
  EXPECT_EQ(timer.Held(), heldBefore + 1);
  EXPECT_GE(timer.LeftOut() - leftOutBefore, 10u);
  ASSERT_TRUE(SpinUntil([&] { return r.due.size() >= before + 4; }));
  timer.Stop();
  // The held tick and those after it lie on the same grid as the ones before.
  for (std::size_t i = 1; i < r.due.size(); ++i) {
    EXPECT_EQ((r.due[i] - r.due[0]) % kTickNs, 0) << "tick " << i;
  }
}

TEST(TickTimerTest, AHandlerThatYieldsToTheEventLoopGetsNoTickInsideItAndLosesNone) {
  QObject owner;
  TickTimer timer(&owner);
  ASSERT_TRUE(timer.UsesKernelTimer());
  std::vector<std::int64_t> due;
  int depth = 0, deepest = 0, yielding = 0;
  timer.onTick = [&] {
    deepest = std::max(deepest, ++depth);
    due.push_back(timer.DueSteadyNs());
    if (yielding > 0) {
      --yielding;
      // As a step selection's redraw does: the event loop runs while a tick falls due.
      const std::int64_t until = SteadyNowNs() + 8'000'000;
      while (SteadyNowNs() < until) QCoreApplication::processEvents();
    }
    --depth;
  };
  timer.SetInterval(5);
  timer.Start();
  ASSERT_TRUE(SpinUntil([&] { return due.size() >= 2; }));
  yielding = 2;
  const std::size_t before = due.size();
  ASSERT_TRUE(SpinUntil([&] { return due.size() >= before + 6; }));
  timer.Stop();
  EXPECT_EQ(deepest, 1) << "a tick ran inside another";
  // Every tick is on the grid; unless the machine stalled the thread (a held tick), none is lost.
  const bool stalled = timer.Held() != 0;
  for (std::size_t i = 1; i < due.size(); ++i) {
    EXPECT_EQ((due[i] - due[0]) % kTickNs, 0) << "tick " << i;
    if (!stalled) {
      EXPECT_EQ(due[i] - due[i - 1], kTickNs) << "tick " << i;
    }
  }
}

// The LFO says how many ticks ahead only count: the thread is not woken for them, yet each is
// delivered, in order and with its own due time, before the next one or before any other event.
TEST(TickTimerTest, QuietTicksComeTogetherBeforeTheNextTickOrAnyOtherEvent) {
  QObject owner;
  TickTimer timer(&owner);
  ASSERT_TRUE(timer.UsesKernelTimer());
  struct Tick {
    std::int64_t due, at;
  };
  std::vector<Tick> ticks;
  int quiet = 9;
  timer.onTick = [&] { ticks.push_back({timer.DueSteadyNs(), SteadyNowNs()}); };
  timer.quietAhead = [&] { return quiet; };
  timer.SetInterval(5);
  timer.Start();
  ASSERT_TRUE(SpinUntil([&] { return ticks.size() >= 21; }));
  const bool stalled = timer.Held() != 0;
  for (std::size_t i = 1; i < ticks.size() && !stalled; ++i) {
    EXPECT_EQ(ticks[i].due - ticks[i - 1].due, kTickNs) << "tick " << i;
  }
  // Ticks 2..10 and 12..20 waited for ticks 11 and 21, the ones the thread woke for.
  for (std::size_t i = 1; i < 20 && !stalled; ++i) {
    if (i == 10) continue;
    EXPECT_GE(ticks[i].at, ticks[i < 10 ? 10 : 20].due) << "tick " << i + 1 << " woke the thread";
  }

  // After the next tick 50 quiet ones follow; an event 22 ms later first takes those due by then,
  // and no later one.
  quiet = 50;
  const std::size_t before = ticks.size();
  ASSERT_TRUE(SpinUntil([&] { return ticks.size() > before; }));
  ASSERT_GT(timer.QuietWaiting(), 0u);
  const std::int64_t posted = SteadyNowNs();
  std::size_t seen = 0;
  std::int64_t handled = 0;
  quiet = 0;
  QTimer::singleShot(22, &owner, [&] {
    handled = SteadyNowNs();
    seen = ticks.size();
  });
  ASSERT_TRUE(SpinUntil([&] { return handled != 0; }));
  ASSERT_GT(seen, 0u);
  EXPECT_LE(ticks[seen - 1].due, handled) << "a tick came before it was due";
  EXPECT_GT(ticks[seen - 1].due + kTickNs, posted + 22'000'000) << "a due tick was left waiting";
  EXPECT_EQ(timer.QuietWaiting(), 0u);
  timer.Stop();
}

TEST(TickTimerTest, WhereCatchingUpEndsAndHoldingBegins) {
  struct Case {
    int intervalMs;
    std::uint64_t expiries;
    bool held;
  };
  // No more than four ticks, and no more than 20 ms of them, are caught up.
  for (const Case c : {Case{5, 4, false}, Case{5, 5, true}, Case{10, 3, false}, Case{10, 4, true},
                       Case{1, 5, true}}) {
    QObject owner;
    TickTimer timer(&owner);
    Recording r(timer);
    timer.SetInterval(c.intervalMs);
    timer.Start();
    timer.OnExpiries(1);
    timer.OnExpiries(c.expiries);
    timer.OnExpiries(1);
    timer.Stop();
    const std::int64_t interval = std::int64_t{c.intervalMs} * 1'000'000;
    SCOPED_TRACE(::testing::Message() << c.intervalMs << " ms, " << c.expiries << " expiries");
    EXPECT_EQ(timer.Held(), c.held ? 1u : 0u);
    EXPECT_EQ(timer.LeftOut(), c.held ? c.expiries - 1 : 0u);
    ASSERT_EQ(r.due.size(), c.held ? 3u : c.expiries + 2);
    // Held or not, the tick after the stall is on the grid, at its own place.
    EXPECT_EQ(r.due.back() - r.due.front(), static_cast<std::int64_t>(c.expiries + 1) * interval);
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
