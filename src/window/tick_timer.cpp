#include "window/tick_timer.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>

#if defined(__linux__)
#include <sys/timerfd.h>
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
  connect(fallback_, &QTimer::timeout, this, [this] { Deliver(); });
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
  if (fallback_) {
    fallback_->stop();
    if (run) fallback_->start(intervalMs_);
    return;
  }
#if defined(__linux__)
  itimerspec timing{};
  if (run) {
    timing.it_interval.tv_sec = intervalMs_ / 1000;
    timing.it_interval.tv_nsec = static_cast<long>(intervalMs_ % 1000) * 1'000'000L;
    timing.it_value = timing.it_interval;
  }
  // Setting the timer also clears expiries not yet read, so a stopped timer delivers nothing late.
  timerfd_settime(fd_, 0, &timing, nullptr);
  notifier_->setEnabled(run && !delivering_);
#endif
}

void TickTimer::OnReadable() {
#if defined(__linux__)
  std::uint64_t expiries = 0;
  if (::read(fd_, &expiries, sizeof expiries) != static_cast<ssize_t>(sizeof expiries)) return;
  // However many fell due, one tick.
  if (expiries > 0 && active_) Deliver();
#endif
}

void TickTimer::Deliver() {
  if (!onTick) return;
  // A tick's handler may yield to the event loop; no second tick starts inside it (as with
  // QTimer). One that falls due meanwhile is delivered right after it.
  delivering_ = true;
  if (notifier_) notifier_->setEnabled(false);
  onTick();
  delivering_ = false;
  if (notifier_) notifier_->setEnabled(active_ && intervalMs_ > 0);
}

}  // namespace sidpanel
