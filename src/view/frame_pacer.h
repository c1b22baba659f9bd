// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// When the view draws. The LFO ticks on the window's thread every 5 ms, and a frame being drawn
// when a tick falls due makes that tick late. So while ticks come, a frame is drawn right after a
// tick has been handled, when the next one is furthest away, at the tick nearest to the frame's due
// time; the frames keep their rate on average. A tick whose own work was heavy (a step selection,
// which the panel's redraw follows) passes its frame on to the next tick, unless the frame is late
// already. Without ticks the view's own timer draws.

#include <cstdint>

namespace sidpanel {

// Thread: the window's thread.
class FramePacer {
 public:
  // Ticks older than this mean the LFO has stopped, and the timer takes over.
  static constexpr std::int64_t kTicksStoppedNs = 25'000'000;
  // Tick work above this counts as heavy.
  static constexpr std::int64_t kHeavyTickNs = 250'000;

  explicit FramePacer(std::int64_t frameNs = 1'000'000'000 / 60, std::int64_t tickNs = 5'000'000)
      : frameNs_(frameNs), slackNs_(tickNs / 2) {}

  // A tick whose handler started at `startedNs` has just been handled at `nowNs`: true when a
  // frame is to be drawn now.
  bool AfterTick(std::int64_t nowNs, std::int64_t startedNs);
  // The view's timer fired at `nowNs`: true when a frame is to be drawn now.
  bool OnTimer(std::int64_t nowNs);

 private:
  bool Due(std::int64_t nowNs, std::int64_t slackNs);

  std::int64_t frameNs_;
  std::int64_t slackNs_;
  bool started_ = false;
  std::int64_t nextDueNs_ = 0;
  bool ticking_ = false;
  std::int64_t lastTickNs_ = 0;
};

}  // namespace sidpanel
