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

  // Asked after each tick (may be empty): how many of the ticks that follow are known to change
  // nothing that can be seen or heard as long as nothing else happens on this thread. The thread
  // is not woken for each of them: they are delivered in turn, each with its own due time, right
  // before the next tick that may do something, or before any other event (input, a timer, a
  // notifier, a queued call) reaches this thread, whichever comes first. So the ticks' order and
  // their effects stay those of one tick every interval; only idle wake-ups are saved.
  std::function<int()> quietAhead;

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
  // (with the ticks they left out). Quiet ticks delivered together (quietAhead) count as neither.
  std::uint64_t CaughtUp() const { return caughtUp_; }
  std::uint64_t Held() const { return held_; }
  std::uint64_t LeftOut() const { return leftOut_; }

  // What the timer does when `expiries` ticks of the current grid fell due since it last looked
  // (the kernel timer's count): catch them up one by one, or hold a stall as one tick. Kept apart
  // from the reading so that tests can replay a stall of any length without waiting for one.
  void OnExpiries(std::uint64_t expiries);
  // Delivers the quiet ticks that are due by now and wakes the thread for each tick again, until
  // the next tick's handler says otherwise. Called before every event but the timer's own.
  void Wake();
  // Ticks not woken for and not yet delivered (0 when every tick wakes the thread).
  std::uint64_t QuietWaiting() const { return wakeAt_ > 0 ? wakeAt_ - 1 - expired_ : 0; }
  // Asks quietAhead again, outside a tick: for a change on this thread that makes fewer ticks
  // quiet than the last answer said (a paint kept back for a later tick). Also done whenever the
  // event loop is about to wait.
  void SleepAgain();
  // How many of the ticks not delivered yet, from the next one on, are due before `steadyNs`.
  int TicksDueBefore(std::int64_t steadyNs) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Arm();
  void OnReadable();
  void Deliver(std::int64_t dueNs);
  std::int64_t DueOf(std::uint64_t tick) const;
  // Whether so many expiries at once mean a stall rather than a short overrun.
  bool Stalled(std::uint64_t expiries) const;
  // Sets the kernel timer to expire first for `tick` of the current grid, then every interval.
  void ArmFor(std::uint64_t tick);
  void DeliverQuietUpTo(std::uint64_t tick);
  void MaybeSleep();

  int intervalMs_ = 0;
  // The grid: tick n (from 1) of the current arming is due at gridStartNs_ + n * interval.
  std::int64_t gridStartNs_ = 0;
  std::uint64_t expired_ = 0;
  std::uint64_t arming_ = 0;
  std::int64_t dueNs_ = 0;
  std::uint64_t caughtUp_ = 0;
  std::uint64_t held_ = 0;
  std::uint64_t leftOut_ = 0;
  // While ticks are not woken for: the tick the kernel timer is set for (0: every tick wakes).
  std::uint64_t wakeAt_ = 0;
  bool filtering_ = false;
  bool active_ = false;
  bool delivering_ = false;
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* fallback_ = nullptr;
};

}  // namespace sidpanel
