// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Every way out of the window but "Ende" ends the program the same safe way: the chip is
// silenced (register 24 written as 0), nothing is saved into the sound files (a changed sound
// goes into its slot's history, marked as not saved), and the event loop ends, so the process
// never lingers without its window. The ways: the window manager's close, the window destroyed
// from outside (xdotool windowclose, a crashed window manager), a signal that would end the
// program (SIGTERM, SIGINT, SIGHUP, SIGQUIT, ...), and the X server going away.

#include <QAbstractNativeEventFilter>
#include <QObject>

#include "app/exit_signals.h"

namespace sidpanel {

class MainWindow;
class System;

// Thread: the GUI thread. Lives for as long as the event loop runs.
class ExitGuard final : public QObject, public QAbstractNativeEventFilter {
 public:
  ExitGuard(MainWindow& window, System& system);
  ~ExitGuard() override;

  // Keeps a changed sound in the history, silences the chip and ends the event loop with
  // `status`; later calls do nothing.
  void End(int status);

  // The X server's word that a window is gone (the window's own: the end).
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  bool Ended() const { return ended_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MainWindow& window_;
  System& system_;
  bool ended_ = false;
  // The toolkit calls exit() when the X server goes away: the chip is silenced then too.
  ExitSignals::LastWord silenceAtExit_;
};

}  // namespace sidpanel
