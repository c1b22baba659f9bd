// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/tick_timer.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdint>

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
    return;
  }
#endif
  fallback_ = new QTimer(this);
  fallback_->setTimerType(Qt::PreciseTimer);
  connect(fallback_, &QTimer::timeout, this, [this] { Deliver(SteadyNowNs()); });
}

TickTimer::~TickTimer() {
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
  if (fallback_) {
    fallback_->stop();
    if (run) fallback_->start(intervalMs_);
    return;
  }
#if defined(__linux__)
  itimerspec timing{};
  if (run) {
    // On an absolute grid from now, so each expiry's due time is known exactly.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    gridStartNs_ = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    const std::int64_t first = gridStartNs_ + static_cast<std::int64_t>(intervalMs_) * 1'000'000;
    timing.it_interval.tv_sec = intervalMs_ / 1000;
    timing.it_interval.tv_nsec = static_cast<long>(intervalMs_ % 1000) * 1'000'000L;
    timing.it_value.tv_sec = static_cast<time_t>(first / 1'000'000'000);
    timing.it_value.tv_nsec = static_cast<long>(first % 1'000'000'000);
  }
  // Setting the timer also clears expiries not yet read, so a stopped timer delivers nothing late.
  timerfd_settime(fd_, TFD_TIMER_ABSTIME, &timing, nullptr);
  notifier_->setEnabled(run && !delivering_);
#endif
}

void TickTimer::OnReadable() {
#if defined(__linux__)
  std::uint64_t expiries = 0;
  if (::read(fd_, &expiries, sizeof expiries) != static_cast<ssize_t>(sizeof expiries)) return;
  OnExpiries(expiries);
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
  if (expiries > static_cast<std::uint64_t>(kCatchUpTicks) ||
      static_cast<std::int64_t>(expiries - 1) * interval > kCatchUpNs) {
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
  const std::int64_t next =
      gridStartNs_ + static_cast<std::int64_t>(expired_ + 1) * intervalMs_ * 1'000'000;
  return std::min(nowNs, next);
}

void TickTimer::Deliver(std::int64_t dueNs) {
  if (!onTick) return;
  dueNs_ = dueNs;
  // A tick's handler may yield to the event loop; no second tick starts inside it (as with
  // QTimer). One that falls due meanwhile is delivered right after it.
  delivering_ = true;
  if (notifier_) notifier_->setEnabled(false);
  const std::int64_t startedNs = SteadyNowNs();
  onTick();
  delivering_ = false;
  if (notifier_) notifier_->setEnabled(active_ && intervalMs_ > 0);
  if (afterTick) afterTick(startedNs);
}

}  // namespace sidpanel
