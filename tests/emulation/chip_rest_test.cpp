// SPDX-License-Identifier: GPL-2.0-or-later
// A chip at rest is run ahead in whole pieces instead of being read and band-limited cycle by
// cycle. That must change nothing: each case is rendered both ways, the one at rest in pieces of
// one 64-frame period as the live engine asks for them, and the samples must be the same bits.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "emulation/chip_renderer.h"

namespace sidpanel {
namespace {

struct Collect final : SampleSink {
  void Consume(const float* samples, std::size_t count) override {
    out.insert(out.end(), samples, samples + count);
  }
  std::vector<float> out;
};

struct Step {
  int ms;
  int reg;  // -1: reset asserted, -2: reset released
  int value;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  int endMs;
  bool rests;  // whether the chip may come to rest at all before the end
};

constexpr int kAssert = -1;
constexpr int kRelease = -2;

// A short note on voice 1 (attack 0, sustain full, release 0) from `on` to `off` ms.
std::vector<Step> Note(int on, int off, int control = 0x21) {
  return {{on, 5, 0x00}, {on, 6, 0xF0}, {on, 1, 0x10}, {on, 4, control}, {off, 4, control & 0xFE}};
}

std::vector<Step> Join(std::vector<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Cutoff low, resonance full, voice 1 through the low-pass: the filter rings after each note.
const std::vector<Step> kRinging = {{0, 21, 0x00}, {0, 22, 0x08}, {0, 23, 0xF1}, {0, 24, 0x1F}};

std::vector<Case> Cases() {
  return {
      {"silence from the start", {{0, 24, 0x0F}}, 600, true},
      {"a note again after the first one's release",
       Join({{{0, 24, 0x0F}}, Note(10, 60), Note(500, 550)}), 800, true},
      {"new filter settings after the filter's ringing",
       Join({kRinging, Note(10, 60), {{600, 22, 0x40}, {600, 24, 0x4F}}}), 900, true},
      {"volume up after ringing it hid",
       Join({kRinging, Note(10, 60), {{61, 24, 0x10}, {500, 24, 0x1F}}}), 800, true},
      {"a write during rest, then a note with it",
       {{0, 24, 0x0F},
        {400, 8, 0x22},
        {400, 10, 0x00},
        {400, 11, 0x08},
        {400, 13, 0xF0},
        {600, 11, 0x04},
        {600, 11, 0x41}},
       900,
       true},
      {"a gate during rest (noise: the noise register ran on)",
       {{0, 24, 0x0F}, {0, 15, 0x30}, {0, 20, 0xF0}, {500, 18, 0x81}},
       800,
       true},
      {"the test bit during rest",
       Join({{{0, 24, 0x0F}, {300, 4, 0x08}, {400, 4, 0x00}}, Note(500, 700, 0x11)}), 800, true},
      {"a reset during rest",
       Join({kRinging,
             Note(10, 60),
             {{400, kAssert, 0}, {402, kRelease, 0}, {403, 24, 0x0F}},
             Note(500, 600, 0x41)}),
       800, true},
      {"a change of volume and mode during rest",
       Join({{{0, 24, 0x0F}, {400, 22, 0x40}, {400, 24, 0x38}, {400, 23, 0x07}}, Note(600, 700)}),
       900, true},
      // Held full by its envelope, a pulse at the slowest pitches holds its level for a second
      // and then flips: a held output alone does not make a chip at rest.
      {"a slow pulse held by its envelope",
       {{0, 24, 0x0F}, {0, 6, 0xF0}, {0, 3, 0x08}, {0, 0, 0x08}, {0, 4, 0x41}},
       1200,
       false},
  };
}

struct Setup {
  const char* name;
  EmulationOptions::Chip chip;
  EmulationOptions::OutputStage stage;
};

class ChipAtRest : public ::testing::TestWithParam<Setup> {};

struct Render {
  std::vector<float> samples;
  std::int64_t rested = 0;
  std::int64_t misses = 0;
};

Render Play(const Setup& setup, const Case& c, bool allowRest) {
  ChipRenderer chip(setup.chip, EmulationOptions::Standard::Pal, setup.stage);
  chip.AllowRest(allowRest);
  Collect sink;
  // With rest allowed, in pieces of one 64-frame period; without, in one piece per step.
  const std::int64_t piece = allowRest ? chip.ClockHz() * 64 / 48000 : INT64_MAX / 4;
  auto runTo = [&](std::int64_t cycle) {
    while (chip.Cycle() < cycle) chip.RunTo(std::min(cycle, chip.Cycle() + piece), sink);
  };
  constexpr std::int64_t kMs = 1'000'000;
  for (const Step& step : c.steps) {
    runTo(chip.CycleAt(step.ms * kMs));
    ChipEvent event;
    if (step.reg == kAssert) {
      event.type = ChipEvent::Type::ResetAsserted;
    } else if (step.reg == kRelease) {
      event.type = ChipEvent::Type::ResetReleased;
    } else {
      event.reg = static_cast<std::uint8_t>(step.reg);
      event.value = static_cast<std::uint8_t>(step.value);
    }
    chip.Apply(event);
  }
  runTo(chip.CycleAt(c.endMs * kMs));
  chip.Drain(sink);
  return {sink.out, chip.RestedCycles(), chip.RestMisses()};
}

TEST_P(ChipAtRest, RendersTheSameSamplesAsWhenClockedCycleByCycle) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Render exact = Play(GetParam(), c, false);
    const Render rest = Play(GetParam(), c, true);
    EXPECT_EQ(exact.rested, 0);
    if (c.rests) {
      EXPECT_GT(rest.rested, 0) << "the chip never came to rest";
    } else {
      EXPECT_EQ(rest.rested, 0);
    }
    EXPECT_EQ(rest.misses, 0);
    ASSERT_EQ(rest.samples.size(), exact.samples.size());
    // Some sound at all, or the comparison would prove little.
    bool sounded = false;
    for (std::size_t n = 0; n < exact.samples.size(); ++n) {
      sounded = sounded || exact.samples[n] != exact.samples[0];
      ASSERT_EQ(std::bit_cast<std::uint32_t>(rest.samples[n]),
                std::bit_cast<std::uint32_t>(exact.samples[n]))
          << "sample " << n << " of " << exact.samples.size();
    }
    if (c.steps.size() > 1) {
      EXPECT_TRUE(sounded);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chips, ChipAtRest,
    ::testing::Values(Setup{"Mos6581Clean", EmulationOptions::Chip::Mos6581,
                            EmulationOptions::OutputStage::Clean},
                      Setup{"Mos6581Authentic", EmulationOptions::Chip::Mos6581,
                            EmulationOptions::OutputStage::Authentic},
                      Setup{"Mos8580", EmulationOptions::Chip::Mos8580,
                            EmulationOptions::OutputStage::Clean}),
    [](const ::testing::TestParamInfo<Setup>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sidpanel
