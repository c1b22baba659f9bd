// SPDX-License-Identifier: GPL-2.0-or-later
// What the emulated board sounds like, heard through the WAV file it renders in virtual time:
// the chip is driven exactly as the program drives it, register writes through the board bus on
// the emulated port.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/clock.h"
#include "chiplink/board_bus.h"
#include "emulation/emulated_board.h"
#include "emulation/emulated_port.h"
#include "fakes/fakes.h"
#include "signal_analysis.h"

namespace sidpanel {
namespace {

using testing::CollectingErrors;

constexpr double kRate = 48000;
constexpr std::int64_t kMs = 1'000'000;
constexpr int kTicksPerLfoPulse = 13;

std::size_t At(std::int64_t ns) {
  return static_cast<std::size_t>(ns * 48 / kMs);
}

std::string TempWav(const std::string& name) {
  return (std::filesystem::path(::testing::TempDir()) /
          ("sidpanel_emulation_" + std::to_string(::getpid()) + "_" + name + ".wav"))
      .string();
}

// The program's way in: InitBoard at start, then register writes, time from a virtual clock.
struct Session {
  explicit Session(const std::string& wav,
                   EmulationOptions::Chip chip = EmulationOptions::Chip::Mos6581,
                   EmulationOptions::Standard standard = EmulationOptions::Standard::Pal)
      : board(clock, Options(wav, chip, standard), errors), bus(board.Port(), clock) {
    bus.UseBase(EmulatedPort::kBase);
    bus.InitBoard();
  }
  static EmulationOptions Options(const std::string& wav, EmulationOptions::Chip chip,
                                  EmulationOptions::Standard standard) {
    EmulationOptions o;
    o.chip = chip;
    o.standard = standard;
    o.liveAudio = false;
    o.wavPath = wav;
    return o;
  }
  void Write(int reg, int value) {
    bus.WriteChipRegister(static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value));
  }
  // Voice 1's frequency, low byte before high byte as the flush sends them.
  void Frequency(int value) {
    Write(0, value & 0xFF);
    Write(1, value >> 8);
  }
  void Wait(std::int64_t ms) { clock.AdvanceNs(ms * kMs); }
  std::vector<float> Finish(const std::string& wav) {
    EXPECT_TRUE(board.Finish(clock.NowNs()));
    return testing::ReadWav(wav);
  }

  VirtualClock clock;
  CollectingErrors errors;
  EmulatedBoard board;
  BoardBus bus;
};

// VCO 1 at 440 Hz: frequency value 7493, triangle, attack and decay 0, sustain 15, volume 15.
void Play440(Session& s) {
  s.Frequency(7493);
  s.Write(5, 0x00);
  s.Write(6, 0xF0);
  s.Write(24, 0x0F);
  s.Write(4, 0x11);
}

TEST(ChipSound, FrequencyValue7493WithTriangleSounds440HzAtThePalClock) {
  using Chip = EmulationOptions::Chip;
  using Standard = EmulationOptions::Standard;
  struct Case {
    Chip chip;
    Standard standard;
    double hz;
  };
  // 7493 * clock / 2^24: 440.03 Hz at PAL's 985248 Hz, 456.77 Hz at NTSC's 1022727 Hz.
  for (const Case& c :
       {Case{Chip::Mos6581, Standard::Pal, 440.0291}, Case{Chip::Mos8580, Standard::Pal, 440.0291},
        Case{Chip::Mos6581, Standard::Ntsc, 456.7679}}) {
    const std::string what = std::string(ChipName(c.chip)) + " " + StandardName(c.standard);
    const std::string wav = TempWav("a440");
    Session s(wav, c.chip, c.standard);
    Play440(s);
    const std::size_t start = At(s.clock.NowNs());
    s.Wait(1200);
    const std::vector<float> x = s.Finish(wav);
    ASSERT_EQ(x.size(), At(s.clock.NowNs())) << what;
    // Skip the first 200 ms: the output stage's DC settles from the volume step there.
    const std::size_t from = start + At(200 * kMs);
    const double hz = testing::ZeroCrossingHz(x, kRate, from, x.size());
    EXPECT_NEAR(testing::Cents(hz, c.hz), 0.0, 1.0) << what << " measured " << hz << " Hz";
    EXPECT_GT(testing::AcRms(x, from, x.size()), 0.02) << what;
    EXPECT_TRUE(s.errors.messages.empty()) << what;
  }
}

// A pulse at width 0 stays high: the voice's output is its envelope alone, so each note's onset
// is a sharp ramp whose place can be measured to a fraction of a sample.
void PrepareEnvelopeVoice(Session& s) {
  s.Frequency(7493);
  s.Write(2, 0x00);
  s.Write(3, 0x00);
  s.Write(5, 0x00);
  s.Write(6, 0xF0);
  s.Write(24, 0x0F);
  s.Write(4, 0x40);
}

// Gates opened every 13 ticks of 5 ms and closed 6 ticks later, as LFO 1 does.
std::vector<std::int64_t> LfoGates(Session& s, int pulses) {
  std::vector<std::int64_t> opened;
  for (int tick = 0; tick < pulses * kTicksPerLfoPulse; ++tick) {
    if (tick % kTicksPerLfoPulse == 0) {
      opened.push_back(s.clock.NowNs());
      s.Write(4, 0x41);
    } else if (tick % kTicksPerLfoPulse == 6) {
      s.Write(4, 0x40);
    }
    s.Wait(5);
  }
  return opened;
}

// How far, and in which direction, a note's attack drives the output from its resting level (the
// output stage's high-pass lets the level sink back within some 10 ms).
float AttackStep(const std::vector<float>& x, std::size_t opened) {
  float step = 0;
  for (std::size_t i = opened; i < opened + At(5 * kMs); ++i) {
    const float d = x[i] - x[opened - At(kMs)];
    if (std::fabs(d) > std::fabs(step)) step = d;
  }
  return step;
}

TEST(ChipSound, LfoGatedNotesStart65MsApartWithinOneSample) {
  const std::string wav = TempWav("lfo");
  Session s(wav);
  PrepareEnvelopeVoice(s);
  s.Wait(300);
  const std::vector<std::int64_t> opened = LfoGates(s, 10);
  const std::vector<float> x = s.Finish(wav);
  const float step = AttackStep(x, At(opened[0]));
  ASSERT_GT(std::fabs(step), 0.05f);
  std::vector<double> onsets = testing::Onsets(x, 20, step / 10, At(10 * kMs));
  // The volume's step when the voice was prepared is no note.
  std::erase_if(onsets,
                [&](double at) { return at < static_cast<double>(At(opened[0] - 5 * kMs)); });
  ASSERT_EQ(onsets.size(), opened.size());
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    // Where the gate was opened, give or take the envelope's first steps and the detector's lag.
    EXPECT_NEAR(onsets[i], static_cast<double>(At(opened[i])), 24.0) << "onset " << i;
    if (i > 0) {
      EXPECT_NEAR(onsets[i] - onsets[i - 1], 65 * 48, 1.0) << "onset " << i;
    }
  }
}

TEST(ChipSound, InitBoardsResetSilencesTheChip) {
  const std::string wav = TempWav("reset");
  Session s(wav);
  Play440(s);
  s.Wait(500);
  const std::int64_t initAt = s.clock.NowNs();
  s.bus.InitBoard();  // the reset pulse starts 500 ms in and lasts 100 ms
  s.Wait(300);
  const std::vector<float> x = s.Finish(wav);
  const double playing = testing::AcRms(x, At(initAt + 100 * kMs), At(initAt + 500 * kMs));
  // From the end of the reset pulse on: by then the output stage has let the DC step of the
  // volume die away.
  const double after = testing::AcRms(x, At(initAt + 600 * kMs), x.size());
  ASSERT_GT(playing, 0.02);
  EXPECT_LT(after, playing * 1e-3) << "playing " << playing << ", after the reset " << after;
}

TEST(ChipSound, TheWavFileHoldsExactlyTheRenderedSpanAndIsTheSameEveryRun) {
  std::string first;
  for (int run = 0; run < 2; ++run) {
    const std::string wav = TempWav("repeat");
    Session s(wav);
    PrepareEnvelopeVoice(s);
    LfoGates(s, 3);
    s.Wait(3);
    const std::int64_t end = s.clock.NowNs() + 123'456;  // not on a sample boundary
    ASSERT_TRUE(s.board.Finish(end));
    EXPECT_EQ(testing::ReadWav(wav).size(), static_cast<std::size_t>(end * 48 / kMs));
    const std::string bytes = testing::FileBytes(wav);
    if (run == 0) {
      first = bytes;
    } else {
      EXPECT_TRUE(bytes == first) << "the second run's file differs";
    }
  }
}

TEST(ChipSound, AWavFileThatCannotBeWrittenIsReportedOnceAndTheBoardWorksOn) {
  for (const std::string& path :
       {std::string("/nonexistent-dir/out.wav"), std::string("/dev/full")}) {
    VirtualClock clock;
    CollectingErrors errors;
    EmulationOptions o;
    o.liveAudio = false;
    o.wavPath = path;
    EmulatedBoard board(clock, o, errors);
    BoardBus bus(board.Port(), clock);
    bus.UseBase(EmulatedPort::kBase);
    bus.InitBoard();
    for (int i = 0; i < 100; ++i) {
      bus.WriteChipRegister(24, 0x0F);
      clock.AdvanceNs(100 * kMs);
    }
    EXPECT_FALSE(board.Finish(clock.NowNs())) << path;
    ASSERT_EQ(errors.messages.size(), 1u) << path;
    EXPECT_NE(errors.messages[0].find(path), std::string::npos) << errors.messages[0];
  }
}

TEST(ChipSound, WithoutASoundCardTheBoardSaysSoOnceAndWorksOnSilently) {
  VirtualClock clock;
  CollectingErrors errors;
  EmulatedBoard board(clock, EmulationOptions{}, errors);
  if (errors.messages.empty()) GTEST_SKIP() << "this machine has a sound card";
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.messages[0].find("no sound"), std::string::npos) << errors.messages[0];
  EXPECT_NE(board.Port().Describe().find("audio: silent"), std::string::npos)
      << board.Port().Describe();
  EXPECT_EQ(board.Port().CapabilityText(0x378, 1, 1, 0, 0xFF), " Emulation (stumm)");
  BoardBus bus(board.Port(), clock);
  bus.UseBase(EmulatedPort::kBase);
  bus.InitBoard();
  for (int reg = 0; reg < 32; ++reg) bus.WriteChipRegister(static_cast<std::uint8_t>(reg), 0x0F);
  EXPECT_TRUE(board.Finish(clock.NowNs()));
  EXPECT_EQ(errors.messages.size(), 1u);
}

}  // namespace
}  // namespace sidpanel
