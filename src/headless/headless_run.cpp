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

int RunHeadless(const HeadlessRun& run, ScriptReader& script, std::ostream& out,
                std::ostream& err) {
  NothingPending pump;
  System system(run.io, run.clock, pump, run.errors, run.presetDir);
  if (run.onSystem) run.onSystem(system);
  HeadlessDriver* playing = nullptr;
  std::vector<std::uint8_t> bytes;
  const auto advanceTo = [&](std::int64_t ns) {
    const std::int64_t now = run.baseClock.NowNs();
    if (ns <= now) return;
    if (run.virtualClock != nullptr) {
      run.virtualClock->AdvanceNs(ns - now);
      return;
    }
    const bool midi = run.midiPort != nullptr && playing != nullptr;
    const bool session = run.sessionFd >= 0 && run.onSessionWake;
    if (!midi && run.stopFd < 0 && !session) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(ns - now));
      return;
    }
    // Sleep until the time, or until MIDI arrives (played at once), or a session manager asks
    // something (answered at once), or until a signal asks the run to end: a signal must not
    // wait for the end of a long "wait".
    for (std::int64_t left = ns - now; left > 0; left = ns - run.baseClock.NowNs()) {
      if (run.stopSignal && run.stopSignal() != 0) return;
      // (poll skips a negative descriptor)
      pollfd fds[3] = {{midi ? run.midiPort->WakeFd() : -1, POLLIN, 0},
                       {run.stopFd, POLLIN, 0},
                       {session ? run.sessionFd : -1, POLLIN, 0}};
      const timespec wait{static_cast<time_t>(left / 1'000'000'000),
                          static_cast<long>(left % 1'000'000'000)};
      if (::ppoll(fds, 3, &wait, nullptr) <= 0) continue;
      if (midi && (fds[0].revents & POLLIN)) {
        bytes.clear();
        run.midiPort->Drain(bytes);
        playing->Midi().ReceivePortBytes(bytes);
      }
      if (session && (fds[2].revents & POLLIN)) run.onSessionWake(system);
    }
  };
  HeadlessDriver driver(system, run.baseClock, advanceTo, out, err);
  if (run.stopSignal) driver.StopWhen(run.stopSignal);
  driver.Midi().Apply(run.midi);
  playing = &driver;
  if (run.sessionFd >= 0 && run.onSessionWake) {
    script.AlsoWatch(run.sessionFd, [&] { run.onSessionWake(system); });
  }
  return driver.Run(script);
}

int RunHeadless(const HeadlessRun& run, std::istream& script, std::ostream& out,
                std::ostream& err) {
  StreamScriptReader reader(script);
  return RunHeadless(run, reader, out, err);
}

}  // namespace sidpanel
