// SPDX-License-Identifier: GPL-2.0-or-later
// A home the user cannot write (a read-only home, a kiosk account): the factory sounds play,
// read from where the program finds them, and everything says that nothing can be saved.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e_support.h"

namespace sidpanel::e2e {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ReadOnlyHomeTest, TheFactorySoundsPlayAndEveryoneIsToldNothingCanBeSaved) {
  if (::geteuid() != 0) GTEST_SKIP() << "running the program as nobody needs root";
  Sandbox box;
  // A home nobody may write, as a read-only file system is to everyone.
  const fs::path home = box.root() / "home";
  fs::create_directory(home);
  ASSERT_EQ(::chmod(box.root().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
  const std::vector<std::string> asNobody = {"/usr/bin/env",     "-u",
                                             "XDG_DATA_HOME",    "HOME=" + home.string(),
                                             "/usr/bin/setpriv", "--reuid=65534",
                                             "--regid=65534",    "--clear-groups"};
  const std::string dir = (home / ".local" / "share" / "sidpanel" / "Presets").string();

  const Outcome run =
      box.Exec({"--headless", "--port", "emulated"}, "get sVolume\nende\n", asNobody);
  // The sound of slot 1 as shipped, not a panel of zeros.
  const std::vector<int> shipped = Shipped("1.6581");
  ASSERT_GE(run.OutLines().size(), 1u) << run.err;
  EXPECT_EQ(run.OutLines()[0], std::to_string(shipped[24] & 0x0f)) << run.err;
  EXPECT_TRUE(Contains(run.err, "sounds: nothing can be saved: cannot create " + dir)) << run.err;
  EXPECT_TRUE(Contains(run.err, "the factory sounds are read from")) << run.err;
  // "Ende" could not save, says where, and the run says so by its status.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Contains(run.err, "cannot create the sound directory " + dir)) << run.err;
  EXPECT_TRUE(Contains(run.err, "Not ended")) << run.err;
  EXPECT_TRUE(fs::is_empty(home));

  const Outcome diagnosed = box.Exec({"--diagnose"}, "", asNobody);
  EXPECT_TRUE(Contains(
      diagnosed.out, "does not exist and cannot be created: " + home.string() + " is not writable"))
      << diagnosed.out;
  EXPECT_FALSE(Contains(diagnosed.out, "the next start creates it")) << diagnosed.out;
}

}  // namespace
}  // namespace sidpanel::e2e
