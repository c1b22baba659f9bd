#include "headless/headless_run.h"

#include <poll.h>

#include <chrono>
#include <thread>
#include <vector>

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
  HeadlessDriver* playing = nullptr;
  std::vector<std::uint8_t> bytes;
  const auto advanceTo = [&](std::int64_t ns) {
    const std::int64_t now = run.baseClock.NowNs();
    if (ns <= now) return;
    if (run.virtualClock != nullptr) {
      run.virtualClock->AdvanceNs(ns - now);
    } else if (run.midiPort == nullptr || playing == nullptr) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(ns - now));
    } else {
      // Real time with a MIDI port: sleep until the time, or until MIDI arrives, and play it then.
      for (std::int64_t left = ns - now; left > 0; left = ns - run.baseClock.NowNs()) {
        pollfd fd{run.midiPort->WakeFd(), POLLIN, 0};
        const timespec wait{static_cast<time_t>(left / 1'000'000'000),
                            static_cast<long>(left % 1'000'000'000)};
        if (::ppoll(&fd, 1, &wait, nullptr) > 0) {
          bytes.clear();
          run.midiPort->Drain(bytes);
          playing->Midi().ReceivePortBytes(bytes);
        }
      }
    }
  };
  HeadlessDriver driver(system, run.baseClock, advanceTo, out, err);
  driver.Midi().Apply(run.midi);
  playing = &driver;
  return driver.Run(script);
}

}  // namespace sidpanel
