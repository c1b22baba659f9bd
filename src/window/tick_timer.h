#pragma once
// The LFO's clock: a periodic tick on a fixed grid, as steady as the platform allows.
//
// Qt's own timers round every wait up to a whole millisecond, so a 5 ms QTimer (even a precise
// one) fires up to a millisecond late, by an amount that shifts with the work done in each tick;
// the LFO's rhythm would jitter by as much. On Linux the tick therefore comes from a kernel timer
// (timerfd) whose expiries wake the event loop on the grid itself; elsewhere, or when the kernel
// timer cannot be had, from a precise QTimer. SIDPANEL_LFO_TIMER=qt forces the QTimer (to compare).

#include <QObject>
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

  // Called once for each tick. Ticks that fall due while one is being handled (or while the event
  // loop is blocked) do not pile up: at most one is delivered afterwards, and the grid goes on.
  std::function<void()> onTick;

  // Milliseconds between ticks; a running timer restarts its grid from now.
  void SetInterval(int ms);
  int Interval() const { return intervalMs_; }
  void Start();
  void Stop();
  bool IsActive() const { return active_; }
  // Whether the ticks come from the kernel timer (else from a QTimer).
  bool UsesKernelTimer() const { return fd_ >= 0; }

 private:
  void Arm();
  void OnReadable();
  void Deliver();

  int intervalMs_ = 0;
  bool active_ = false;
  bool delivering_ = false;
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* fallback_ = nullptr;
};

}  // namespace sidpanel
