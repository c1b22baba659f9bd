// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/scope_feed.h"

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <stdexcept>
#include <system_error>

#include "emulation/scope_chip.h"
#include "emulation/stamped_writes.h"

namespace sidpanel {

namespace {
// The thread wakes this often and renders up to its time: a frame of the view (16.7 ms) finds
// the ring at most this far behind the delay. Each wake-up costs about as much as clocking the
// copies for a third of a millisecond, so the thread wakes twice a frame rather than eight times.
constexpr std::int64_t kWakeNs = 8'000'000;

std::int64_t ThreadCpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
}  // namespace

struct ScopeFeed::Session {
  explicit Session(std::unique_ptr<ScopeChip> made) : owned(std::move(made)), chip(*owned) {}
  std::unique_ptr<ScopeChip> owned;
  ScopeChip& chip;
  StampedWrites<kQueueCapacity, Overflow::Drop> writes;
  std::int64_t originNs = 0;  // clock time of the chip's cycle 0
  std::atomic<bool> stop{false};
  std::thread thread;
};

ScopeFeed::ScopeFeed(Clock& clock, EmulationOptions::Chip chip, EmulationOptions::Standard standard,
                     ChipMaker makeChip)
    : clock_(clock),
      chip_(chip),
      standard_(standard),
      makeChip_(std::move(makeChip)),
      clockOffsetNs_(clock.NowNs() - SteadyNowNs()) {}

ScopeFeed::~ScopeFeed() {
  Stop();
}

int ScopeFeed::SampleRate() const {
  return kOutputRateHz;
}

std::int64_t ScopeFeed::ClockHz() const {
  return ChipClockHz(standard_);
}

void ScopeFeed::OnChipEvent(const ChipEvent& event) {
  if (!session_) return;
  if (!session_->writes.Push(event, event.timeNs)) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
  }
}

std::string ScopeFeed::Start(const ChipRegisters& registers) {
  if (session_) return {};
  std::unique_ptr<Session> s;
  try {
    s = std::make_unique<Session>(makeChip_ ? makeChip_(chip_, standard_)
                                            : std::make_unique<ScopeChip>(chip_, standard_));
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  s->chip.Load(registers);
  s->originNs = clock_.NowNs();
  Session& session = *s;
  session_ = std::move(s);
  try {
    session.thread = std::thread([this, &session] { Run(session); });
  } catch (const std::system_error& e) {
    session_.reset();
    return std::string("the view's chip thread could not be started: ") + e.what();
  }
  return {};
}

void ScopeFeed::Stop() {
  if (!session_) return;
  session_->stop.store(true, std::memory_order_relaxed);
  session_->thread.join();
  session_.reset();
}

void ScopeFeed::Run(Session& s) {
  pthread_setname_np(pthread_self(), "sidpanel-view");
  const std::int64_t cpuStart = ThreadCpuNow();
  const std::int64_t cpuBefore = cpuNs_.load(std::memory_order_relaxed);
  auto wake = std::chrono::steady_clock::now();
  while (!s.stop.load(std::memory_order_relaxed)) {
    const std::int64_t nowNs = SteadyNowNs() + clockOffsetNs_;
    const std::int64_t target = s.chip.CycleAt(nowNs - kDelayNs - s.originNs);
    s.writes.ApplyDue(
        s.chip, target, ring_, [&s](std::int64_t ns) { return s.chip.CycleAt(ns - s.originNs); },
        [](std::int64_t) {});
    if (target > s.chip.Cycle()) s.chip.RunTo(target, ring_);
    cpuNs_.store(cpuBefore + ThreadCpuNow() - cpuStart, std::memory_order_relaxed);
    wake += std::chrono::nanoseconds(kWakeNs);
    const auto now = std::chrono::steady_clock::now();
    if (wake < now) wake = now;  // behind after a stall: go on from now
    std::this_thread::sleep_until(wake);
  }
}

}  // namespace sidpanel
