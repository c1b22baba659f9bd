// SPDX-License-Identifier: GPL-2.0-or-later
#include "chiplink/write_stamp.h"

namespace sidpanel {

namespace {
thread_local const WriteStamp* tInnermost = nullptr;
}  // namespace

WriteStamp::WriteStamp(std::int64_t steadyNs) : outer_(tInnermost), steady_(true), ns_(steadyNs) {
  tInnermost = this;
}

WriteStamp::WriteStamp(ClockTime clockTime)
    : outer_(tInnermost), steady_(false), ns_(clockTime.ns) {
  tInnermost = this;
}

WriteStamp::~WriteStamp() {
  tInnermost = outer_;
}

std::int64_t WriteStamp::For(const Clock& clock) {
  if (tInnermost == nullptr) return clock.NowNs();
  if (!tInnermost->steady_) return tInnermost->ns_;
  return clock.NowNs() + (tInnermost->ns_ - SteadyNowNs());
}

}  // namespace sidpanel
