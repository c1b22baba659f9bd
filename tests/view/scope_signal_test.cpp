// SPDX-License-Identifier: GPL-2.0-or-later
// The scope trigger, the spectrum, the ring the samples cross in and the frame pacing, on signals
// made here.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <thread>

#include "view/frame_pacer.h"
#include "view/scope_ring.h"
#include "view/scope_trigger.h"
#include "view/spectrum.h"

namespace sidpanel {
namespace {

constexpr double kPi = std::numbers::pi;

std::vector<float> Tone(std::size_t n, double period, double phase, double dc,
                        double (*shape)(double)) {
  std::vector<float> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    s[i] = static_cast<float>(dc + shape(std::fmod(static_cast<double>(i) / period + phase, 1.0)));
  }
  return s;
}
double Sine(double x) {
  return 0.5 * std::sin(2 * kPi * x);
}
double Saw(double x) {
  return x - 0.5;
}  // slow rise, sharp fall, as the chip's sawtooth
double Pulse(double x) {
  return x < 0.3 ? 0.4 : -0.4;
}

TEST(ScopeTriggerTest, AToneStandsStillWhereverTheBufferBegins) {
  for (auto* shape : {&Sine, &Saw, &Pulse}) {
    std::vector<float> first;
    for (double phase : {0.0, 0.13, 0.5, 0.77, 0.999}) {
      SCOPED_TRACE(phase);
      const auto s = Tone(4096, 97.3, phase, 0.2, shape);
      const ScopeStart start = FindScopeStart(s, 1024);
      ASSERT_TRUE(start.triggered);
      EXPECT_LE(start.position, 4096.0 - 1024.0);
      std::vector<float> frame(400);
      TakeScopeFrame(s, start, 1024, frame);
      if (first.empty()) {
        first = frame;
        continue;
      }
      // Every point agrees but for one or two at each jump, which falls between other samples.
      std::size_t off = 0;
      for (std::size_t k = 0; k < frame.size(); ++k) {
        if (std::fabs(frame[k] - first[k]) > 0.02) ++off;
      }
      EXPECT_LE(off, 30u);
    }
  }
}

TEST(ScopeTriggerTest, RipplesOnAnEdgeDoNotTriggerAgain) {
  // A slow rise with a wiggle that crosses the mean several times in the middle of each period.
  std::vector<float> s(2000);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double x = std::fmod(i / 200.0, 1.0);
    s[i] = static_cast<float>(x - 0.5 + 0.02 * std::sin(2 * kPi * i / 8.0));
  }
  double mean = 0;
  for (float v : s) mean += v;
  mean /= static_cast<double>(s.size());
  const ScopeStart start = FindScopeStart(s, 450);
  ASSERT_TRUE(start.triggered);
  // The frame starts at the first crossing of the last period that leaves 450 samples, not at a
  // later wiggle.
  std::size_t first = 1400;
  while (s[first] < mean) ++first;
  EXPECT_GT(start.position, first - 1.0);
  EXPECT_LE(start.position, static_cast<double>(first));
}

TEST(ScopeTriggerTest, FlatOrShortSignalsRunFree) {
  const std::vector<float> flat(3000, 0.25f);
  ScopeStart start = FindScopeStart(flat, 1000);
  EXPECT_FALSE(start.triggered);
  EXPECT_EQ(start.position, 2000.0);
  const std::vector<float> one{0.5f};
  start = FindScopeStart(one, 1000);
  EXPECT_FALSE(start.triggered);
  std::vector<float> frame(10, 9.0f);
  TakeScopeFrame(flat, start, 1000, frame);
  for (float v : frame) EXPECT_EQ(v, 0.0f);  // mean taken out
  TakeScopeFrame({}, start, 1000, frame);
  for (float v : frame) EXPECT_EQ(v, 0.0f);
}

TEST(SpectrumTest, ASinePeaksAtItsFrequencyAndLevel) {
  Spectrum spectrum(48000, 240);
  std::vector<float> db(spectrum.Points());
  for (double hz : {110.0, 1000.0, 7040.0}) {
    SCOPED_TRACE(hz);
    std::vector<float> s(Spectrum::kFftSize + 100);
    for (std::size_t i = 0; i < s.size(); ++i) {
      s[i] = static_cast<float>(0.3 + 0.5 * std::sin(2 * kPi * hz * i / 48000.0));
    }
    spectrum.Compute(s, db);
    const std::size_t peak =
        static_cast<std::size_t>(std::max_element(db.begin(), db.end()) - db.begin());
    EXPECT_NEAR(std::log2(spectrum.PointHz(peak) / hz), 0.0, 0.05);
    EXPECT_NEAR(db[peak], -6.0, 1.6);  // amplitude 0.5; up to Hann's 1.4 dB between bins
    // Two octaves away there is next to nothing, and the DC offset did not leak in.
    for (std::size_t i = 0; i < db.size(); ++i) {
      if (spectrum.PointHz(i) > 50 && std::fabs(std::log2(spectrum.PointHz(i) / hz)) > 2) {
        ASSERT_LT(db[i], -60.0f) << i;
      }
    }
  }
}

// The transform against the definition: each bin of a direct DFT, in double precision, of the same
// mean-free, Hann-windowed block (the short input padded with silence in front).
TEST(SpectrumTest, TheBinsAreTheWindowedBlocksDft) {
  constexpr std::size_t n = Spectrum::kFftSize;
  Spectrum spectrum(48000, 240);
  std::vector<float> db(spectrum.Points());
  const auto check = [&](const std::vector<float>& s) {
    spectrum.Compute(s, db);
    const std::size_t have = std::min(s.size(), n);
    double mean = 0;
    for (std::size_t i = s.size() - have; i < s.size(); ++i) mean += s[i];
    mean /= static_cast<double>(have);
    std::vector<double> x(n, 0.0);
    for (std::size_t i = n - have; i < n; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / n);
      x[i] = (s[s.size() - n + i] - mean) * hann;
    }
    const auto m = spectrum.Magnitudes();
    ASSERT_EQ(m.size(), n / 2 + 1);
    double worst = 0;
    for (std::size_t k = 0; k < m.size(); ++k) {
      std::complex<double> sum = 0;
      for (std::size_t i = 0; i < n; ++i) {
        sum += x[i] * std::polar(1.0, -2 * kPi * static_cast<double>(k * i % n) / n);
      }
      worst = std::max(worst, std::fabs(std::abs(sum) * 4.0 / n - m[k]));
    }
    // -110 dB against a full-scale sine: far below what the view shows.
    EXPECT_LT(worst, 3e-6);
  };
  std::vector<float> s(n + 37);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / 48000.0;
    s[i] = static_cast<float>(0.2 + 0.4 * std::sin(2 * kPi * 441.3 * t) +
                              0.05 * std::sin(2 * kPi * 9876.5 * t + 1.0) +
                              0.01 * ((i * 7919) % 13 / 6.0 - 1.0));
  }
  {
    SCOPED_TRACE("a whole block of tones and noise");
    check(s);
  }
  {
    SCOPED_TRACE("a short block padded with silence");
    check(std::vector<float>(s.begin(), s.begin() + 1500));
  }
}

// A sine centred on bin k: the Hann window puts its amplitude at k and half of it at k +- 1.
TEST(SpectrumTest, ABinCentredSineReadsItsAmplitudeThereAndHalfBeside) {
  constexpr std::size_t n = Spectrum::kFftSize;
  Spectrum spectrum(48000, 240);
  std::vector<float> db(spectrum.Points());
  for (const std::size_t bin : {std::size_t{12}, std::size_t{300}, std::size_t{1700}}) {
    SCOPED_TRACE(bin);
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
      s[i] = static_cast<float>(0.5 * std::sin(2 * kPi * static_cast<double>(bin * i) / n));
    }
    spectrum.Compute(s, db);
    const auto m = spectrum.Magnitudes();
    EXPECT_NEAR(m[bin], 0.5, 1e-5);
    EXPECT_NEAR(m[bin - 1], 0.25, 1e-5);
    EXPECT_NEAR(m[bin + 1], 0.25, 1e-5);
    for (std::size_t k = 0; k < m.size(); ++k) {
      if (k + 1 < bin || k > bin + 1) {
        ASSERT_LT(m[k], 1e-5) << k;
      }
    }
    EXPECT_NEAR(spectrum.BinHz() * static_cast<double>(bin), 48000.0 * bin / n, 1e-9);
  }
}

TEST(SpectrumTest, SilenceAndShortInputReadTheFloor) {
  Spectrum spectrum(48000, 64);
  std::vector<float> db(spectrum.Points(), 0.0f);
  spectrum.Compute(std::vector<float>(10, 0.7f), db);
  for (float v : db) EXPECT_EQ(v, Spectrum::kFloorDb);
  EXPECT_NEAR(spectrum.PointHz(0), 20.0, 1e-9);
  EXPECT_NEAR(spectrum.PointHz(63), 20000.0, 1e-6);
}

TEST(ScopeRingTest, ReadsTheNewestFramesOldestFirst) {
  ScopeRing ring;
  std::vector<ScopeFrame> in(ScopeRing::kCapacity + 300);
  for (std::size_t i = 0; i < in.size(); ++i) in[i].mix = static_cast<float>(i);
  ScopeFrame out[8];
  EXPECT_EQ(ring.ReadNewest(out, 8), 0u);
  ring.Write(in.data(), 5);
  ASSERT_EQ(ring.ReadNewest(out, 8), 5u);
  EXPECT_EQ(out[0].mix, 0.0f);
  ring.Write(in.data() + 5, in.size() - 5);
  ASSERT_EQ(ring.ReadNewest(out, 8), 8u);
  EXPECT_EQ(out[7].mix, static_cast<float>(in.size() - 1));
  EXPECT_EQ(out[0].mix, static_cast<float>(in.size() - 8));
  ring.SetEnvelopes({1, 128, 255});
  EXPECT_EQ(ring.Envelopes(), (std::array<std::uint8_t, 3>{1, 128, 255}));
}

TEST(ScopeRingTest, AReaderRacingTheWriterGetsOnlyWholeConsecutiveFrames) {
  ScopeRing ring;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    std::vector<ScopeFrame> batch(97);
    float next = 0;
    for (int round = 0; round < 4000; ++round) {
      for (auto& f : batch) {
        f.mix = next;
        f.voice = {next, next, next};
        ++next;
      }
      ring.Write(batch.data(), batch.size());
    }
    done = true;
  });
  std::vector<ScopeFrame> out(ScopeRing::kCapacity);
  int reads = 0;
  std::size_t torn = 0, gaps = 0, copied = 0;
  // Reads while the producer writes, and once more after it has finished.
  for (bool finished = false; !finished;) {
    finished = done;
    const std::size_t n = ring.ReadNewest(out.data(), out.size());
    for (std::size_t i = 0; i < n; ++i) {
      if (out[i].voice[2] != out[i].mix) ++torn;
      if (i > 0 && out[i].mix != out[i - 1].mix + 1) ++gaps;
    }
    copied += n;
    ++reads;
  }
  producer.join();
  EXPECT_EQ(torn, 0u);
  EXPECT_EQ(gaps, 0u);
  EXPECT_GT(copied, 0u);
}

TEST(FramePacerTest, WithTicksFramesComeRightAfterTicksAtTheFrameRate) {
  FramePacer pacer;
  int frames = 0;
  for (std::int64_t t = 0; t < 1'000'000'000; t += 5'000'000) {
    if (pacer.AfterTick(t, t - 50'000)) ++frames;
    // The view's timer meanwhile stays quiet.
    EXPECT_FALSE(pacer.OnTimer(t + 2'000'000));
  }
  EXPECT_NEAR(frames, 60, 1);
}

TEST(FramePacerTest, HeavyTicksPassTheirFrameOnToALightOne) {
  FramePacer pacer;
  int frames = 0, afterHeavy = 0;
  // Every other tick selects a step (1 ms of work), as "Sequencer +" at rate 0 does.
  for (std::int64_t t = 0, i = 0; t < 1'000'000'000; t += 5'000'000, ++i) {
    const bool heavy = i % 2 == 1;
    if (pacer.AfterTick(t, t - (heavy ? 1'000'000 : 50'000))) {
      ++frames;
      if (heavy) ++afterHeavy;
    }
  }
  EXPECT_NEAR(frames, 60, 2);
  EXPECT_LE(afterHeavy, 1);  // the first frame only
  // When every tick is heavy, frames still come, only late by half a tick at most.
  FramePacer busy;
  frames = 0;
  for (std::int64_t t = 0; t < 1'000'000'000; t += 5'000'000) {
    if (busy.AfterTick(t, t - 1'000'000)) ++frames;
  }
  EXPECT_NEAR(frames, 50, 12);
}

TEST(FramePacerTest, WithoutTicksTheTimerDrawsAndTakesOverWhenTicksStop) {
  FramePacer pacer;
  int frames = 0;
  for (std::int64_t t = 0; t < 500'000'000; t += 5'000'000) pacer.AfterTick(t, t);
  // The LFO stops; the timer (every 4 ms here) carries on at the frame rate.
  for (std::int64_t t = 500'000'000; t < 1'500'000'000; t += 4'000'000) {
    if (pacer.OnTimer(t)) ++frames;
  }
  EXPECT_NEAR(frames, 60 - 2, 2);  // the first 25 ms wait for a tick that does not come
}

}  // namespace
}  // namespace sidpanel
