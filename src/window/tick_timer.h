// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The LFO's clock: a periodic tick on a fixed grid, as steady as the platform allows.
//
// Qt's own timers round every wait up to a whole millisecond, so a 5 ms QTimer (even a precise
// one) fires up to a millisecond late, by an amount that shifts with the work done in each tick;
// the LFO's rhythm would jitter by as much. On Linux the tick therefore comes from a kernel timer
// (timerfd) whose expiries wake the event loop on the grid itself; elsewhere, or when the kernel
// timer cannot be had, from a precise QTimer. SIDPANEL_LFO_TIMER=qt forces the QTimer (to compare).

#include <QObject>
#include <cstdint>
#include <functional>

class QSocketNotifier;
class QTimer;

namespace sidpanel {

// Thread: the GUI thread.
class TickTimer final : public QObject {
 public:
  explicit TickTimer(QObject* parent);
  ~TickTimer() override;
  TickTimer(const TickTimer&) = delete;
  TickTimer& operator=(const TickTimer&) = delete;

  // A short overrun is caught up, a long stall is not: when up to kCatchUpTicks ticks (and no
  // more than kCatchUpNs) fell due while one was being handled or the event loop was busy, each
  // of them is delivered in turn, so the LFO and the sequencer keep their place on the grid.
  // After a longer stall (a blocked window, the board's waits) they collapse into one held tick,
  // never into a pile-up, and the grid goes on.
  static constexpr int kCatchUpTicks = 4;
  static constexpr std::int64_t kCatchUpNs = 20'000'000;

  // Called once for each tick. While it runs, DueSteadyNs() says when the tick was due.
  std::function<void()> onTick;
  // Called after each tick's handler, when the next tick is as far away as it gets: the place for
  // other work on this thread that must not make a tick late (the view's frames). Gets the steady
  // time (SteadyNowNs) at which the handler started.
  std::function<void(std::int64_t startedNs)> afterTick;

  // Milliseconds between ticks; a running timer restarts its grid from now.
  void SetInterval(int ms);
  int Interval() const { return intervalMs_; }
  void Start();
  void Stop();
  bool IsActive() const { return active_; }
  // Whether the ticks come from the kernel timer (else from a QTimer).
  bool UsesKernelTimer() const { return fd_ >= 0; }

  // The steady time (SteadyNowNs) at which the tick being delivered was due on the grid; with the
  // QTimer, the time it was delivered.
  std::int64_t DueSteadyNs() const { return dueNs_; }
  // `nowNs` (steady time), or the due time of the next tick if that has passed and the tick has
  // not been delivered yet: a user's action taken while a tick waits is stamped no later than
  // that tick, so the tick's writes (which follow it) are not queued behind the action's.
  std::int64_t NoLaterThanPendingTick(std::int64_t nowNs) const;
  // Ticks delivered late to catch up a short overrun, and stalls collapsed into one held tick
  // (with the ticks they left out).
  std::uint64_t CaughtUp() const { return caughtUp_; }
  std::uint64_t Held() const { return held_; }
  std::uint64_t LeftOut() const { return leftOut_; }

  // What the timer does when `expiries` ticks of the current grid fell due since it last looked
  // (the kernel timer's count): catch them up one by one, or hold a stall as one tick. Kept apart
  // from the reading so that tests can replay a stall of any length without waiting for one.
  void OnExpiries(std::uint64_t expiries);

 private:
  void Arm();
  void OnReadable();
  void Deliver(std::int64_t dueNs);

  int intervalMs_ = 0;
  // The grid: tick n (from 1) of the current arming is due at gridStartNs_ + n * interval.
  std::int64_t gridStartNs_ = 0;
  std::uint64_t expired_ = 0;
  std::uint64_t arming_ = 0;
  std::int64_t dueNs_ = 0;
  std::uint64_t caughtUp_ = 0;
  std::uint64_t held_ = 0;
  std::uint64_t leftOut_ = 0;
  bool active_ = false;
  bool delivering_ = false;
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* fallback_ = nullptr;
};

}  // namespace sidpanel
