// SPDX-License-Identifier: GPL-2.0-or-later
// The rendered file's format comes from its suffix; a suffix nobody writes is refused, never
// answered with WAV data under another name. --render-from leaves the start out.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "emulation/wav_renderer.h"
#include "signal_analysis.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;
constexpr std::int64_t kMs = 1'000'000;

ChipEvent Write(int reg, int value, std::int64_t ns) {
  return {ChipEvent::Type::Write, static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value),
          ns};
}

int MajorFormat(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return 0;
  sf_close(file);
  return info.format & SF_FORMAT_TYPEMASK;
}

TEST(SoundFileFormats, TheSuffixChoosesTheFormatAndTheFileStartsWhereAsked) {
  struct Case {
    std::string suffix;
    int major;
    bool lossless;
  };
  std::vector<Case> cases = {{".wav", SF_FORMAT_WAV, true},
                             {".WAV", SF_FORMAT_WAV, true},
                             {".flac", SF_FORMAT_FLAC, true},
                             {".ogg", SF_FORMAT_OGG, false}};
  std::string error;
  if (SoundFileFormat("x.mp3", error)) cases.push_back({".mp3", SF_FORMAT_MPEG, false});
  for (const Case& c : cases) {
    const std::string path = (fs::path(::testing::TempDir()) /
                              ("sidpanel_format_" + std::to_string(::getpid()) + c.suffix))
                                 .string();
    fs::remove(path);
    {
      // A 440 Hz triangle from 0 ms; the file starts at 300 ms and ends at 1300 ms.
      WavRenderer wav(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, path,
                      300 * kMs);
      ASSERT_TRUE(wav.Ok()) << c.suffix << ": " << wav.Error();
      for (const ChipEvent& e : {Write(0, 7493 & 0xFF, 0), Write(1, 7493 >> 8, 0),
                                 Write(6, 0xF0, 0), Write(24, 0x0F, 0), Write(4, 0x11, 0)})
        wav.OnChipEvent(e);
      ASSERT_TRUE(wav.Finish(1300 * kMs)) << c.suffix << ": " << wav.Error();
    }
    EXPECT_EQ(MajorFormat(path), c.major) << c.suffix;
    const std::vector<float> x = testing::ReadWav(path);
    if (c.lossless) {
      EXPECT_EQ(x.size(), 48'000u) << c.suffix;
    } else {
      // The lossy coders add their own padding.
      EXPECT_NEAR(static_cast<double>(x.size()), 48'000.0, 3'000.0) << c.suffix;
    }
    ASSERT_GT(x.size(), 40'000u) << c.suffix;
    const double hz = testing::ZeroCrossingHz(x, 48000, 4'800, 40'000);
    EXPECT_NEAR(testing::Cents(hz, 440.0291), 0.0, 2.0) << c.suffix << ": " << hz << " Hz";
  }
}

TEST(SoundFileFormats, AnUnknownSuffixIsRefusedNamingIt) {
  for (const std::string name : {"out.xyz", "out.wav.txt", "out"}) {
    std::string error;
    EXPECT_FALSE(SoundFileFormat(name, error)) << name;
    EXPECT_NE(error.find(name), std::string::npos) << error;
    const std::string path = (fs::path(::testing::TempDir()) / name).string();
    fs::remove(path);
    WavRenderer wav(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, path);
    EXPECT_FALSE(wav.Ok()) << name;
    EXPECT_FALSE(fs::exists(path)) << name << " was written";
  }
#ifdef SIDPANEL_PROGRAM
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("sidpanel_format_program_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string command = std::string(SIDPANEL_PROGRAM) +
                              " --headless --port emulated --preset-dir '" + dir.string() +
                              "' --wav '" + (dir / "out.xyz").string() + "' </dev/null 2>'" +
                              (dir / "err.txt").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_FALSE(fs::exists(dir / "out.xyz"));
  std::ifstream err(dir / "err.txt");
  const std::string text{std::istreambuf_iterator<char>(err), {}};
  EXPECT_NE(text.find(".xyz"), std::string::npos) << text;
#endif
}

}  // namespace
}  // namespace sidpanel
