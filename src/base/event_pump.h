// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// "Let pending window events run": the one way a handler yields. The window implements it with one
// pass of its event loop; the headless driver has nothing pending; tests inject events here.

namespace sidpanel {

// Thread: the panel's thread.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void RunPending() = 0;
};

// The program's one yield: lets pending window events run. Start-up yields after showing its
// "detecting ports" caption and again after detection, and every ShowImage yields at its end, so
// the window repaints during long work and does not look frozen. Events queued meanwhile run
// inside the yield and re-enter the logic; that is why the preset buttons and "Ende" wait for
// start-up to finish and why a step selection holds what arrives during it (SelectionUnit).
inline void YieldToPendingEvents(EventPump& pump) {
  pump.RunPending();
}

}  // namespace sidpanel
