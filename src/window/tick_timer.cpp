// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/tick_timer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "base/clock.h"

#if defined(__linux__)
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#endif

namespace sidpanel {

TickTimer::TickTimer(QObject* parent) : QObject(parent) {
#if defined(__linux__)
  if (qEnvironmentVariable("SIDPANEL_LFO_TIMER") != QLatin1String("qt")) {
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  }
  if (fd_ >= 0) {
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { OnReadable(); });
    // What the thread handles after a tick (a paint it keeps back, an event that woke it) may
    // change how many ticks ahead are quiet; the answer is only final once it is about to wait.
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
      connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { SleepAgain(); });
    }
    return;
  }
#endif
  fallback_ = new QTimer(this);
  fallback_->setTimerType(Qt::PreciseTimer);
  connect(fallback_, &QTimer::timeout, this, [this] { Deliver(SteadyNowNs()); });
}

namespace {

#if defined(__linux__)
std::int64_t MonotonicNowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
#endif

// Set once exit() has begun (the X server gone takes the toolkit that way): the objects destroyed
// then still send events through the filter, and no tick may run among half-destroyed statics.
std::atomic<bool> exiting{false};
void MarkExiting() {
  exiting.store(true, std::memory_order_relaxed);
}

}  // namespace

TickTimer::~TickTimer() {
  if (filtering_ && QCoreApplication::instance()) {
    QCoreApplication::instance()->removeEventFilter(this);
  }
#if defined(__linux__)
  if (fd_ >= 0) {
    delete notifier_;  // before the descriptor it watches goes
    ::close(fd_);
  }
#endif
}

void TickTimer::SetInterval(int ms) {
  if (ms == intervalMs_) return;
  intervalMs_ = ms;
  if (active_) Arm();
}

void TickTimer::Start() {
  if (active_) return;
  active_ = true;
  Arm();
}

void TickTimer::Stop() {
  if (!active_) return;
  active_ = false;
  Arm();
}

void TickTimer::Arm() {
  const bool run = active_ && intervalMs_ > 0;
  // A new grid: deliveries of the old one still being caught up stop.
  ++arming_;
  expired_ = 0;
  wakeAt_ = 0;
  if (fallback_) {
    fallback_->stop();
    if (run) fallback_->start(intervalMs_);
    return;
  }
#if defined(__linux__)
  itimerspec timing{};
  if (run) {
    // On an absolute grid from now, so each expiry's due time is known exactly.
    gridStartNs_ = MonotonicNowNs();
    ArmFor(1);
  } else {
    // Setting the timer also clears expiries not yet read, so a stopped timer delivers nothing
    // late.
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &timing, nullptr);
  }
  notifier_->setEnabled(run && !delivering_);
#endif
}

bool TickTimer::Stalled(std::uint64_t expiries) const {
  const std::int64_t interval = static_cast<std::int64_t>(intervalMs_) * 1'000'000;
  return expiries > static_cast<std::uint64_t>(kCatchUpTicks) ||
         static_cast<std::int64_t>(expiries - 1) * interval > kCatchUpNs;
}

std::int64_t TickTimer::DueOf(std::uint64_t tick) const {
  return gridStartNs_ + static_cast<std::int64_t>(tick) * intervalMs_ * 1'000'000;
}

void TickTimer::ArmFor(std::uint64_t tick) {
#if defined(__linux__)
  itimerspec timing{};
  const std::int64_t first = DueOf(tick);
  timing.it_interval.tv_sec = intervalMs_ / 1000;
  timing.it_interval.tv_nsec = static_cast<long>(intervalMs_ % 1000) * 1'000'000L;
  timing.it_value.tv_sec = static_cast<time_t>(first / 1'000'000'000);
  timing.it_value.tv_nsec = static_cast<long>(first % 1'000'000'000);
  // The kernel's count starts again: its first expiry now stands for `tick`.
  timerfd_settime(fd_, TFD_TIMER_ABSTIME, &timing, nullptr);
#else
  (void)tick;
#endif
}

void TickTimer::DeliverQuietUpTo(std::uint64_t tick) {
  const std::uint64_t arming = arming_;
  while (expired_ < tick && arming == arming_ && active_) {
    ++expired_;
    Deliver(DueOf(expired_));
  }
}

void TickTimer::MaybeSleep() {
  if (!quietAhead || fd_ < 0 || !active_ || intervalMs_ <= 0 || delivering_ || wakeAt_ > 0 ||
      !QCoreApplication::instance()) {
    return;
  }
  const int quiet = quietAhead();
  if (quiet <= 0) return;
  if (!filtering_) {
    // Registered after the application's own statics (translators), so it runs before they go.
    static const bool registered = std::atexit(&MarkExiting) == 0;
    (void)registered;
    QCoreApplication::instance()->installEventFilter(this);
    filtering_ = true;
  }
  wakeAt_ = expired_ + 1 + static_cast<std::uint64_t>(quiet);
  ArmFor(wakeAt_);
}

void TickTimer::SleepAgain() {
  if (wakeAt_ == 0) {
    MaybeSleep();
    return;
  }
  if (!quietAhead || !active_ || intervalMs_ <= 0 || delivering_) return;
  // Only drawing ran since the sleep began (anything else wakes first), so the ticks delivered are
  // still where the last answer was given; a shorter answer now brings the wake-up forward.
  const int quiet = quietAhead();
  const std::uint64_t wake = expired_ + 1 + static_cast<std::uint64_t>(std::max(quiet, 0));
  if (wake >= wakeAt_) return;
  wakeAt_ = quiet > 0 ? wake : 0;
  ArmFor(wake);
}

int TickTimer::TicksDueBefore(std::int64_t steadyNs) const {
  if (intervalMs_ <= 0) return 0;
  const std::int64_t next = DueOf(expired_ + 1);
  if (steadyNs <= next) return 0;
  const std::int64_t interval = static_cast<std::int64_t>(intervalMs_) * 1'000'000;
  return static_cast<int>((steadyNs - next + interval - 1) / interval);
}

void TickTimer::Wake() {
#if defined(__linux__)
  if (wakeAt_ == 0) return;
  const std::uint64_t wake = wakeAt_;
  wakeAt_ = 0;
  // The quiet ticks due by now; the one the kernel timer is set for comes from it as ever.
  const std::int64_t sinceStart = MonotonicNowNs() - gridStartNs_;
  const std::uint64_t due =
      sinceStart > 0 ? static_cast<std::uint64_t>(
                           sinceStart / (static_cast<std::int64_t>(intervalMs_) * 1'000'000))
                     : 0;
  const std::uint64_t arming = arming_;
  DeliverQuietUpTo(std::min(due, wake - 1));
  // Every tick wakes the thread again (a handler run meanwhile may have set a new grid).
  if (arming == arming_ && active_) ArmFor(expired_ + 1);
#endif
}

bool TickTimer::eventFilter(QObject* watched, QEvent* event) {
  if (exiting.load(std::memory_order_relaxed)) return false;
  if (wakeAt_ > 0 && watched != notifier_) {
    switch (event->type()) {
      // Drawing changes nothing the ticks look at.
      case QEvent::Paint:
      case QEvent::UpdateRequest:
      case QEvent::UpdateLater:
        break;
      default:
        Wake();
        break;
    }
  }
  return false;
}

void TickTimer::OnReadable() {
#if defined(__linux__)
  if (delivering_) {
    // The handler yields to the event loop: the ticks wait in the kernel's count until it is
    // done. Only then is the notifier switched off, not around every tick: each switch wakes the
    // event loop once more.
    notifier_->setEnabled(false);
    return;
  }
  std::uint64_t expiries = 0;
  if (::read(fd_, &expiries, sizeof expiries) != static_cast<ssize_t>(sizeof expiries)) return;
  if (wakeAt_ > 0) {
    // The quiet ticks first, each at its place; the kernel's count starts at the tick it was set
    // for, which follows them. Only a stall (the thread kept from running, not waiting) makes
    // them one held tick together with those the stall covered, as it does every tick due in it.
    const std::uint64_t wake = wakeAt_;
    wakeAt_ = 0;
    if (Stalled(expiries)) {
      leftOut_ += wake - 1 - expired_;
      expired_ = wake - 1;
    } else {
      const std::uint64_t arming = arming_;
      DeliverQuietUpTo(wake - 1);
      if (arming != arming_ || !active_) return;
    }
  }
  OnExpiries(expiries);
  MaybeSleep();
#endif
}

void TickTimer::OnExpiries(std::uint64_t expiries) {
  if (expiries == 0 || !active_ || intervalMs_ <= 0) return;
  const std::int64_t interval = static_cast<std::int64_t>(intervalMs_) * 1'000'000;
  const std::uint64_t first = expired_ + 1;
  expired_ += expiries;
  const auto dueOf = [&](std::uint64_t n) {
    return gridStartNs_ + static_cast<std::int64_t>(n) * interval;
  };
  if (Stalled(expiries)) {
    // A stall: one held tick, at the latest due time, and the grid goes on.
    ++held_;
    leftOut_ += expiries - 1;
    Deliver(dueOf(expired_));
    return;
  }
  const std::uint64_t arming = arming_;
  for (std::uint64_t n = first; n <= expired_; ++n) {
    if (n > first) ++caughtUp_;
    Deliver(dueOf(n));
    // The handler may have stopped the timer or set a new interval: that grid is over.
    if (arming != arming_ || !active_) break;
  }
}

std::int64_t TickTimer::NoLaterThanPendingTick(std::int64_t nowNs) const {
  if (fd_ < 0 || !active_ || intervalMs_ <= 0) return nowNs;
  // While quiet ticks wait, the next that may write is the one the kernel timer is set for.
  return std::min(nowNs, DueOf(wakeAt_ > 0 ? wakeAt_ : expired_ + 1));
}

void TickTimer::Deliver(std::int64_t dueNs) {
  if (!onTick) return;
  dueNs_ = dueNs;
  // A tick's handler may yield to the event loop; no second tick starts inside it (as with
  // QTimer). One that falls due meanwhile is delivered right after it.
  delivering_ = true;
  const std::int64_t startedNs = SteadyNowNs();
  onTick();
  delivering_ = false;
  // Unchanged unless the handler yielded or stopped the timer (setEnabled does nothing then).
  if (notifier_) notifier_->setEnabled(active_ && intervalMs_ > 0);
  if (afterTick) afterTick(startedNs);
}

}  // namespace sidpanel
