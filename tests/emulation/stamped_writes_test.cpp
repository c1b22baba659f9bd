// SPDX-License-Identifier: GPL-2.0-or-later
// The road of stamped writes to a chip on another thread, with the consumer stepped by hand
// between the producer's moves, and the chip's reset line as the renderer keeps it.

#include "emulation/stamped_writes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "emulation/chip_renderer.h"
#include "signal_analysis.h"

namespace sidpanel {
namespace {

constexpr std::int64_t kMs = 1'000'000;

// The real queue, with a moment just before each push at which the test runs the consumer: as if
// the chip's thread looked at the queue right then.
template <std::size_t Capacity>
class SteppedQueue {
 public:
  static inline std::function<void()> beforePush;

  bool TryPush(const StampedWrite& item) {
    if (beforePush) beforePush();
    return queue_.TryPush(item);
  }
  const StampedWrite* Front() { return queue_.Front(); }
  void Pop() { queue_.Pop(); }

 private:
  SpscQueue<StampedWrite, Capacity> queue_;
};

// A chip that notes what it was given and when: one cycle a nanosecond.
struct NotingChip {
  struct Applied {
    std::int64_t cycle;
    ChipEvent event;
  };
  std::int64_t Cycle() const { return cycle; }
  void RunTo(std::int64_t to, int&) { cycle = to; }
  void Apply(const ChipEvent& e) {
    applied.push_back({cycle, e});
    if (e.type != ChipEvent::Type::Write) inReset = e.type == ChipEvent::Type::ResetAsserted;
  }
  bool InReset() const { return inReset; }
  // The cycle at which `reg` first took `value`, or -1.
  std::int64_t FirstAt(int reg, std::uint8_t value) const {
    for (const Applied& a : applied) {
      if (a.event.type == ChipEvent::Type::Write && a.event.reg == reg && a.event.value == value)
        return a.cycle;
    }
    return -1;
  }

  std::int64_t cycle = 0;
  bool inReset = false;
  std::vector<Applied> applied;
};

ChipEvent Write(int reg, std::uint8_t value, std::int64_t timeNs = 0) {
  ChipEvent e;
  e.reg = static_cast<std::uint8_t>(reg);
  e.value = value;
  e.timeNs = timeNs;
  return e;
}

using Stepped = StampedWrites<4, Overflow::Resend, SteppedQueue<4>>;

struct Road {
  Stepped writes;
  NotingChip chip;
  int sink = 0;
  std::uint64_t applied = 0;
  void Consume(std::int64_t upTo) {
    writes.ApplyDue(
        chip, upTo, sink, [](std::int64_t ns) { return ns; }, [this](std::int64_t) { ++applied; });
  }
};

TEST(StampedWrites, AWriteBeingPushedWhileTheChipIsOutOfStepWaitsForItsTime) {
  Road road;
  // Four writes fill the queue; the fifth is refused, so the chip is out of step.
  for (int reg = 0; reg < 5; ++reg) road.writes.Push(Write(reg, 0x10), 0);
  ASSERT_TRUE(road.writes.OutOfStep());
  // The next write is due at cycle 1000. The consumer looks just before it is queued, takes in
  // the four, and finds the queue empty with the chip out of step.
  SteppedQueue<4>::beforePush = [&road] { road.Consume(road.chip.cycle); };
  EXPECT_TRUE(road.writes.Push(Write(7, 0x55), 1000));
  SteppedQueue<4>::beforePush = nullptr;
  EXPECT_EQ(road.chip.FirstAt(7, 0x55), -1) << "the write reached the chip ahead of its time";
  EXPECT_EQ(road.applied, 4u);

  road.Consume(999);
  EXPECT_EQ(road.chip.FirstAt(7, 0x55), -1);
  // At its time it is applied, and then the full state, with the write refused before, follows.
  road.Consume(1000);
  EXPECT_EQ(road.chip.FirstAt(7, 0x55), 1000);
  EXPECT_EQ(road.chip.FirstAt(4, 0x10), 1000);
  EXPECT_FALSE(road.writes.OutOfStep());
  EXPECT_EQ(road.writes.Resends(), 1u);
  EXPECT_EQ(road.writes.Dropped(), 1u);
}

TEST(StampedWrites, TheFullStateKeepsAResetThatWasRefused) {
  Road road;
  for (int reg = 0; reg < 4; ++reg) road.writes.Push(Write(reg, 0x20), 0);
  ChipEvent reset;
  reset.type = ChipEvent::Type::ResetAsserted;
  EXPECT_FALSE(road.writes.Push(reset, 0));
  EXPECT_FALSE(road.writes.Push(Write(1, 0x33), 0));  // ignored by a chip held in reset
  road.Consume(0);
  ASSERT_TRUE(road.chip.InReset());
  EXPECT_EQ(road.chip.applied.back().event.type, ChipEvent::Type::ResetAsserted);
  EXPECT_EQ(road.chip.FirstAt(1, 0x33), -1);

  ChipEvent release;
  release.type = ChipEvent::Type::ResetReleased;
  road.writes.Push(release, 0);
  road.Consume(0);
  EXPECT_FALSE(road.chip.InReset());
  EXPECT_EQ(road.writes.Resends(), 1u);
}

struct KeptSamples final : SampleSink {
  void Consume(const float* s, std::size_t n) override { samples.insert(samples.end(), s, s + n); }
  std::vector<float> samples;
};

void LoudSawtooth(ChipRenderer& chip) {
  for (const ChipEvent& e : {Write(24, 0x0F), Write(0, 0x45), Write(1, 0x1D), Write(5, 0x00),
                             Write(6, 0xF0), Write(4, 0x21)})
    chip.Apply(e);
}

TEST(ChipRenderer, WritesWhileTheResetIsHeldNeverReachTheChip) {
  ChipRenderer chip(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal);
  KeptSamples out;
  ChipEvent reset;
  reset.type = ChipEvent::Type::ResetAsserted;
  chip.Apply(reset);
  LoudSawtooth(chip);
  EXPECT_EQ(chip.Written(24), 0);
  EXPECT_EQ(chip.Written(4), 0);
  reset.type = ChipEvent::Type::ResetReleased;
  chip.Apply(reset);
  chip.RunTo(chip.CycleAt(200 * kMs), out);
  const std::size_t released = out.samples.size();
  // The same writes after the release sound: silence above was the reset's doing.
  LoudSawtooth(chip);
  chip.RunTo(chip.CycleAt(400 * kMs), out);
  const double held = testing::AcRms(out.samples, released / 2, released);
  const double playing = testing::AcRms(out.samples, released + released / 2, out.samples.size());
  ASSERT_GT(playing, 0.02);
  EXPECT_LT(held, playing * 1e-3) << "held " << held << ", playing " << playing;
}

}  // namespace
}  // namespace sidpanel
