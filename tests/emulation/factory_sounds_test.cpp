// SPDX-License-Identifier: GPL-2.0-or-later
// The factory banks as an instrument: every shipped sound plays A3, C4 and E4 in the default
// voice mode, each note heard and none more than 10 dB below the loudest of the three. The whole
// program renders each bank headless from MIDI notes, so the test hears what a user would.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "signal_analysis.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 48000;
constexpr int kHoldMs = 500;
constexpr int kSkipMs = 30;
constexpr int kGapMs = 3000;            // longer than any shipped release
constexpr int kNotes[] = {57, 60, 64};  // A3, C4, E4
const char* const kNoteNames[] = {"A3", "C4", "E4"};

class FactoryBank : public ::testing::TestWithParam<const char*> {};

TEST_P(FactoryBank, EverySoundPlaysEveryNote) {
#if !defined(SIDPANEL_PROGRAM) || !defined(SIDPANEL_SHIPPED_PRESETS)
  GTEST_SKIP() << "the sidpanel program is not part of this build";
#else
  const std::string bank = GetParam();
  // Of this process's own: other runs of the suite may play the same bank meanwhile.
  const fs::path dir = fs::path(::testing::TempDir()) /
                       ("sidpanel-factory-" + bank + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(SIDPANEL_SHIPPED_PRESETS, dir / "presets", fs::copy_options::recursive);

  // The LFO off, so that nothing but the notes opens a gate; the bank chosen again even for the
  // first one, which loads its slot 1 with its gates closed. Every slot then plays the three
  // notes, each held and followed by a gap; the times of the note-ons are kept for the measure.
  std::string script = "set cLFO1on 0\nbank " + bank + "\nwait 1000\n";
  std::vector<std::pair<int, long> > onsets;  // (slot, ms from the script's start)
  long ms = 1000;
  char line[64];
  for (int slot = 1; slot <= 9; ++slot) {
    if (slot > 1) script += "click PS" + std::to_string(slot) + "\n";
    for (int note : kNotes) {
      std::snprintf(line, sizeof line, "midi 90 %02x 7f\nwait %d\nmidi 80 %02x 00\nwait %d\n", note,
                    kHoldMs, note, kGapMs);
      script += line;
      onsets.emplace_back(slot, ms);
      ms += kHoldMs + kGapMs;
    }
  }
  std::ofstream(dir / "script.txt") << script;
  const fs::path wav = dir / "out.wav";
  const pid_t child = testing::SpawnChild(
      {SIDPANEL_PROGRAM, "--headless", "--port", "emulated", "--midi-mode", "sound", "--preset-dir",
       (dir / "presets").string(), "--script", (dir / "script.txt").string(), "--wav", wav.string(),
       "--render-from", "700"},
      {}, dir / "output.txt");
  ASSERT_GT(child, 0);
  ASSERT_EQ(testing::WaitChild(child), 0) << testing::FileText(dir / "output.txt");
  const std::vector<float> x = testing::ReadWav(wav.string());
  ASSERT_GE(x.size(), static_cast<std::size_t>(ms) * kRate / 1000);

  for (int slot = 1; slot <= 9; ++slot) {
    double db[3] = {};
    for (int i = 0; i < 3; ++i) {
      const long on = onsets[static_cast<std::size_t>((slot - 1) * 3 + i)].second;
      // From 30 ms on: a gate opened on a voice without a waveform thumps (the chip's own offset
      // moved by the envelope), and that thump, gone through the output's coupling within a few
      // milliseconds, is no note.
      const auto begin = static_cast<std::size_t>((on + kSkipMs) * kRate / 1000);
      const auto end = static_cast<std::size_t>((on + kHoldMs) * kRate / 1000);
      db[i] = 20 * std::log10(std::max(testing::AcRms(x, begin, end), 1e-9));
    }
    const double loudest = *std::max_element(db, db + 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(bank + " slot " + std::to_string(slot) + " " + kNoteNames[i]);
      EXPECT_GT(db[i], -45.0) << "not heard";
      EXPECT_GE(db[i], loudest - 10.0)
          << "A3 " << db[0] << " dB, C4 " << db[1] << " dB, E4 " << db[2] << " dB";
    }
  }
  fs::remove_all(dir);
#endif
}

INSTANTIATE_TEST_SUITE_P(Banks, FactoryBank,
                         ::testing::Values("Standard", "Bass", "Lead", "Pads", "Perkussion"));

}  // namespace
}  // namespace sidpanel
