// SPDX-License-Identifier: GPL-2.0-or-later
#include "base/clock.h"

#include <chrono>
#include <thread>

namespace sidpanel {

std::int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SteadyClock::SteadyClock() : origin_(SteadyNowNs()) {}

std::int64_t SteadyClock::NowNs() const {
  return SteadyNowNs() - origin_;
}

void SteadyClock::SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace sidpanel
