// SPDX-License-Identifier: GPL-2.0-or-later
// The LFO's rhythm when the window's thread runs late: each tick's writes carry the tick's place
// on the timer's grid, and the live engine plays them at that place plus its latency. However
// late (below the latency) and however unevenly the handler runs, every note starts on the grid.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "chiplink/board_bus.h"
#include "chiplink/write_stamp.h"
#include "emulation/emulated_port.h"
#include "emulation/live_engine.h"
#include "signal_analysis.h"

namespace sidpanel {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kTickNs = 5 * kMs;
constexpr std::int64_t kLatencyNs = 12 * kMs;
constexpr std::size_t kFrames = 128;
constexpr int kTicksPerPulse = 13;

struct ToEngine final : ChipEventSink {
  ToEngine(LiveEngine& e, Clock& c) : engine(e), clock(c) {}
  void OnChipEvent(const ChipEvent& event) override { engine.Push(event, clock.NowNs()); }
  LiveEngine& engine;
  Clock& clock;
};

// Plays LFO-gated notes through the board bus; each tick is handled `late` after it was due, plus
// up to `jitter` more. With `stamped`, the handler opens the tick's write stamp as the window does.
std::vector<float> Play(std::int64_t late, std::int64_t jitter, bool stamped,
                        std::vector<std::int64_t>& due) {
  VirtualClock clock;
  // Held, so that where a note must start is known in advance.
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, kLatencyNs,
                    LiveEngine::Latency::Held);
  ToEngine sink(engine, clock);
  EmulatedPort port(clock, sink);
  BoardBus bus(port, clock);
  bus.UseBase(EmulatedPort::kBase);
  std::mt19937 random(65);
  std::uniform_int_distribution<std::int64_t> extra(0, jitter);

  std::vector<float> out;
  std::vector<float> buffer(kFrames * 2);
  long callbacks = 0;
  const auto callbackAt = [&] {
    return std::llround(static_cast<double>(callbacks) * kFrames * 1e9 / 48000);
  };
  // Runs the sound card's callbacks up to clock time `until`.
  const auto soundTo = [&](std::int64_t until) {
    while (callbackAt() <= until) {
      if (callbackAt() > clock.NowNs()) clock.AdvanceNs(callbackAt() - clock.NowNs());
      engine.Fill(buffer.data(), kFrames, 2, callbackAt());
      for (std::size_t i = 0; i < kFrames; ++i) out.push_back(buffer[2 * i]);
      ++callbacks;
    }
  };
  const auto write = [&](int reg, int value) {
    bus.WriteChipRegister(static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value));
  };
  // An envelope-only voice (pulse width 0): each gate opening is a sharp ramp.
  for (const auto& [reg, value] :
       {std::pair{2, 0}, {3, 0}, {5, 0}, {6, 0xF0}, {24, 0x0F}, {4, 0x40}})
    write(reg, value);
  const std::int64_t start = 200 * kMs;
  for (int tick = 1; tick <= 12 * kTicksPerPulse; ++tick) {
    const std::int64_t dueNs = start + tick * kTickNs;
    const std::int64_t handledNs = dueNs + late + extra(random);
    soundTo(handledNs);
    clock.AdvanceNs(handledNs - clock.NowNs());
    const int phase = tick % kTicksPerPulse;
    if (phase != 0 && phase != 6) continue;
    if (phase == 0) due.push_back(dueNs);
    std::optional<WriteStamp> stamp;
    if (stamped) stamp.emplace(WriteStamp::ClockTime{dueNs});
    write(4, phase == 0 ? 0x41 : 0x40);
  }
  soundTo(clock.NowNs() + 100 * kMs);
  EXPECT_EQ(engine.Late(), 0u);
  return out;
}

std::vector<double> NoteOnsets(const std::vector<float>& x, std::int64_t firstDue) {
  const std::size_t first = static_cast<std::size_t>((firstDue + kLatencyNs) * 48 / kMs);
  float step = 0;
  for (std::size_t i = first; i < first + 600; ++i) {
    if (std::fabs(x[i] - x[first - 48]) > std::fabs(step)) step = x[i] - x[first - 48];
  }
  EXPECT_GT(std::fabs(step), 0.02f);
  std::vector<double> onsets = testing::Onsets(x, 20, step / 10, 480);
  std::erase_if(onsets, [&](double at) { return at < static_cast<double>(first) - 240; });
  return onsets;
}

TEST(TickStamps, NotesStartOnTheGridWithinOneSampleWhileTheHandlerRunsLate) {
  std::vector<std::int64_t> due;
  // 4 ms late, give or take 3 ms more: well below the 12 ms latency.
  const std::vector<float> x = Play(4 * kMs, 3 * kMs, true, due);
  const std::vector<double> onsets = NoteOnsets(x, due[0]);
  ASSERT_EQ(onsets.size(), due.size());
  const double lag = onsets[0] - static_cast<double>(due[0] + kLatencyNs) * 48 / kMs;
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    const double expected = static_cast<double>(due[i] + kLatencyNs) * 48 / kMs + lag;
    EXPECT_NEAR(onsets[i], expected, 1.0) << "note " << i;
  }
}

TEST(TickStamps, WithoutTheStampTheHandlersLatenessReachesTheRhythm) {
  // The same run with each write stamped when the handler gets round to it: the notes wander.
  std::vector<std::int64_t> due;
  const std::vector<float> x = Play(4 * kMs, 3 * kMs, false, due);
  const std::vector<double> onsets = NoteOnsets(x, due[0]);
  ASSERT_EQ(onsets.size(), due.size());
  double worst = 0;
  for (std::size_t i = 1; i < onsets.size(); ++i) {
    const double spacing = onsets[i] - onsets[i - 1];
    worst = std::max(worst, std::fabs(spacing - 65 * 48));
  }
  EXPECT_GT(worst, 10.0);
}

}  // namespace
}  // namespace sidpanel
