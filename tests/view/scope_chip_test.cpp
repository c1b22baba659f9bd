// SPDX-License-Identifier: GPL-2.0-or-later
// The view's chip on rendered tones: each voice's copy holds that voice alone, the scope stands
// still on a rendered tone, and the envelope levels follow a note through attack, decay, sustain
// and release.

#include "emulation/scope_chip.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "app/system.h"
#include "base/clock.h"
#include "emulation/emulated_board.h"
#include "emulation/scope_feed.h"
#include "fakes.h"
#include "signal_analysis.h"
#include "view/port_tap.h"
#include "view/scope_trigger.h"

namespace sidpanel {
namespace {

using Chip = EmulationOptions::Chip;
using Standard = EmulationOptions::Standard;

void Write(ScopeChip& chip, int reg, int value) {
  ChipEvent e;
  e.reg = static_cast<std::uint8_t>(reg);
  e.value = static_cast<std::uint8_t>(value);
  chip.Apply(e);
}

// Voice v (0..2) at `freq` with waveform `wave` (control bits without the gate), full sustain.
void Voice(ScopeChip& chip, int v, int freq, int wave, bool gate = true) {
  Write(chip, 7 * v + 0, freq & 255);
  Write(chip, 7 * v + 1, freq >> 8);
  Write(chip, 7 * v + 2, 0x00);
  Write(chip, 7 * v + 3, 0x08);
  Write(chip, 7 * v + 5, 0x00);
  Write(chip, 7 * v + 6, 0xF0);
  Write(chip, 7 * v + 4, wave | (gate ? 1 : 0));
}

// The chip's output stage passes a volume change as a step that its high-pass lets settle over a
// few hundred milliseconds: measurements start after it.
constexpr std::int64_t kSettleMs = 600;

std::vector<ScopeFrame> Render(ScopeChip& chip, ScopeRing& ring, std::int64_t ms) {
  chip.RunTo(chip.Cycle() + chip.CycleAt(ms * 1'000'000), ring);
  std::vector<ScopeFrame> frames(static_cast<std::size_t>(ms * 48));
  frames.resize(ring.ReadNewest(frames.data(), frames.size()));
  return frames;
}

double Rms(const std::vector<ScopeFrame>& frames, int channel) {
  double sum = 0, sq = 0;
  for (const auto& f : frames) {
    const double v = channel < 0 ? f.mix : f.voice[static_cast<std::size_t>(channel)];
    sum += v;
    sq += v * v;
  }
  const double n = static_cast<double>(frames.size());
  return std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)));
}

TEST(ScopeChipTest, EachVoiceCopyHoldsThatVoiceAlone) {
  for (int solo = 0; solo < 3; ++solo) {
    SCOPED_TRACE(solo);
    ScopeChip chip(Chip::Mos6581, Standard::Pal);
    ScopeRing ring;
    Write(chip, 24, 0x0F);
    Voice(chip, solo, 7493, 0x20);  // a sawtooth at 440 Hz on this voice only
    Render(chip, ring, kSettleMs);
    const auto frames = Render(chip, ring, 100);
    ASSERT_EQ(frames.size(), 4800u);
    for (int v = 0; v < 3; ++v) {
      if (v == solo) {
        EXPECT_GT(Rms(frames, v), 0.05);
      } else {
        EXPECT_LT(Rms(frames, v), 0.002) << v;
      }
    }
    EXPECT_NEAR(Rms(frames, -1), Rms(frames, solo), 0.1 * Rms(frames, solo));
  }
}

TEST(ScopeChipTest, AVoiceAloneKeepsItsSyncPartnerAndFilterRouting) {
  // Voice 2 synced to voice 1 and routed through the low-pass: its copy must sound like the whole
  // chip with voices 1 and 3 silent (waveform off, still oscillating).
  ScopeChip chip(Chip::Mos6581, Standard::Pal);
  ScopeRing ring;
  Write(chip, 21, 0x00);
  Write(chip, 22, 0x30);
  Write(chip, 23, 0xF2);
  Write(chip, 24, 0x1F);
  Voice(chip, 0, 3000, 0x00);
  Voice(chip, 1, 7493, 0x22);  // sawtooth, sync
  Voice(chip, 2, 5000, 0x00);
  Render(chip, ring, kSettleMs);
  const auto frames = Render(chip, ring, 100);
  double diff = 0, level = 0, meanMix = 0, meanSolo = 0;
  for (const auto& f : frames) {
    meanMix += f.mix;
    meanSolo += f.voice[1];
  }
  meanMix /= frames.size();
  meanSolo /= frames.size();
  for (const auto& f : frames) {
    diff = std::max(diff, std::fabs((f.mix - meanMix) - (f.voice[1] - meanSolo)));
    level = std::max(level, std::fabs(f.mix - meanMix));
  }
  EXPECT_GT(level, 0.02);
  EXPECT_LT(diff, 0.02 * level);
}

TEST(ScopeChipTest, TheScopeStandsStillOnARenderedTone) {
  ScopeChip chip(Chip::Mos6581, Standard::Pal);
  ScopeRing ring;
  Write(chip, 24, 0x0F);
  Voice(chip, 0, 4000, 0x20);  // sawtooth near 235 Hz
  Voice(chip, 1, 2700, 0x40);  // pulse near 159 Hz
  Render(chip, ring, kSettleMs);
  for (int v = 0; v < 2; ++v) {
    SCOPED_TRACE(v);
    std::vector<float> first;
    // Frames taken at times that fall at every phase of the tone.
    for (int frame = 0; frame < 8; ++frame) {
      Render(chip, ring, 17);
      std::vector<ScopeFrame> frames(4096);
      frames.resize(ring.ReadNewest(frames.data(), frames.size()));
      std::vector<float> voice;
      for (const auto& f : frames) voice.push_back(f.voice[static_cast<std::size_t>(v)]);
      const ScopeStart start = FindScopeStart(voice, 960);
      ASSERT_TRUE(start.triggered);
      std::vector<float> shown(480);
      TakeScopeFrame(voice, start, 960, shown);
      if (first.empty()) {
        first = shown;
        continue;
      }
      float swing = 0;
      std::size_t off = 0;
      for (std::size_t k = 0; k < shown.size(); ++k) swing = std::max(swing, std::fabs(first[k]));
      for (std::size_t k = 0; k < shown.size(); ++k) {
        if (std::fabs(shown[k] - first[k]) > 0.05f * swing) ++off;
      }
      EXPECT_LE(off, 12u) << "frame " << frame;  // only at the edges, within a sample
    }
  }
}

TEST(ScopeChipTest, EnvelopeLevelsFollowAttackDecaySustainAndRelease) {
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    ScopeChip chip(Chip::Mos6581, Standard::Pal);
    ScopeRing ring;
    Write(chip, 24, 0x0F);
    Write(chip, 7 * v + 1, 0x10);
    Write(chip, 7 * v + 5, 0x49);  // attack 38 ms, decay 750 ms
    Write(chip, 7 * v + 6, 0x88);  // sustain 8 (level 136), release 300 ms
    Write(chip, 7 * v + 4, 0x21);
    std::vector<int> levels;  // every 5 ms
    for (int t = 0; t < 400; ++t) {
      if (t == 250) Write(chip, 7 * v + 4, 0x20);  // gate off at 1.25 s
      chip.RunTo(chip.Cycle() + chip.CycleAt(5'000'000), ring);
      levels.push_back(chip.Envelopes()[static_cast<std::size_t>(v)]);
      EXPECT_EQ(ring.Envelopes(), chip.Envelopes());
      for (int other = 0; other < 3; ++other) {
        if (other != v) {
          ASSERT_EQ(chip.Envelopes()[static_cast<std::size_t>(other)], 0);
        }
      }
    }
    // Attack: rising, 255 within 40 ms.
    EXPECT_GT(levels[2], levels[0]);
    EXPECT_GE(*std::max_element(levels.begin(), levels.begin() + 9), 250);
    // Decay: falling from there, still above the sustain level at 100 ms...
    EXPECT_GT(levels[20], 136);
    EXPECT_LT(levels[20], 250);
    // ...sustain: at the level for the rest of the held note.
    for (int t = 200; t < 250; ++t) EXPECT_EQ(levels[static_cast<std::size_t>(t)], 136) << t;
    // Release: falling after the gate closes, at zero well within a second.
    EXPECT_LT(levels[260], 136);
    EXPECT_GT(levels[255], 0);
    EXPECT_EQ(levels.back(), 0);
  }
}

// A copy at rest is left unread and its held value used: each case is rendered both ways, in
// pieces of 2 ms as the view's thread asks for them, and every frame and envelope level must be
// the same bits.
struct RestStep {
  int ms;
  int reg;  // -1: reset asserted, -2: reset released
  int value;
};
struct RestCase {
  const char* name;
  std::vector<RestStep> steps;
  int endMs;
  std::array<bool, 4> rests;  // which copies (whole chip, voice 1, 2, 3) must come to rest
};

std::vector<RestStep> RestNote(int voice, int on, int off, int control = 0x21) {
  const int b = 7 * voice;
  return {{on, b + 5, 0x00},
          {on, b + 6, 0xF0},
          {on, b + 1, 0x10},
          {on, b + 4, control},
          {off, b + 4, control & 0xFE}};
}

std::vector<RestStep> RestJoin(std::vector<std::vector<RestStep>> parts) {
  std::vector<RestStep> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<RestCase> RestCases() {
  // Cutoff low, resonance full, voice 1 through the low-pass: the filter rings after each note.
  const std::vector<RestStep> ringing = {
      {0, 21, 0x00}, {0, 22, 0x08}, {0, 23, 0xF1}, {0, 24, 0x1F}};
  constexpr bool y = true, n = false;
  return {
      {"silence from the start", {{0, 24, 0x0F}}, 400, {y, y, y, y}},
      {"a note, its release, another note",
       RestJoin({{{0, 24, 0x0F}}, RestNote(0, 10, 60), RestNote(0, 400, 450)}),
       700,
       {y, y, y, y}},
      {"new filter settings after the ringing",
       RestJoin({ringing, RestNote(0, 10, 60), {{500, 22, 0x40}, {500, 24, 0x4F}}}),
       800,
       {y, y, y, y}},
      {"volume up after ringing it hid",
       RestJoin({ringing, RestNote(0, 10, 60), {{61, 24, 0x10}, {400, 24, 0x1F}}}),
       700,
       {y, y, y, y}},
      {"a quiet voice's pitch, waveform and test bit change, then it sounds",
       {{0, 24, 0x0F},
        {300, 14, 0x22},
        {300, 15, 0x08},
        {300, 20, 0xF0},
        {350, 18, 0x08},
        {360, 18, 0x40},
        {500, 15, 0x04},
        {500, 18, 0x41}},
       700,
       {y, y, y, y}},
      {"the same settings written again while resting (a step's full flush)",
       RestJoin({{{0, 24, 0x0F}, {0, 23, 0x00}},
                 RestNote(1, 10, 40),
                 {{300, 24, 0x0F}, {300, 23, 0x00}, {300, 21, 0x00}, {300, 22, 0x00}}}),
       500,
       {y, y, y, y}},
      {"a quiet voice synchronising a sounding one",
       {{0, 24, 0x0F}, {0, 1, 0x07}, {0, 8, 0x20}, {0, 13, 0xF0}, {0, 11, 0x23}, {300, 1, 0x0B}},
       600,
       {n, y, n, y}},
      {"a reset while resting",
       RestJoin({ringing,
                 RestNote(0, 10, 60),
                 {{300, -1, 0}, {302, -2, 0}, {303, 24, 0x0F}},
                 RestNote(2, 450, 550, 0x41)}),
       700,
       {y, y, y, y}},
      // Held full by its envelope, a pulse at the slowest pitch holds its level for a second and
      // then flips: a held output alone does not make a copy at rest.
      {"a slow pulse held by its envelope",
       {{0, 24, 0x0F}, {0, 6, 0xF0}, {0, 3, 0x08}, {0, 0, 0x08}, {0, 4, 0x41}},
       1200,
       {n, n, y, y}},
  };
}

struct RestRender {
  std::vector<ScopeFrame> frames;
  std::vector<std::array<std::uint8_t, 3>> envelopes;
  std::int64_t rested = 0, misses = 0;
};

RestRender PlayRest(Chip model, const RestCase& c, bool allowRest, std::array<bool, 4>* rested) {
  ScopeChip chip(model, Standard::Pal);
  chip.AllowRest(allowRest);
  ScopeRing ring;
  RestRender out;
  // The frames depend on where the pieces end (a look falls there): both renders take the same.
  const std::int64_t piece = chip.CycleAt(2'000'000);
  std::uint64_t seen = 0;
  auto runTo = [&](std::int64_t cycle) {
    while (chip.Cycle() < cycle) {
      chip.RunTo(std::min(cycle, chip.Cycle() + piece), ring);
      std::vector<ScopeFrame> fresh(ring.Written() - seen);
      fresh.resize(ring.ReadNewest(fresh.data(), fresh.size()));
      seen = ring.Written();
      out.frames.insert(out.frames.end(), fresh.begin(), fresh.end());
      out.envelopes.push_back(ring.Envelopes());
    }
  };
  for (const RestStep& step : c.steps) {
    runTo(chip.CycleAt(step.ms * 1'000'000LL));
    ChipEvent e;
    if (step.reg == -1) {
      e.type = ChipEvent::Type::ResetAsserted;
    } else if (step.reg == -2) {
      e.type = ChipEvent::Type::ResetReleased;
    } else {
      e.reg = static_cast<std::uint8_t>(step.reg);
      e.value = static_cast<std::uint8_t>(step.value);
    }
    chip.Apply(e);
  }
  runTo(chip.CycleAt(c.endMs * 1'000'000LL));
  out.rested = chip.RestedCycles();
  out.misses = chip.RestMisses();
  if (rested) *rested = chip.CopiesThatRested();
  return out;
}

TEST(ScopeChipTest, ACopyAtRestMakesTheSameFramesAsOneReadEveryFewCycles) {
  for (const Chip model : {Chip::Mos6581, Chip::Mos8580}) {
    SCOPED_TRACE(model == Chip::Mos6581 ? "6581" : "8580");
    for (const RestCase& c : RestCases()) {
      SCOPED_TRACE(c.name);
      const RestRender exact = PlayRest(model, c, false, nullptr);
      std::array<bool, 4> rested{};
      const RestRender rest = PlayRest(model, c, true, &rested);
      EXPECT_EQ(exact.rested, 0);
      EXPECT_EQ(rest.misses, 0);
      for (int copy = 0; copy < 4; ++copy) {
        EXPECT_EQ(rested[static_cast<std::size_t>(copy)], c.rests[static_cast<std::size_t>(copy)])
            << "copy " << copy;
      }
      ASSERT_EQ(rest.frames.size(), exact.frames.size());
      bool sounded = false;
      for (std::size_t i = 0; i < exact.frames.size(); ++i) {
        const ScopeFrame& a = rest.frames[i];
        const ScopeFrame& b = exact.frames[i];
        sounded = sounded || b.mix != exact.frames[0].mix;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(a.mix), std::bit_cast<std::uint32_t>(b.mix))
            << "frame " << i;
        for (std::size_t v = 0; v < 3; ++v) {
          ASSERT_EQ(std::bit_cast<std::uint32_t>(a.voice[v]),
                    std::bit_cast<std::uint32_t>(b.voice[v]))
              << "frame " << i << ", voice " << v + 1;
        }
      }
      if (c.steps.size() > 1) {
        EXPECT_TRUE(sounded);
      }
      // The envelope levels are read at the end of each piece; the last ones must agree.
      EXPECT_EQ(rest.envelopes.back(), exact.envelopes.back());
    }
  }
}

TEST(ScopeFeedTest, RendersQueuedWritesInRealTime) {
  SteadyClock clock;
  ScopeFeed feed(clock, Chip::Mos6581, Standard::Pal);
  ChipRegisters start{};
  start[24] = 0x0F;
  start[1] = 0x20;
  start[6] = 0xF0;
  start[4] = 0x21;  // a sawtooth already playing when the view opens
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(feed.Start(start), "");
  ChipEvent e;
  e.reg = 8;
  e.value = 0x10;
  e.timeNs = clock.NowNs();
  feed.OnChipEvent(e);
  e.reg = 13, e.value = 0xF0, e.timeNs = clock.NowNs();
  feed.OnChipEvent(e);
  e.reg = 10, e.value = 0x08, e.timeNs = clock.NowNs();
  feed.OnChipEvent(e);
  e.reg = 11, e.value = 0x41, e.timeNs = clock.NowNs();
  feed.OnChipEvent(e);
  // The render thread keeps up with the clock however long a loaded machine keeps it waiting (the
  // deadline only guards against a hang)...
  const auto deadline = started + std::chrono::seconds(30);
  while (feed.Ring().Written() < 48u * 120 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  feed.Stop();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  EXPECT_FALSE(feed.Running());
  const std::uint64_t written = feed.Ring().Written();
  EXPECT_GE(written, 48u * 120);
  // ...and never runs ahead of it: at most the time from start to stop less the delay, at 48 kHz
  // (a millisecond to spare for the rounding to whole samples).
  const double delayMs = static_cast<double>(ScopeFeed::kDelayNs) / 1e6;
  EXPECT_LE(static_cast<double>(written), 48 * (ms - delayMs + 1)) << ms << " ms";
  std::vector<ScopeFrame> frames(2400);
  frames.resize(feed.Ring().ReadNewest(frames.data(), frames.size()));
  EXPECT_GT(Rms(frames, 0), 0.05);
  EXPECT_GT(Rms(frames, 1), 0.05);  // the queued pulse reached its copy
  EXPECT_LT(Rms(frames, 2), 0.002);
  EXPECT_EQ(feed.Ring().Envelopes()[0], 255);
  EXPECT_EQ(feed.Dropped(), 0u);
  EXPECT_GT(feed.ThreadCpuNs(), 0);
  // Stopped, events are not queued; a new start begins afresh.
  feed.OnChipEvent(e);
  EXPECT_EQ(feed.Start(ChipRegisters{}), "");
  feed.Stop();
}

TEST(ScopeFeedTest, AChipThatCannotBeMadeIsReportedAndALaterStartTriesAgain) {
  SteadyClock clock;
  int made = 0;
  ScopeFeed feed(clock, Chip::Mos6581, Standard::Pal, [&made](Chip chip, Standard standard) {
    if (++made == 1) throw std::runtime_error("the view's chip emulation could not be created: no");
    return std::make_unique<ScopeChip>(chip, standard);
  });
  EXPECT_EQ(feed.Start(ChipRegisters{}), "the view's chip emulation could not be created: no");
  EXPECT_FALSE(feed.Running());
  ChipEvent e;
  e.reg = 24, e.value = 0x0F, e.timeNs = clock.NowNs();
  feed.OnChipEvent(e);  // ignored while not running, as when stopped
  EXPECT_EQ(feed.Start(ChipRegisters{}), "");
  EXPECT_TRUE(feed.Running());
  feed.Stop();
  EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace sidpanel

namespace sidpanel {
namespace {

// The monitor: a real board's traffic, on a port at another base, copied by the tap into an
// emulated board of its own, which sounds what the real chip was sent.
TEST(MonitorTest, ARealPortsBoardTrafficSoundsOnTheMonitorBoard) {
  const auto dir = testing::FreshTestDir("view_monitor");
  for (int n = 1; n <= 9; ++n) {
    std::ofstream out(dir / (std::to_string(n) + ".6581"), std::ios::binary);
    for (int r = 0; r < 32; ++r) out << 0 << "\r\n";
  }
  {
    std::ofstream out(dir / "Default.SQF", std::ios::binary);
    for (int r = 0; r < 1024; ++r) out << 0 << "\r\n";
  }
  testing::BusLog log;
  testing::RecordingPort real(log, {0x278});  // a board at 0x278, as no emulated port sits
  VirtualClock clock;
  EmulationOptions eo;
  eo.liveAudio = false;
  eo.wavPath = (dir / "monitor.wav").string();
  testing::CollectingErrors errors;
  EmulatedBoard monitor(clock, eo, errors);
  PortTap tap(real, clock);
  tap.AddBoardCopy(monitor.Port());
  testing::QueuedPump pump;
  System system(tap, clock, pump, errors, dir);
  tap.FollowBase([&] { return system.bus().BasePort(); });
  system.Startup();
  ASSERT_EQ(system.bus().BasePort(), 0x278);
  Image r = system.image().RegisterImage();
  r[1] = 0x1D, r[6] = 0xF0, r[24] = 0x0F, r[4] = 0x21;  // a sawtooth near 440 Hz
  system.image().SetSound(r);
  system.image().FlushImage(ChipImage::Flush::ChangedOnly);
  clock.AdvanceNs(500'000'000);
  ASSERT_TRUE(monitor.Finish(clock.NowNs()));
  EXPECT_TRUE(errors.messages.empty());
  const std::vector<float> wav = testing::ReadWav(eo.wavPath);
  ASSERT_GT(wav.size(), 48000u / 4);
  const std::size_t end = wav.size();
  EXPECT_GT(testing::AcRms(wav, end - 9600, end), 0.02);
  EXPECT_NEAR(testing::ZeroCrossingHz(wav, 48000, end - 19200, end), 0x1D00 * 985248.0 / 16777216.0,
              5.0);
}

}  // namespace
}  // namespace sidpanel
