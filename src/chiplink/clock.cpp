#include "chiplink/clock.h"

#include <chrono>
#include <thread>

namespace sidpanel {

namespace {
std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

SteadyClock::SteadyClock() : origin_(SteadyNs()) {}

std::int64_t SteadyClock::NowNs() const { return SteadyNs() - origin_; }

void SteadyClock::SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace sidpanel
