// SPDX-License-Identifier: GPL-2.0-or-later
// Every factory sound plays a melody: A3, C4 and E4 one after another, rendered headless on the
// emulated board in each voice mode that fits the sound, each note heard (within 10 dB of the
// loudest) and at its pitch.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fakes/fakes.h"
#include "signal_analysis.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

#if defined(SIDPANEL_PROGRAM) && defined(SIDPANEL_SHIPPED_PRESETS)
constexpr double kRate = 48000;
constexpr std::size_t Samples(double ms) {
  return static_cast<std::size_t>(ms * kRate / 1000);
}
constexpr double kHoldMs = 600, kGapMs = 250, kSettleMs = 100;
constexpr std::size_t kWindow = 16384;  // 341 ms: bins of 2.9 Hz
constexpr int kNotes[] = {57, 60, 64};  // A3, C4, E4

double NoteHz(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// The strongest bin within `cents` of hz.
double PeakNear(const std::vector<double>& p, double hz, double cents) {
  const double bin = kRate / static_cast<double>(2 * p.size());
  const auto lo = static_cast<std::size_t>(hz * std::pow(2.0, -cents / 1200) / bin);
  const auto hi = static_cast<std::size_t>(hz * std::pow(2.0, cents / 1200) / bin) + 1;
  double best = 0;
  for (std::size_t k = lo; k <= hi && k < p.size(); ++k) best = std::max(best, p[k]);
  return best;
}

double Db(double ratio) {
  return 10 * std::log10(std::max(ratio, 1e-30));
}

struct Heard {
  double rmsDb;
  // The note's fundamental against what stands beside it: its peak over the strongest 1.35 to 1.9
  // semitones either side, and over everything below it that is no octave of it.
  double overNeighboursDb;
  double overSubharmonicsDb;
  double belowLoudestDb;  // the fundamental below the spectrum's strongest peak
};

Heard Measure(const std::vector<float>& x, std::size_t begin, int note) {
  const std::vector<float> part(x.begin() + static_cast<std::ptrdiff_t>(begin),
                                x.begin() + static_cast<std::ptrdiff_t>(begin + kWindow));
  const std::vector<double> p = testing::PowerSpectrum(part, kWindow);
  const double f = NoteHz(note);
  const double at = PeakNear(p, f, 25);
  double beside = 0;
  // Beyond the window's main lobe (±4 bins: 12 Hz), which at A3 is more than a semitone, and short
  // of a minor third, which a chord may hold.
  for (const double c : {-175.0, -150.0, 150.0, 175.0}) {
    beside = std::max(beside, PeakNear(p, f * std::pow(2.0, c / 1200), 15));
  }
  const double bin = kRate / kWindow;
  double below = 0;
  for (std::size_t k = static_cast<std::size_t>(30 / bin); k * bin < f * 0.9; ++k) {
    const double octaves = std::log2(f / (k * bin));
    if (std::abs(octaves - std::round(octaves)) * 1200 < 60) continue;  // an octave of the note
    below = std::max(below, p[k]);
  }
  const double loudest = *std::max_element(p.begin(), p.end());
  return {20 * std::log10(std::max(testing::AcRms(x, begin, begin + kWindow), 1e-9)),
          Db(at / beside), Db(at / below), Db(loudest / at)};
}

struct Run {
  int preset;
  const char* mode;
};

void PlayMelody(const Run& r) {
  // The process number keeps two suites on one machine out of each other's directories.
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("sidpanel_melody_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(r.preset) + "_" + r.mode);
  fs::remove_all(dir);
  fs::create_directories(dir / "presets");
  for (const auto& entry : fs::directory_iterator(SIDPANEL_SHIPPED_PRESETS)) {
    if (entry.path().filename() != "README" && entry.is_regular_file()) {
      fs::copy_file(entry.path(), dir / "presets" / entry.path().filename());
    }
  }
  std::ofstream(dir / "midi.conf") << "";
  {
    std::ofstream script(dir / "script.txt");
    if (r.preset != 1) script << "click PS" << r.preset << "\n";
    script << "wait " << kSettleMs << "\n";
    for (const int n : kNotes) {
      char on[32], off[32];
      std::snprintf(on, sizeof on, "midi 90 %02x 64\n", n);
      std::snprintf(off, sizeof off, "midi 80 %02x 00\n", n);
      script << on << "wait " << kHoldMs << "\n" << off << "wait " << kGapMs << "\n";
    }
  }
  const std::string command =
      std::string(SIDPANEL_PROGRAM) + " --headless --port emulated --midi-mode " + r.mode +
      " --preset-dir '" + (dir / "presets").string() + "' --midi-map '" +
      (dir / "midi.conf").string() + "' --script '" + (dir / "script.txt").string() + "' --wav '" +
      (dir / "out.wav").string() + "' 2>'" + (dir / "stderr.txt").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << testing::FileBytes(dir / "stderr.txt");
  const std::vector<float> x = testing::ReadWav((dir / "out.wav").string());
  const double scriptMs = kSettleMs + 3 * (kHoldMs + kGapMs);
  ASSERT_GT(x.size(), Samples(scriptMs));
  const std::size_t start = x.size() - Samples(scriptMs);
  std::vector<Heard> heard;
  for (int i = 0; i < 3; ++i) {
    const std::size_t on = start + Samples(kSettleMs + i * (kHoldMs + kGapMs));
    heard.push_back(Measure(x, on + Samples(40), kNotes[i]));
  }
  double loudest = -1e9;
  for (const Heard& h : heard) loudest = std::max(loudest, h.rmsDb);
  for (int i = 0; i < 3; ++i) {
    const Heard& h = heard[static_cast<std::size_t>(i)];
    char measured[200];
    std::snprintf(measured, sizeof measured,
                  "preset %d, %s, note %d: %.1f dB RMS (loudest %.1f), fundamental %+.1f dB over "
                  "its neighbours, %+.1f dB over lower pitches, %.1f dB below the strongest peak",
                  r.preset, r.mode, kNotes[i], h.rmsDb, loudest, h.overNeighboursDb,
                  h.overSubharmonicsDb, h.belowLoudestDb);
    SCOPED_TRACE(measured);
    EXPECT_GT(h.rmsDb, loudest - 10) << "not heard";
    EXPECT_GT(h.rmsDb, -60) << "silent";
    EXPECT_GT(h.overNeighboursDb, 10) << "not at its pitch";
    EXPECT_GT(h.overSubharmonicsDb, 6) << "a lower pitch is heard";
    EXPECT_LT(h.belowLoudestDb, 30) << "the fundamental is lost";
  }
}
#endif

TEST(Melody, EveryFactorySoundPlaysEveryNoteInEachModeThatFitsIt) {
#if !defined(SIDPANEL_PROGRAM) || !defined(SIDPANEL_SHIPPED_PRESETS)
  GTEST_SKIP() << "the sidpanel program is not part of this build";
#else
  for (int preset = 1; preset <= 9; ++preset) {
    for (const char* mode : {"sound", "poly", "unison", "mono"}) {
      // Mono plays VCO 1, which in the sync lead is the silent master.
      if (std::string(mode) == "mono" && preset == 6) continue;
      PlayMelody({preset, mode});
    }
  }
#endif
}

}  // namespace
}  // namespace sidpanel
