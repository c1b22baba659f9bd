// SPDX-License-Identifier: GPL-2.0-or-later
// The road to the sound card: the lock-free queue, and the audio thread's consumer that applies
// each event at its stamp plus the fixed latency. The callback is called here directly with
// chosen clock times, so nothing depends on how fast this machine runs.

#include "emulation/live_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "emulation/spsc_queue.h"
#include "signal_analysis.h"

namespace sidpanel {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kLatencyNs = 8 * kMs;
constexpr std::size_t kFrames = 128;
constexpr double kCallbackNs = kFrames * 1e9 / 48000;

TEST(SpscQueue, KeepsOrderAcrossTheWrapAndRefusesOnlyWhenFull) {
  SpscQueue<int, 8> queue;
  int next = 0;
  int expected = 0;
  for (int round = 0; round < 5; ++round) {
    while (queue.TryPush(next)) ++next;
    EXPECT_EQ(next - expected, 8) << "round " << round;  // full at exactly the capacity
    for (int i = 0; i < 5; ++i) {
      const int* front = queue.Front();
      ASSERT_NE(front, nullptr);
      EXPECT_EQ(*front, expected++);
      queue.Pop();
    }
  }
  while (const int* front = queue.Front()) {
    EXPECT_EQ(*front, expected++);
    queue.Pop();
  }
  EXPECT_EQ(expected, next);
  EXPECT_EQ(queue.Front(), nullptr);
}

TEST(SpscQueue, TwoThreadsPassEveryRecordInOrder) {
  SpscQueue<std::uint32_t, 64> queue;
  constexpr std::uint32_t kCount = 200'000;
  std::thread producer([&] {
    for (std::uint32_t i = 0; i < kCount; ++i) {
      while (!queue.TryPush(i)) std::this_thread::yield();
    }
  });
  std::uint32_t expected = 0;
  while (expected < kCount) {
    if (const std::uint32_t* front = queue.Front()) {
      ASSERT_EQ(*front, expected);
      queue.Pop();
      ++expected;
    } else {
      std::this_thread::yield();
    }
  }
  producer.join();
  EXPECT_EQ(queue.Front(), nullptr);
}

ChipEvent Write(int reg, int value, std::int64_t ns) {
  return {ChipEvent::Type::Write, static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value),
          ns};
}

// Calls the consumer as the audio system would: one callback per 128 frames, at chosen times.
struct Callbacks {
  explicit Callbacks(LiveEngine& e) : engine(e) {}
  std::int64_t Due() const { return static_cast<std::int64_t>(std::llround(count * kCallbackNs)); }
  void Run(std::int64_t jitterNs = 0) {
    float buffer[kFrames * 2];
    engine.Fill(buffer, kFrames, 2, Due() + jitterNs);
    for (std::size_t i = 0; i < kFrames; ++i) {
      ASSERT_EQ(buffer[2 * i], buffer[2 * i + 1]);
      out.push_back(buffer[2 * i]);
    }
    ++count;
  }
  LiveEngine& engine;
  long count = 0;
  std::vector<float> out;
};

TEST(LiveEngine, ABurstOf10000WritesIsAppliedWholeAndInOrder) {
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, kLatencyNs);
  Callbacks callbacks(engine);
  callbacks.Run();
  std::vector<int> last(25, -1);
  for (int i = 0; i < 10'000; ++i) {
    const int reg = i % 25;
    const int value = (i * 37 + i / 25) & 0xFF;
    ASSERT_TRUE(engine.Push(Write(reg, value, callbacks.Due() + i * 100)));
    last[reg] = value;
  }
  EXPECT_EQ(engine.Dropped(), 0u);
  // Stamped over 1 ms: all are due within a few callbacks after the latency.
  for (int i = 0; i < 50 && engine.Applied() < 10'000; ++i) callbacks.Run();
  EXPECT_EQ(engine.Applied(), 10'000u);
  for (int reg = 0; reg < 25; ++reg) EXPECT_EQ(engine.Chip().Written(reg), last[reg]) << reg;
}

TEST(LiveEngine, AProducerThreadRacingTheCallbackLosesNothing) {
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, kLatencyNs);
  Callbacks callbacks(engine);
  callbacks.Run();
  constexpr int kCount = 10'000;
  std::thread panel([&] {
    // Stamped in the past: each is due at once, so the consumer keeps draining while we push.
    for (int i = 0; i < kCount; ++i) ASSERT_TRUE(engine.Push(Write(i % 25, i & 0xFF, 0)));
  });
  while (engine.Applied() < kCount) callbacks.Run();
  panel.join();
  EXPECT_EQ(engine.Dropped(), 0u);
  EXPECT_EQ(engine.Chip().Written((kCount - 1) % 25), (kCount - 1) & 0xFF);
}

TEST(LiveEngine, AnEventIsHeardAtItsStampPlusTheLatencyWhateverTheCallbacksJitter) {
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, kLatencyNs);
  Callbacks callbacks(engine);
  std::mt19937 random(1847);
  std::uniform_int_distribution<std::int64_t> jitter(-250'000, 250'000);  // +-0.25 ms
  // An envelope-only voice (pulse width 0): each gate opening is a sharp ramp.
  std::vector<ChipEvent> events = {Write(2, 0, 0),    Write(3, 0, 0),     Write(5, 0, 0),
                                   Write(6, 0xF0, 0), Write(24, 0x0F, 0), Write(4, 0x40, 0)};
  std::vector<std::int64_t> opened;
  // Gates 65 ms apart, stamped at odd places between callbacks (a tick comes when it comes).
  for (int note = 0; note < 12; ++note) {
    const std::int64_t at = 200 * kMs + note * 65 * kMs + note * 377'000;
    opened.push_back(at);
    events.push_back(Write(4, 0x41, at));
    events.push_back(Write(4, 0x40, at + 30 * kMs));
  }
  std::size_t pushed = 0;
  while (callbacks.Due() < opened.back() + 100 * kMs) {
    // The panel pushes each event at its stamp, before any callback that comes later.
    while (pushed < events.size() && events[pushed].timeNs <= callbacks.Due()) {
      ASSERT_TRUE(engine.Push(events[pushed++]));
    }
    callbacks.Run(jitter(random));
  }
  const std::vector<float>& x = callbacks.out;
  const auto sample = [](std::int64_t ns) { return static_cast<std::size_t>(ns * 48 / kMs); };
  // The attack's step from the resting level (the output stage's high-pass lets it sink back).
  const std::size_t first = sample(opened[0] + kLatencyNs);
  float step = 0;
  for (std::size_t i = first; i < first + sample(5 * kMs); ++i) {
    if (std::fabs(x[i] - x[first - 48]) > std::fabs(step)) step = x[i] - x[first - 48];
  }
  ASSERT_GT(std::fabs(step), 0.05f);
  const std::vector<double> onsets = testing::Onsets(x, 20, step / 10, sample(10 * kMs));
  ASSERT_EQ(onsets.size(), opened.size());
  const double detectorLag = onsets[0] - static_cast<double>(opened[0] + kLatencyNs) * 48 / kMs;
  EXPECT_GE(detectorLag, 0.0);
  EXPECT_LT(detectorLag, 24.0);  // half a millisecond: the envelope's first steps
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    const double expected = static_cast<double>(opened[i] + kLatencyNs) * 48 / kMs + detectorLag;
    EXPECT_NEAR(onsets[i], expected, 1.0) << "note " << i;
  }
  EXPECT_EQ(engine.Resyncs(), 0u);
}

TEST(LiveEngine, ACycleThatCameLateAndCaughtUpMovesNothingOneThatStaysOffMovesTheTimeline) {
  struct Case {
    const char* what;
    int lateCallbacks;  // how many callbacks in a row come 2 ms late
    std::uint64_t resyncs;
  };
  for (const Case& c : {Case{"one late cycle, the next ones back to back", 1, 0},
                        Case{"two late cycles", 2, 0}, Case{"periods lost for good", 1'000, 1}}) {
    LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, kLatencyNs);
    Callbacks callbacks(engine);
    for (int i = 0; i < 20; ++i) callbacks.Run();
    for (int i = 0; i < 20; ++i) callbacks.Run(i < c.lateCallbacks ? 2 * kMs : 0);
    EXPECT_EQ(engine.Resyncs(), c.resyncs) << c.what;
  }
}

TEST(LiveEngine, PeriodsLostMoveTheNotesAfterThemByWhatWasLostAndNoMore) {
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, kLatencyNs);
  Callbacks callbacks(engine);
  // An envelope-only voice (pulse width 0): each gate opening is a sharp ramp.
  for (const ChipEvent& e : {Write(2, 0, 0), Write(3, 0, 0), Write(5, 0, 0), Write(6, 0xF0, 0),
                             Write(24, 0x0F, 0), Write(4, 0x40, 0)})
    ASSERT_TRUE(engine.Push(e));
  std::vector<std::int64_t> opened;
  std::vector<ChipEvent> events;
  for (const std::int64_t at : {200 * kMs, 265 * kMs, 330 * kMs, 530 * kMs, 595 * kMs}) {
    opened.push_back(at);
    events.push_back(Write(4, 0x41, at));
    events.push_back(Write(4, 0x40, at + 30 * kMs));
  }
  // The callbacks come on time, then 0.4 ms early (inside what the timeline lets pass), then,
  // from 420 ms on, 1.6 ms late for good: the sound card lost 2 ms there.
  const auto offset = [](std::int64_t due) {
    return due < 100 * kMs ? 0 : due < 420 * kMs ? -400'000 : 1'600'000;
  };
  std::size_t pushed = 0;
  while (callbacks.Due() < 700 * kMs) {
    while (pushed < events.size() && events[pushed].timeNs <= callbacks.Due())
      ASSERT_TRUE(engine.Push(events[pushed++]));
    callbacks.Run(offset(callbacks.Due()));
  }
  EXPECT_EQ(engine.Resyncs(), 1u);
  const std::vector<float>& x = callbacks.out;
  const std::size_t first = static_cast<std::size_t>((opened[0] + kLatencyNs) * 48 / kMs);
  float step = 0;
  for (std::size_t i = first; i < first + 240; ++i) {
    if (std::fabs(x[i] - x[first - 48]) > std::fabs(step)) step = x[i] - x[first - 48];
  }
  ASSERT_GT(std::fabs(step), 0.05f);
  const std::vector<double> onsets = testing::Onsets(x, 20, step / 10, 480);
  ASSERT_EQ(onsets.size(), opened.size());
  // Against the samples the card played, the notes after the loss stand 2 ms (96 samples) early,
  // as their time says; those before it keep the grid.
  const double lag = onsets[0] - static_cast<double>(opened[0] + kLatencyNs) * 48 / kMs;
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    const double lost = opened[i] > 420 * kMs ? 96.0 : 0.0;
    const double expected = static_cast<double>(opened[i] + kLatencyNs) * 48 / kMs + lag - lost;
    EXPECT_NEAR(onsets[i], expected, 1.0) << "note " << i;
  }
}

TEST(LiveEngine, TimeTheSoundCardWentWithoutOurSoundIsCountedWhateverItsCause) {
  // Callbacks at chosen times over 3 s: the sound card plays our samples at 48 kHz, so wall time
  // beyond the samples asked for is time it filled with silence (a callback too late, a chip too
  // slow to keep up, as under the sanitizers). Jitter and a crystal's drift are no loss.
  struct Case {
    const char* what;
    std::function<std::int64_t(long n, std::int64_t due)> at;  // callback n's time
    std::int64_t lostMs;                                       // expected, within 1 ms
  };
  const std::vector<Case> cases = {
      {"on time", [](long, std::int64_t due) { return due; }, 0},
      {"jittering by 2 ms", [](long n, std::int64_t due) { return due + (n % 2) * 2 * kMs; }, 0},
      {"a clock 100 ppm slow", [](long, std::int64_t due) { return due + due / 10000; }, 0},
      {"one stall of 20 ms at 1 s",
       [](long, std::int64_t due) { return due < 1000 * kMs ? due : due + 20 * kMs; }, 20},
      // A server that keeps its own time: one callback 20 ms late, the next ones on time again
      // (it dropped what came late).
      {"one callback 20 ms late, then caught up",
       [](long n, std::int64_t due) { return n == 400 ? due + 20 * kMs : due; }, 20},
      // Two such, each of them within the lateness a server holds, but added up beyond it.
      {"two callbacks 9 ms late, then caught up",
       [](long n, std::int64_t due) { return n == 400 || n == 800 ? due + 9 * kMs : due; }, 8},
      // Every callback 3 % late: from the 64th callback (171 ms of sound) on, 2742 ms of sound
      // take 2824 ms, and the rest was silence.
      {"a chip 3 % too slow", [](long, std::int64_t due) { return due + due * 3 / 100; }, 82},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, kLatencyNs);
    float buffer[kFrames * 2];
    std::int64_t last = 0;
    for (long n = 0; last < 3000 * kMs; ++n) {
      const auto due = static_cast<std::int64_t>(std::llround(n * kCallbackNs));
      last = c.at(n, due);
      engine.Fill(buffer, kFrames, 2, last);
    }
    EXPECT_NEAR(static_cast<double>(engine.LostNs()) / kMs, static_cast<double>(c.lostMs), 1.0);
  }
}

TEST(LiveEngine, AfterAStallTheTimelineStartsAfreshInsteadOfRushing) {
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, kLatencyNs);
  Callbacks callbacks(engine);
  for (int i = 0; i < 20; ++i) callbacks.Run();
  // The sound card stalls for 300 ms; the next callback comes that much late.
  callbacks.Run(300 * kMs);
  EXPECT_EQ(engine.Resyncs(), 1u);
  // An event stamped at the late callback's time is due one latency after it, not at once.
  const std::int64_t now = callbacks.Due() - static_cast<std::int64_t>(kCallbackNs) + 300 * kMs;
  ASSERT_TRUE(engine.Push(Write(24, 0x0F, now)));
  callbacks.Run(300 * kMs);
  EXPECT_EQ(engine.Applied(), 0u) << "applied before its latency had passed";
  for (int i = 0; i < 10; ++i) callbacks.Run(300 * kMs);
  EXPECT_EQ(engine.Applied(), 1u);
}

}  // namespace
}  // namespace sidpanel

namespace sidpanel {
namespace {

TEST(LiveEngine, AQueueThatOverflowsWhileTheConsumerStallsEndsWithTheFullStateOnTheChip) {
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, kLatencyNs);
  Callbacks callbacks(engine);
  callbacks.Run();
  // The audio thread stands still while the panel writes more than the queue holds.
  const int count = static_cast<int>(LiveEngine::kQueueCapacity) + 5'000;
  std::vector<int> last(25, -1);
  int refused = 0;
  for (int i = 0; i < count; ++i) {
    const int reg = (i * 7) % 25;
    const int value = (i * 13 + i / 25) & 0xFF;
    if (!engine.Push(Write(reg, value, callbacks.Due()))) ++refused;
    last[reg] = value;
  }
  EXPECT_EQ(refused, 5'000);
  EXPECT_EQ(engine.Dropped(), 5'000u);
  EXPECT_TRUE(engine.OutOfStep());
  // The consumer comes back: the queue drains, then the chip takes the whole state in.
  for (int i = 0; i < 200 && (engine.OutOfStep() || engine.Applied() < LiveEngine::kQueueCapacity);
       ++i)
    callbacks.Run();
  EXPECT_FALSE(engine.OutOfStep());
  EXPECT_EQ(engine.StateResends(), 1u);
  for (int reg = 0; reg < 25; ++reg) EXPECT_EQ(engine.Chip().Written(reg), last[reg]) << reg;
  // Back in step: an ordinary write goes the ordinary way and nothing is resent again.
  ASSERT_TRUE(engine.Push(Write(24, 0x0F, callbacks.Due())));
  for (int i = 0; i < 10; ++i) callbacks.Run();
  EXPECT_EQ(engine.Chip().Written(24), 0x0F);
  EXPECT_EQ(engine.StateResends(), 1u);
}

TEST(LiveEngine, AWriteLaterThanTheLatencyIsAppliedAtOnceAndCounted) {
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, kLatencyNs);
  Callbacks callbacks(engine);
  // While the stream is starting, a write it held back had no sound to be late for: applied, not
  // counted.
  callbacks.Run();
  ASSERT_TRUE(engine.Push(Write(24, 0x03, callbacks.Due() - 20 * kMs)));
  callbacks.Run();
  EXPECT_EQ(engine.Chip().Written(24), 0x03);
  EXPECT_EQ(engine.Late(), 0u);
  for (int i = 0; i < 70; ++i) callbacks.Run();
  // Stamped well inside the latency: on time.
  ASSERT_TRUE(engine.Push(Write(24, 0x01, callbacks.Due() - kLatencyNs / 2)));
  for (int i = 0; i < 10; ++i) callbacks.Run();
  EXPECT_EQ(engine.Late(), 0u);
  // Stamped 20 ms ago: its place has passed; it goes in at once, and is counted.
  ASSERT_TRUE(engine.Push(Write(24, 0x02, callbacks.Due() - 20 * kMs)));
  callbacks.Run();
  EXPECT_EQ(engine.Chip().Written(24), 0x02);
  EXPECT_EQ(engine.Late(), 1u);
}

TEST(LiveEngine, TheStartingGuessGivesWayToTheMeasuredLatencyOnceTheFirstCallbacksAreIn) {
  constexpr std::size_t frames = 64;
  const double periodNs = static_cast<double>(frames) * 1e9 / 48000;
  constexpr std::int64_t guess = 10 * kMs;
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, guess);
  std::vector<float> buffer(frames * 2);
  long count = 0;
  const auto nowNs = [&] { return std::llround(static_cast<double>(count) * periodNs); };
  const auto run = [&] {
    engine.Fill(buffer.data(), frames, 2, nowNs());
    ++count;
  };
  // Too few callbacks to go by: the guess stays.
  for (int i = 0; i < 10; ++i) run();
  engine.Push(Write(24, 0x0F, nowNs()), nowNs());
  EXPECT_EQ(engine.LatencyNs(), guess);
  // A tenth of a second of callbacks: the next edit already gets what was measured, not the guess
  // held for the seconds that a later, lower need has to wait.
  for (int i = 0; i < 70; ++i) run();
  engine.Push(Write(24, 0x0E, nowNs()), nowNs());
  EXPECT_GE(engine.LatencyNs(), engine.ChipAheadNs());
  EXPECT_LE(engine.LatencyNs(), engine.ChipAheadNs() + kMs);
  // Once measured, a lower need waits as before: a burst of late writes raises it, and it stays
  // up for the next second although they stop.
  for (int i = 0; i < 100; ++i) engine.Push(Write(24, 0x0D, nowNs() - 3 * kMs), nowNs());
  const std::int64_t raised = engine.LatencyNs();
  EXPECT_GE(raised, engine.ChipAheadNs() + 4 * kMs);
  for (int i = 0; i < 750; ++i) {
    run();
    engine.Push(Write(24, 0x0C, nowNs()), nowNs());
  }
  EXPECT_EQ(engine.LatencyNs(), raised);
}

TEST(LiveEngine, AHeldLatencyStaysWhateverTheWritesDoButNeverBelowTheChipsLead) {
  constexpr std::size_t frames = 256;
  const double periodNs = static_cast<double>(frames) * 1e9 / 48000;
  for (const std::int64_t held : {std::int64_t{9 * kMs}, std::int64_t{kMs}}) {
    LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, held,
                      LiveEngine::Latency::Held);
    std::vector<float> buffer(frames * 2);
    long count = 0;
    const auto nowNs = [&] { return std::llround(static_cast<double>(count) * periodNs); };
    for (int i = 0; i < 100; ++i) {
      engine.Fill(buffer.data(), frames, 2, nowNs());
      ++count;
      // Late writes, then none: an adaptive latency would rise to cover them.
      engine.Push(Write(24, 0x0F, nowNs() - (i < 50 ? 4 * kMs : 0)), nowNs());
    }
    if (held > engine.ChipAheadNs() + kMs) {
      EXPECT_EQ(engine.LatencyNs(), held);
    } else {
      // 1 ms is less than a 256-frame period: it is raised to what the chip's lead needs.
      EXPECT_GT(engine.LatencyNs(), engine.ChipAheadNs()) << held;
      EXPECT_LE(engine.LatencyNs(), engine.ChipAheadNs() + kMs / 2) << held;
    }
  }
}

TEST(LiveEngine, TheLatencyCoversTheChipsLeadAndTheWritesLatenessAndSinksWhenTheyDo) {
  for (std::size_t frames : {std::size_t{64}, std::size_t{128}, std::size_t{256}}) {
    const double periodNs = static_cast<double>(frames) * 1e9 / 48000;
    LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, kMs);
    std::vector<float> buffer(frames * 2);
    long count = 0;
    const auto run = [&] {
      engine.Fill(buffer.data(), frames, 2, std::llround(static_cast<double>(count++) * periodNs));
    };
    const auto nowNs = [&] { return std::llround(static_cast<double>(count) * periodNs); };
    for (int i = 0; i < 600; ++i) run();
    const std::int64_t ahead = engine.ChipAheadNs();
    EXPECT_GE(ahead, static_cast<std::int64_t>(periodNs)) << frames;
    // Writes pushed 2 ms after their stamp (a late tick handler): the latency covers both, the
    // lateness with half as much again to spare.
    for (int i = 0; i < 1'000; ++i) {
      const std::int64_t now = nowNs();
      engine.Push(Write(24, i & 0x0F, now - 2 * kMs), now);
      if (i % 10 == 0) run();
    }
    const std::int64_t raised = engine.LatencyNs();
    EXPECT_GE(raised, ahead + 3 * kMs) << frames;
    EXPECT_LE(raised, ahead + 4 * kMs) << frames;
    // The writes pushed before the first measurement came too late for the starting 1 ms; none
    // after it.
    EXPECT_LE(engine.Late(), 64u) << frames;
    // On time from now on: within 10 s of the last late write the latency has sunk to the lead
    // and the margin again (a load that ended leaves no long latency behind it).
    const std::int64_t until = nowNs() + 10'000 * kMs;
    while (nowNs() < until) {
      engine.Push(Write(24, 0x0F, nowNs()), nowNs());
      run();
    }
    EXPECT_LT(engine.LatencyNs(), raised - kMs);
    EXPECT_GE(engine.LatencyNs(), engine.ChipAheadNs());
  }
}

TEST(LiveEngine, TheFirstEditAfterAPauseHearsTheLatencyTheMeasurementsAllowNotOneALoadLeftBehind) {
  constexpr std::size_t kPeriod = 64;
  const double periodNs = static_cast<double>(kPeriod) * 1e9 / 48000;
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, kMs);
  std::vector<float> buffer(kPeriod * 2);
  long count = 0;
  const auto run = [&] {
    engine.Fill(buffer.data(), kPeriod, 2, std::llround(static_cast<double>(count++) * periodNs));
  };
  const auto nowNs = [&] { return std::llround(static_cast<double>(count) * periodNs); };
  for (int i = 0; i < 600; ++i) run();
  // A busy start: writes 2 ms late raise the latency.
  for (int i = 0; i < 1'000; ++i) {
    engine.Push(Write(24, i & 0x0F, nowNs() - 2 * kMs), nowNs());
    if (i % 10 == 0) run();
  }
  const std::int64_t raised = engine.LatencyNs();
  ASSERT_GE(raised, engine.ChipAheadNs() + 3 * kMs);
  // Then nothing is written for 5 s (longer than the lateness is remembered), the sound going on.
  const std::int64_t until = nowNs() + 5'000 * kMs;
  while (nowNs() < until) run();
  // The next edit, and the ones right after it, are heard with what the latency must cover now.
  engine.Push(Write(24, 0x0F, nowNs()), nowNs());
  EXPECT_LT(engine.LatencyNs(), raised - 2 * kMs);
  EXPECT_GE(engine.LatencyNs(), engine.ChipAheadNs());
  // Edits that keep coming within the wait keep the latency where it is (no sinking step by
  // step while a rhythm plays).
  const std::int64_t sunk = engine.LatencyNs();
  for (int i = 0; i < 100; ++i) {
    engine.Push(Write(24, i & 0x0F, nowNs()), nowNs());
    run();
  }
  EXPECT_EQ(engine.LatencyNs(), sunk);
}

}  // namespace
}  // namespace sidpanel
