#include "headless/headless_run.h"

#include <poll.h>

#include <algorithm>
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

int RunHeadless(const HeadlessRun& run, ScriptReader& script, std::ostream& out,
                std::ostream& err) {
  NothingPending pump;
  System system(run.io, run.clock, pump, run.errors, run.presetDir);
  if (run.onSystem) run.onSystem(system);
  const auto advanceTo = [&](std::int64_t ns) {
    const std::int64_t now = run.baseClock.NowNs();
    if (ns <= now) return;
    if (run.virtualClock != nullptr) {
      run.virtualClock->AdvanceNs(ns - now);
    } else if (run.stopFd >= 0) {
      // A signal must not wait for the end of a long "wait".
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(ns - now);
      for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || (run.stopSignal && run.stopSignal() != 0)) break;
        pollfd stop{run.stopFd, POLLIN, 0};
        ::poll(&stop, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 1000)));
      }
    } else {
      std::this_thread::sleep_for(std::chrono::nanoseconds(ns - now));
    }
  };
  HeadlessDriver driver(system, run.baseClock, advanceTo, out, err);
  if (run.stopSignal) driver.StopWhen(run.stopSignal);
  return driver.Run(script);
}

int RunHeadless(const HeadlessRun& run, std::istream& script, std::ostream& out,
                std::ostream& err) {
  StreamScriptReader reader(script);
  return RunHeadless(run, reader, out, err);
}

}  // namespace sidpanel
