// SPDX-License-Identifier: GPL-2.0-or-later
// The program's --diagnose report and how start-up treats the sound directory it is given.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_support.h"

namespace sidpanel::e2e {
namespace {

// Runs the real program in a Sandbox and judges it by its exit status, its output and the files it
// leaves. One case ties the status of --diagnose to the verdict in its text. The other names a
// sound directory that does not exist and follows it through a run that must not create it and a
// run of "ende" that must.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(DiagnoseProgram, ReportsEverySectionAndItsExitStatusMatchesItsVerdict) {
  Sandbox box;
  const Outcome run = box.Exec({"--diagnose", "--preset-dir", box.presets().string()});
  // Either verdict may be right, depending on the machine; what counts is that status and text
  // agree, as checked below.
  ASSERT_TRUE(run.status == 0 || run.status == 1) << run.status << run.err;
  for (const char* section : {"Version:", "Chip link:", "Parallel ports:", "Raw I/O:", "Audio:",
                              "MIDI:", "Sound directory:"}) {
    // The newlines on both sides make the title stand alone on its line.
    EXPECT_TRUE(Contains(run.out, std::string("\n") + section + "\n")) << section << run.out;
  }
  EXPECT_TRUE(
      Contains(run.out, std::string("sidpanel ") + SIDPANEL_VERSION + ", GPL-2.0-or-later"));
  EXPECT_TRUE(Contains(run.out, box.presets().string() + " (from --preset-dir)")) << run.out;
  EXPECT_TRUE(Contains(run.out, "10 of 10 sound files present")) << run.out;
  EXPECT_EQ(Contains(run.out, "Result: nothing here can make sound"), run.status == 1) << run.out;
  // What the audio and MIDI libraries say while they are probed is part of the report.
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.trace.empty());
}

TEST(SoundDirectoryProgram, AMissingPresetDirIsToldAtStartAndCreatedOnlyByEnde) {
  Sandbox box;
  const fs::path typo = box.root() / "Presest";
  const std::vector<std::string> args = {"--headless", "--port", "none", "--preset-dir",
                                         typo.string()};
  Outcome run = box.Exec(args, "get sVolume\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, typo.string() + " does not exist")) << run.err;
  EXPECT_TRUE(Contains(run.err, "sounds: " + typo.string() + " (from --preset-dir)")) << run.err;
  EXPECT_FALSE(fs::exists(typo));

  // The directory was still missing after the first run, so what is found below was made by this
  // one.
  run = box.Exec(args, "ende\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_regular_file(typo / "1.6581"));
  EXPECT_TRUE(fs::is_regular_file(typo / "Default.SQF"));
}

}  // namespace
}  // namespace sidpanel::e2e
