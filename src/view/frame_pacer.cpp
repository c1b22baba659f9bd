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

bool FramePacer::AfterTick(std::int64_t nowNs) {
  ticking_ = true;
  lastTickNs_ = nowNs;
  return Due(nowNs, slackNs_);
}

bool FramePacer::OnTimer(std::int64_t nowNs) {
  if (ticking_ && nowNs - lastTickNs_ < kTicksStoppedNs) return false;
  ticking_ = false;
  return Due(nowNs, 1'000'000);
}

}  // namespace sidpanel
