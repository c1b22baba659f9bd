// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/frame_pacer.h"

namespace sidpanel {

bool FramePacer::Due(std::int64_t nowNs, std::int64_t slackNs) {
  if (!started_) {
    started_ = true;
    nextDueNs_ = nowNs + frameNs_;
    return true;
  }
  if (nowNs < nextDueNs_ - slackNs) return false;
  nextDueNs_ += frameNs_;
  // After a stall (the window hidden, a long handler) start a fresh rhythm instead of catching up.
  if (nextDueNs_ < nowNs) nextDueNs_ = nowNs + frameNs_;
  return true;
}

bool FramePacer::AfterTick(std::int64_t nowNs, std::int64_t startedNs) {
  ticking_ = true;
  lastTickNs_ = nowNs;
  const bool heavy = nowNs - startedNs > kHeavyTickNs;
  // A frame more than half a tick past its time is drawn whatever the tick cost.
  if (heavy && started_ && nowNs < nextDueNs_ + slackNs_) return false;
  return Due(nowNs, slackNs_);
}

bool FramePacer::OnTimer(std::int64_t nowNs) {
  if (ticking_ && nowNs - lastTickNs_ < kTicksStoppedNs) return false;
  ticking_ = false;
  return Due(nowNs, 1'000'000);
}

}  // namespace sidpanel
