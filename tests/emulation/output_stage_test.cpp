// SPDX-License-Identifier: GPL-2.0-or-later
// The computer's output after the chip: no DC reaches the file or the sound card, no register
// setting clips, and changing the level settings of a silent chip is silent unless the authentic
// output stage keeps the 6581's thump. Rendered straight from the chip renderer, so every case is
// exact and fast.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "emulation/chip_renderer.h"

namespace sidpanel {
namespace {

constexpr std::int64_t kMs = 1'000'000;

struct Collect final : SampleSink {
  std::vector<float> x;
  void Consume(const float* samples, std::size_t count) override {
    x.insert(x.end(), samples, samples + count);
  }
};

using Stage = EmulationOptions::OutputStage;
using Model = EmulationOptions::Chip;

struct Render {
  explicit Render(Stage stage = Stage::Clean, Model model = Model::Mos6581)
      : chip(model, EmulationOptions::Standard::Pal, stage) {}
  ChipRenderer chip;
  Collect out;
  void Write(int reg, int value) {
    ChipEvent e;
    e.reg = static_cast<std::uint8_t>(reg);
    e.value = static_cast<std::uint8_t>(value);
    chip.Apply(e);
  }
  void To(std::int64_t ms) { chip.RunTo(chip.CycleAt(ms * kMs), out); }
  std::size_t At(std::int64_t ms) const { return static_cast<std::size_t>(ms * 48); }
  double Mean(std::int64_t fromMs, std::int64_t toMs) const {
    double sum = 0;
    for (std::size_t i = At(fromMs); i < At(toMs); ++i) sum += out.x[i];
    return sum / static_cast<double>(At(toMs) - At(fromMs));
  }
  float Peak(std::int64_t fromMs = 0) const {
    float peak = 0;
    for (std::size_t i = At(fromMs); i < out.x.size(); ++i)
      peak = std::max(peak, std::fabs(out.x[i]));
    return peak;
  }
};

double Dbfs(double level) {
  return 20 * std::log10(std::max(std::fabs(level), 1e-12));
}

// All three voices on one frequency (their peaks add), sustain 15, every voice through the filter
// at resonance 15, volume 15; then the volume is switched off and on again, the hardest steps a
// preset switch can make.
float WorstCasePeak(int mode, int wave, int cutoff, int frequency) {
  Render r;
  r.To(50);
  for (int v = 0; v < 3; ++v) {
    r.Write(v * 7 + 0, frequency & 0xFF);
    r.Write(v * 7 + 1, frequency >> 8);
    r.Write(v * 7 + 2, 0x00);
    r.Write(v * 7 + 3, 0x08);
    r.Write(v * 7 + 5, 0x00);
    r.Write(v * 7 + 6, 0xF0);
  }
  r.Write(21, cutoff & 7);
  r.Write(22, cutoff >> 3);
  r.Write(23, mode != 0 ? 0xF7 : 0xF0);
  r.Write(24, mode | 0x0F);
  for (int v = 0; v < 3; ++v) r.Write(v * 7 + 4, wave);
  r.To(550);
  r.Write(24, mode);
  r.To(650);
  r.Write(24, mode | 0x0F);
  r.To(900);
  return r.Peak();
}

TEST(OutputStage, NoRegisterSettingPeaksAboveMinusOneDbfs) {
  const double limit = std::pow(10.0, -1.0 / 20.0);
  float worst = 0;
  std::string worstCase;
  // Every filter mode (none, the three filters and their mixes) with the waveforms and cutoffs
  // where the resonance peaks highest; a low and a high pitch.
  for (int mode = 0x00; mode <= 0x70; mode += 0x10) {
    for (const auto& [wave, cutoff, frequency] :
         {std::tuple{0x51, 0x700, 0x100}, std::tuple{0x51, 0x600, 0x1C00},
          std::tuple{0x81, 0x700, 0x1C00}, std::tuple{0x21, 0x700, 0x1C00},
          std::tuple{0x41, 0x000, 0x100}}) {
      const float peak = WorstCasePeak(mode, wave, cutoff, frequency);
      if (peak > worst) {
        worst = peak;
        worstCase = "mode " + std::to_string(mode) + " wave " + std::to_string(wave) + " cutoff " +
                    std::to_string(cutoff);
      }
    }
  }
  EXPECT_LE(worst, limit) << worstCase << ": " << Dbfs(worst) << " dBFS";
  // And the gain is not bought by making everything faint.
  EXPECT_GT(worst, std::pow(10.0, -6.0 / 20.0)) << worstCase << ": " << Dbfs(worst) << " dBFS";
}

TEST(OutputStage, TheCouplingTakesTheChipsDcAwayAndLetsTheToneThrough) {
  // A 440 Hz triangle at volume 15: the chip's output sits far off zero (its volume and its
  // voice's offset); after a second the mean of what comes out is nothing, the tone is all there.
  Render r;
  r.To(50);
  r.Write(0, 7493 & 0xFF);
  r.Write(1, 7493 >> 8);
  r.Write(6, 0xF0);
  r.Write(24, 0x0F);
  r.Write(4, 0x11);
  r.To(1500);
  // 0.5 s holds 220 whole periods (to 0.01), so the tone itself adds no mean.
  const double dc = r.Mean(1000, 1500);
  EXPECT_LT(Dbfs(dc), -60.0) << "DC " << dc;
  double power = 0;
  for (std::size_t i = r.At(1000); i < r.At(1500); ++i) power += r.out.x[i] * r.out.x[i];
  EXPECT_GT(std::sqrt(power / static_cast<double>(r.At(500))), 0.03);

  // Silence after the volume goes off: the step fades with the coupling's time constant (10 ms),
  // to nothing within 150 ms.
  r.Write(4, 0x10);
  r.Write(24, 0x00);
  r.To(1700);
  EXPECT_LT(Dbfs(r.Mean(1650, 1700)), -60.0);
}

using Writes = std::vector<std::pair<int, int>>;

struct SilentSwitch {
  const char* what;
  Writes before, after;
  Model model = Model::Mos6581;
};

// Every voice set up as a sound would be (pitch, waveform, envelope) but with its gate closed.
void VoicesAtRest(Render& r) {
  for (int v = 0; v < 3; ++v) {
    r.Write(v * 7 + 0, 0x34);
    r.Write(v * 7 + 1, 0x1C);
    r.Write(v * 7 + 2, 0x00);
    r.Write(v * 7 + 3, 0x08);
    r.Write(v * 7 + 5, 0x00);
    r.Write(v * 7 + 6, 0xF0);
    r.Write(v * 7 + 4, 0x40 >> v);
  }
}

// The peak after `after` follows `before` on a chip whose gates are closed, the level settled.
float SwitchPeak(const SilentSwitch& c, Stage stage) {
  Render r(stage, c.model);
  VoicesAtRest(r);
  for (const auto& [reg, value] : c.before) r.Write(reg, value);
  r.To(400);
  for (const auto& [reg, value] : c.after) r.Write(reg, value);
  r.To(700);
  return r.Peak(390);
}

TEST(OutputStage, ChangingTheLevelSettingsOfASilentChipIsSilentUnlessAuthentic) {
  const double limit = std::pow(10.0, -40.0 / 20.0);
  // The presets' kinds of change: the volume, the filter mode, the routing into the filter,
  // "3 aus", and all of them at once with cutoff and resonance as a preset switch makes them.
  const SilentSwitch cases[] = {
      {"volume up", {{24, 0x00}}, {{24, 0x0F}}},
      // Routed into the filter with the volume at 0, which hides the filter's settling.
      {"volume up on a slow filter", {{21, 0}, {22, 0}, {23, 0xF7}, {24, 0x10}}, {{24, 0x1F}}},
      {"volume down", {{24, 0x0F}}, {{24, 0x03}}},
      {"low-pass to high-pass", {{23, 0xF7}, {24, 0x1F}}, {{24, 0x4F}}},
      {"band-pass to low-pass", {{23, 0x07}, {24, 0x2F}}, {{24, 0x1F}}},
      {"voices into the low-pass", {{23, 0x00}, {24, 0x1F}}, {{23, 0x07}}},
      {"3 aus", {{24, 0x0F}}, {{24, 0x8F}}},
      {"a preset switch",
       {{21, 4}, {22, 137}, {23, 148}, {24, 31}},
       {{21, 0}, {22, 65}, {23, 195}, {24, 31}}},
      {"the 8580's volume", {{24, 0x00}}, {{24, 0x1F}}, Model::Mos8580},
  };
  for (const SilentSwitch& c : cases) {
    SCOPED_TRACE(c.what);
    const float clean = SwitchPeak(c, Stage::Clean);
    EXPECT_LE(clean, limit) << Dbfs(clean) << " dBFS";
    if (c.model == Model::Mos6581) {
      // The case is one the real chip does thump at.
      const float authentic = SwitchPeak(c, Stage::Authentic);
      EXPECT_GT(authentic, limit) << Dbfs(authentic) << " dBFS";
    }
  }
}

TEST(OutputStage, AnEnvelopeBackAtZeroIsSilentToo) {
  // A note played and released through the filter: once its release has run out, switching the
  // volume and the mode makes no sound.
  Render r;
  r.Write(0, 0x34), r.Write(1, 0x1C), r.Write(5, 0x00), r.Write(6, 0xF0);
  r.Write(22, 0x40), r.Write(23, 0xF1), r.Write(24, 0x1F);
  r.Write(4, 0x21);
  r.To(300);
  EXPECT_GT(r.Peak(100), 0.05) << "the note sounded";
  r.Write(4, 0x20);  // release 6 ms
  r.To(800);
  r.Write(24, 0x45);
  r.To(900);
  r.Write(24, 0x0F);
  r.To(1100);
  EXPECT_LE(r.Peak(790), std::pow(10.0, -40.0 / 20.0)) << Dbfs(r.Peak(790)) << " dBFS";
}

TEST(OutputStage, ASoundingChipSoundsAsTheAuthenticStageBeyondTheDc) {
  // Three voices, two of them through a resonant low-pass, one with "3 aus" off: once the level
  // has settled both stages put out the same samples.
  const auto play = [](Stage stage) {
    Render r(stage);
    const int frequency[] = {7493, 3747, 11227};
    for (int v = 0; v < 3; ++v) {
      r.Write(v * 7 + 0, frequency[v] & 0xFF);
      r.Write(v * 7 + 1, frequency[v] >> 8);
      r.Write(v * 7 + 3, 0x08);
      r.Write(v * 7 + 6, 0xA0);
    }
    r.Write(21, 5), r.Write(22, 0x30), r.Write(23, 0xA3), r.Write(24, 0x1C);
    r.Write(4, 0x21), r.Write(11, 0x41), r.Write(18, 0x11);
    r.To(1500);
    return r.out.x;
  };
  const std::vector<float> clean = play(Stage::Clean);
  const std::vector<float> authentic = play(Stage::Authentic);
  ASSERT_EQ(clean.size(), authentic.size());
  double worst = 0, power = 0;
  for (std::size_t i = 48 * 1000; i < clean.size(); ++i) {
    worst = std::max(worst, static_cast<double>(std::fabs(clean[i] - authentic[i])));
    power += static_cast<double>(authentic[i]) * authentic[i];
  }
  EXPECT_GT(std::sqrt(power / (48 * 500)), 0.03) << "it sounds";
  EXPECT_LT(Dbfs(worst), -80.0) << "the largest difference";
}

}  // namespace
}  // namespace sidpanel
