// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up lets window events run before preset 1 is on the panel; nothing the user does then
// may overwrite a sound file.

#include "app/system.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fakes.h"

namespace sidpanel {
namespace {

TEST(Startup, EndeAndPresetClicksDuringStartUpSaveNothing) {
  const auto dir = testing::FreshTestDir("sidpanel-startup");
  std::string preset1;
  for (int r = 0; r < 32; ++r) preset1 += std::to_string(r + 1) + "\r\n";
  std::ofstream(dir / "1.6581", std::ios::binary) << preset1;

  testing::FakeRig rig;
  auto& [log, port, clock, pump, errors] = rig;
  System system(port, clock, pump, errors, dir);
  bool quit = false;
  system.OnQuit([&] { quit = true; });
  Panel& panel = system.panel();
  // The first yield of start-up comes right after the caption is set.
  pump.pending.push_back([&] {
    panel.UserClick(panel.Get("PS3"));
    panel.UserEscape();
  });
  panel.RaiseLoad();

  EXPECT_FALSE(quit);
  EXPECT_EQ(testing::FileBytes(dir / "1.6581"), preset1);
  EXPECT_FALSE(std::filesystem::exists(dir / "Default.SQF")) << "nothing saved";
  EXPECT_EQ(system.presets().CurrentPreset, 1);
  EXPECT_EQ(panel.Value(panel.Get("PS1")), 1) << "the selected button names the current slot";
  EXPECT_EQ(system.image().RegisterImage()[0], 1) << "preset 1 loaded after all";

  // Once started, both work as usual.
  panel.UserEscape();
  EXPECT_TRUE(quit);
  EXPECT_TRUE(std::filesystem::exists(dir / "Default.SQF"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sidpanel
