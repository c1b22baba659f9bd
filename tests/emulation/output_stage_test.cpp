// The computer's output after the chip: no DC reaches the file or the sound card, and no register
// setting clips. Rendered straight from the chip renderer, so every case is exact and fast.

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

struct Render {
  ChipRenderer chip{EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal};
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
  float Peak() const {
    float peak = 0;
    for (float s : out.x) peak = std::max(peak, std::fabs(s));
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

}  // namespace
}  // namespace sidpanel
