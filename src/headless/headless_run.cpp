#include "headless/headless_run.h"

#include <chrono>
#include <thread>

#include "app/system.h"
#include "headless/headless.h"

namespace sidpanel {

namespace {
// Headless there is no window: nothing is ever pending.
class NothingPending final : public EventPump {
 public:
  void RunPending() override {}
};
}  // namespace

int RunHeadless(const HeadlessRun& run, std::istream& script, std::ostream& out,
                std::ostream& err) {
  NothingPending pump;
  System system(run.io, run.clock, pump, run.errors, run.presetDir);
  const auto advanceTo = [&](std::int64_t ns) {
    const std::int64_t now = run.baseClock.NowNs();
    if (ns <= now) return;
    if (run.virtualClock != nullptr) {
      run.virtualClock->AdvanceNs(ns - now);
    } else {
      std::this_thread::sleep_for(std::chrono::nanoseconds(ns - now));
    }
  };
  HeadlessDriver driver(system, run.baseClock, advanceTo, out, err);
  return driver.Run(script);
}

}  // namespace sidpanel
