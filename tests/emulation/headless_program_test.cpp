// The whole program, headless on the emulated board: a script sets up a sound on the panel and a
// step trigger opens its gate; the WAV file it renders must carry the note.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_process.h"
#include "signal_analysis.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

#ifdef SIDPANEL_PROGRAM
int RunHeadless(const fs::path& dir, const std::string& script) {
  fs::create_directories(dir / "presets");
  std::ofstream(dir / "script.txt") << script;
  const std::string command = std::string(SIDPANEL_PROGRAM) + " --headless --port emulated" +
                              " --preset-dir '" + (dir / "presets").string() + "' --script '" +
                              (dir / "script.txt").string() + "' --wav '" +
                              (dir / "out.wav").string() + "' >'" + (dir / "stdout.txt").string() +
                              "' 2>'" + (dir / "stderr.txt").string() + "'";
  return std::system(command.c_str());
}

std::string Text(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}
#endif

TEST(HeadlessProgram, AStepTriggerOpensTheGateOfA440HzNote) {
#ifndef SIDPANEL_PROGRAM
  GTEST_SKIP() << "the sidpanel program is not part of this build";
#else
  const fs::path dir = fs::path(::testing::TempDir()) / "sidpanel_emulation_headless";
  fs::remove_all(dir);
  // An empty preset directory leaves every register 0.
  const int status = RunHeadless(dir, testing::HeldNoteScript(0, 300, 1000));
  ASSERT_EQ(status, 0) << Text(dir / "stderr.txt");
  const std::vector<float> x = testing::ReadWav((dir / "out.wav").string());
  ASSERT_GT(x.size(), 48000u);
  // The gate opened 1000 ms before the end; before that the voice was silent, its gate closed.
  const std::size_t opened = x.size() - 48000;
  EXPECT_LT(testing::AcRms(x, opened - 9600, opened), 1e-3);
  const double hz = testing::ZeroCrossingHz(x, 48000, opened + 9600, x.size());
  EXPECT_NEAR(testing::Cents(hz, testing::kHeldNoteHz), 0.0, 1.0) << hz << " Hz";
  EXPECT_GT(testing::AcRms(x, opened + 9600, x.size()), 0.02);
#endif
}

}  // namespace
}  // namespace sidpanel
