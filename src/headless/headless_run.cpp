// SPDX-License-Identifier: GPL-2.0-or-later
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
  // MIDI acts the moment it arrives: during the script's waits and while the next line is awaited.
  const auto takeMidi = [&] {
    bytes.clear();
    run.midiPort->Drain(bytes);
    if (playing != nullptr) playing->Midi().ReceivePortBytes(bytes);
    for (const Message& notice : run.midiPort->TakeNotices()) run.errors.Report(notice);
  };
  const bool midi = run.midiPort != nullptr;
  const bool watching = midi || run.stopFd >= 0 || !run.watches.empty();
  // What is watched while a real-time wait sleeps: a signal asking the run to end (a signal must
  // not wait for the end of a long "wait"), MIDI (played at once) and news (said at once).
  std::vector<pollfd> fds = {{run.stopFd, POLLIN, 0},
                             {midi ? run.midiPort->WakeFd() : -1, POLLIN, 0}};
  for (const HeadlessRun::Watch& w : run.watches) fds.push_back({w.fd, POLLIN, 0});
  // Sleeps until the time or until MIDI or news arrive (true: the time came, or a signal).
  const auto sleepUntil = [&](std::int64_t ns) {
    std::int64_t left = ns - run.baseClock.NowNs();
    if (left > 0 && !watching) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(left));
      return true;
    }
    for (; left > 0; left = ns - run.baseClock.NowNs()) {
      if (run.stopSignal && run.stopSignal() != 0) return true;
      for (pollfd& p : fds) p.revents = 0;
      const timespec wait{static_cast<time_t>(left / 1'000'000'000),
                          static_cast<long>(left % 1'000'000'000)};
      if (::ppoll(fds.data(), fds.size(), &wait, nullptr) <= 0) continue;
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents & POLLIN) return false;
      }
    }
    return true;
  };
  // Handles what the last sleep woke for.
  const auto takeArrived = [&] {
    if (midi && (fds[1].revents & POLLIN)) takeMidi();
    for (std::size_t i = 0; i < run.watches.size(); ++i) {
      if (fds[2 + i].revents & POLLIN) run.watches[i].onReadable();
    }
    for (pollfd& p : fds) p.revents = 0;
  };
  const auto advanceTo = [&](std::int64_t ns) {
    const std::int64_t now = run.baseClock.NowNs();
    if (ns <= now) return;
    if (run.virtualClock != nullptr) {
      run.virtualClock->AdvanceNs(ns - now);
      return;
    }
    while (!sleepUntil(ns)) takeArrived();
  };
  HeadlessDriver driver(system, run.baseClock, advanceTo, out, err);
  if (run.stopSignal) driver.StopWhen(run.stopSignal);
  if (run.virtualClock == nullptr) driver.SleepThroughQuietTicks(sleepUntil, takeArrived);
  driver.Midi().Apply(run.midi);
  playing = &driver;
  if (run.midiPort != nullptr) script.AlsoWatch(run.midiPort->WakeFd(), takeMidi);
  for (const HeadlessRun::Watch& w : run.watches) script.AlsoWatch(w.fd, w.onReadable);
  return driver.Run(script);
}

int RunHeadless(const HeadlessRun& run, std::istream& script, std::ostream& out,
                std::ostream& err) {
  StreamScriptReader reader(script);
  return RunHeadless(run, reader, out, err);
}

}  // namespace sidpanel
