// SPDX-License-Identifier: GPL-2.0-or-later
// Earlier versions of the sound files: what a save keeps before it replaces a file, what happens
// to bad and unreadable files, saving through links, and the sweep of a crashed save's leftovers.

#include "soundfiles/sound_history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fakes.h"
#include "soundfiles/number_file.h"
#include "soundfiles/sound_file.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Sound(int seed) {
  std::vector<std::uint8_t> v(32);
  for (int i = 0; i < 32; ++i) v[i] = static_cast<std::uint8_t>(seed * 7 + i);
  return v;
}

std::vector<std::string> Contents(const std::vector<HistoryVersion>& versions) {
  std::vector<std::string> all;
  for (const auto& v : versions) all.push_back(testing::FileBytes(v.path));
  return all;
}

class SoundHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testing::FreshTestDir("sidpanel-history"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Reports() const {
    std::string all;
    for (const auto& m : errors.messages) all += m + "\n";
    return all;
  }

  fs::path dir;
  testing::CollectingErrors errors;
};

TEST(HistoryStampTest, IsTheUtcTimeToTheMillisecond) {
  using namespace std::chrono;
  // 2026-12-24 10:15:00.123 UTC
  const sys_days day = year(2026) / December / 24;
  const auto when = day + hours(10) + minutes(15) + milliseconds(123);
  EXPECT_EQ(HistoryStamp(system_clock::time_point(when)), "20261224T101500.123Z");
  EXPECT_TRUE(IsHistoryStamp("20261224T101500.123Z"));
  for (const char* bad : {"20261224T101500.123", "20261224-101500.123Z", ".20261224T101500.123Z",
                          "2026122xT101500.123Z"}) {
    EXPECT_FALSE(IsHistoryStamp(bad)) << bad;
  }
  // A version's name: the stamp alone, or marked as a sound that was never saved.
  bool unsaved = true;
  EXPECT_TRUE(IsVersionName("20261224T101500.123Z", &unsaved));
  EXPECT_FALSE(unsaved);
  EXPECT_TRUE(IsVersionName("20261224T101500.123Z-unsaved", &unsaved));
  EXPECT_TRUE(unsaved);
  for (const char* bad : {"20261224T101500.123Z-unsave", "20261224T101500.123Z-unsavedx",
                          "2026122xT101500.123Z-unsaved", "-unsaved"}) {
    EXPECT_FALSE(IsVersionName(bad)) << bad;
  }
}

TEST_F(SoundHistoryTest, AnUnsavedSoundIsAVersionMarkedAsSuchInItsPlaceInTime) {
  const fs::path file = dir / "1.6581";
  ASSERT_FALSE(KeepVersion(file, "saved\r\n").path.empty());
  const KeptVersion unsaved = KeepVersion(file, "unsaved\r\n", true);
  ASSERT_FALSE(unsaved.path.empty()) << unsaved.error;
  EXPECT_EQ(unsaved.path.filename().string().substr(20), "-unsaved");
  EXPECT_EQ(KeepVersion(file, "unsaved\r\n", true).path, unsaved.path) << "no second copy";
  ASSERT_FALSE(KeepVersion(file, "later\r\n").path.empty());
  const std::vector<HistoryVersion> versions = ListVersions(file);
  ASSERT_EQ(versions.size(), 3u);
  EXPECT_EQ(versions[1].path, unsaved.path) << "newest first, by time";
  EXPECT_EQ(std::vector<bool>({versions[0].unsaved, versions[1].unsaved, versions[2].unsaved}),
            std::vector<bool>({false, true, false}));
}

// Names hold whole milliseconds: versions made within one must still list newest first, whether
// the marked (unsaved) one or the plain one came first. Quick rounds make such pairs often.
TEST_F(SoundHistoryTest, VersionsMadeWithinOneMillisecondListNewestFirst) {
  const fs::path file = dir / "1.6581";
  for (int round = 0; round < 60; ++round) {
    for (const bool unsavedFirst : {true, false}) {
      const std::string first = std::to_string(round) + (unsavedFirst ? "u" : "s") + "\r\n";
      const std::string second = std::to_string(round) + "later" + (unsavedFirst ? "s" : "u");
      ASSERT_FALSE(KeepVersion(file, first, unsavedFirst).path.empty());
      const KeptVersion later = KeepVersion(file, second, !unsavedFirst);
      ASSERT_FALSE(later.path.empty()) << later.error;
      ASSERT_EQ(ListVersions(file).front().path, later.path) << "round " << round;
    }
  }
}

TEST_F(SoundHistoryTest, EachSaveKeepsTheOldFileAndTheNewestHundredStay) {
  const fs::path file = dir / "1.6581";
  std::vector<std::string> written;
  for (int i = 0; i < 105; ++i) {
    ASSERT_TRUE(SaveNumberFile(file, Sound(i), errors)) << Reports();
    written.push_back(FormatNumberLines(Sound(i)));
  }
  // Saving what is already there again keeps no copy of it.
  ASSERT_TRUE(SaveNumberFile(file, Sound(104), errors));
  EXPECT_TRUE(errors.messages.empty()) << Reports();

  const auto versions = ListVersions(file);
  ASSERT_EQ(versions.size(), kKeptVersions);
  // Newest first: the file before the last save, back to the 100th before it.
  std::vector<std::string> expected(written.rbegin() + 1, written.rbegin() + 101);
  EXPECT_EQ(Contents(versions), expected);
  std::vector<std::string> names;
  for (const auto& v : versions) {
    EXPECT_TRUE(IsHistoryStamp(v.stamp)) << v.stamp;
    EXPECT_EQ(v.path.parent_path(), dir / ".history" / "1.6581");
    names.push_back(v.stamp);
  }
  EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend()));
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "names are unique";
  EXPECT_EQ(testing::FileBytes(file), written.back());
}

TEST_F(SoundHistoryTest, ABadFileIsCopiedAsItWasBeforeTheZerosCanReplaceIt) {
  const fs::path file = dir / "2.6581";
  const std::string bad = "12\r\n34\r\nabc\r\n" + std::string(100, 'x');
  testing::PutFile(file, bad);
  std::vector<std::uint8_t> values(32, 9);
  EXPECT_FALSE(LoadNumberFile(file, values, errors));
  ASSERT_EQ(errors.messages.size(), 1u);
  const auto versions = ListVersions(file);
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(testing::FileBytes(versions[0].path), bad);
  EXPECT_NE(errors.messages[0].find("line 3"), std::string::npos) << Reports();
  EXPECT_NE(errors.messages[0].find(versions[0].path.string()), std::string::npos) << Reports();

  // The save of the zero-filled sound keeps no second copy of the same bytes.
  ASSERT_TRUE(SaveNumberFile(file, values, errors));
  EXPECT_EQ(ListVersions(file).size(), 1u);
  EXPECT_EQ(testing::FileBytes(file), FormatNumberLines(values));
}

TEST_F(SoundHistoryTest, AFileThatCannotBeReadIsNeverReplacedAndTheSoundGoesToTheHistory) {
  const fs::path file = dir / "3.6581";
  fs::create_directory(file);
  testing::PutFile(file / "inside", "mine");
  std::vector<std::uint8_t> values(32, 5);
  EXPECT_FALSE(LoadNumberFile(file, values, errors));
  EXPECT_EQ(values, std::vector<std::uint8_t>(32, 0));
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.messages[0].find("will not be replaced"), std::string::npos) << Reports();
  EXPECT_TRUE(ListVersions(file).empty()) << "a directory is not copied";

  errors.messages.clear();
  EXPECT_TRUE(SaveNumberFile(file, Sound(3), errors)) << "the user is never stuck";
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(testing::FileBytes(file / "inside"), "mine");
  const auto versions = ListVersions(file);
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(testing::FileBytes(versions[0].path), FormatNumberLines(Sound(3)));
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.messages[0].find(versions[0].path.string()), std::string::npos) << Reports();
}

TEST_F(SoundHistoryTest, AByteOrderMarkIsSkippedAndAnythingLikeItIsABadField) {
  struct Case {
    std::string text;
    bool good;
    int first;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF"
       "7\r\n8\r\n",
       true, 7},
      {"\xEF\xBB\xBF"
       "\xEF\xBB\xBF"
       "7\r\n8\r\n",
       false, 0},  // only one, at the start
      {"\xEF\xBB"
       "7\r\n8\r\n",
       false, 0},
      {"\xEF"
       "7\r\n8\r\n",
       false, 0},
      {"7\r\n\xEF\xBB\xBF"
       "8\r\n",
       false, 7},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    std::uint8_t values[2] = {99, 99};
    const auto problem = ReadNumberFields(in, values);
    EXPECT_EQ(!problem.has_value(), c.good) << c.text;
    EXPECT_EQ(values[0], c.first) << c.text;
    if (c.good) {
      EXPECT_EQ(values[1], 8);
    }
    if (problem) {
      EXPECT_NE(problem->what.Text().find("\\xef"), std::string::npos) << problem->what;
    }
  }
}

TEST_F(SoundHistoryTest, ALinkedFileIsReplacedWhereItLivesAndTheLinkStays) {
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere / "deeper");
  testing::PutFile(elsewhere / "deeper" / "real.6581", FormatNumberLines(Sound(1)));
  // A chain: 4.6581 -> elsewhere/hop.6581 -> deeper/real.6581 (both relative).
  fs::create_symlink("deeper/real.6581", elsewhere / "hop.6581");
  fs::create_symlink("elsewhere/hop.6581", dir / "4.6581");
  // A dangling link makes the file it names.
  fs::create_symlink("elsewhere/new.6581", dir / "5.6581");

  ASSERT_TRUE(SaveNumberFile(dir / "4.6581", Sound(2), errors)) << Reports();
  ASSERT_TRUE(SaveNumberFile(dir / "5.6581", Sound(3), errors)) << Reports();

  EXPECT_TRUE(fs::is_symlink(dir / "4.6581"));
  EXPECT_TRUE(fs::is_symlink(elsewhere / "hop.6581"));
  EXPECT_EQ(testing::FileBytes(elsewhere / "deeper" / "real.6581"), FormatNumberLines(Sound(2)));
  EXPECT_TRUE(fs::is_symlink(dir / "5.6581"));
  EXPECT_EQ(testing::FileBytes(elsewhere / "new.6581"), FormatNumberLines(Sound(3)));
  // The old contents are kept under the name the program knows the file by.
  const auto versions = ListVersions(dir / "4.6581");
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(testing::FileBytes(versions[0].path), FormatNumberLines(Sound(1)));
  // No temporary is left in either directory.
  for (const fs::path& d : {dir, elsewhere, elsewhere / "deeper"}) {
    for (const auto& e : fs::directory_iterator(d)) {
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
  }

  // A link that leads nowhere readable is a file that cannot be read: it stays, and the sound
  // goes into the history.
  fs::create_symlink("loop.6581", dir / "loop.6581");
  EXPECT_TRUE(SaveNumberFile(dir / "loop.6581", Sound(4), errors));
  EXPECT_TRUE(fs::is_symlink(dir / "loop.6581"));
  ASSERT_EQ(ListVersions(dir / "loop.6581").size(), 1u);
  EXPECT_EQ(testing::FileBytes(ListVersions(dir / "loop.6581")[0].path),
            FormatNumberLines(Sound(4)));
}

TEST_F(SoundHistoryTest, ASavedFileKeepsItsPermissionsButNeverItsSetIdBits) {
  const fs::path file = dir / "6.6581";
  testing::PutFile(file, FormatNumberLines(Sound(1)));
  fs::permissions(file, static_cast<fs::perms>(06751));
  ASSERT_TRUE(SaveNumberFile(file, Sound(2), errors)) << Reports();
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0751u);
}

// A process number that is surely gone: a child's, once it has been reaped.
std::string GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return std::to_string(child);
}

TEST_F(SoundHistoryTest, TheSweepRemovesOnlyTheTemporariesOfOurSavesWhoseProcessIsGone) {
  fs::create_directories(dir / ".history" / "1.6581");
  const std::string gone = GonePid();
  const std::vector<fs::path> stale = {
      dir / (".1.6581.tmp-" + gone + "-0-456"),
      dir / (".Default.SQF.tmp-" + gone + "-1-2"),
      dir / ".history" / "1.6581" / (".20261224T101500.123Z.tmp-" + gone + "-0-1"),
      dir / ".history" / "1.6581" / (".20261224T101500.124Z-unsaved.tmp-" + gone + "-0-1"),
  };
  const std::vector<fs::path> kept = {
      dir / "1.6581",
      dir / ".notes.tmp-1",
      dir / ".1.6581.tmp-",
      dir / "1.6581.tmp-1",
      dir / ".history" / "1.6581" / "20261224T101500.123Z",
      dir / ".history" / "1.6581" / "20261224T101500.124Z-unsaved",
      dir / ".history" / "1.6581" / (".20261224T101500.125Z-x.tmp-" + gone + "-0-1"),
      // A user's own file that only begins like ours.
      dir / ".Default.SQF.tmp-before-my-edit",
      dir / (".1.6581.tmp-" + gone + "-0"),
      dir / (".1.6581.tmp-" + gone + "-0-1-2"),
      dir / (".1.6581.tmp-" + gone + "-0-1.bak"),
      // A save in progress in another program that is still running (process 1 always is).
      dir / ".3.6581.tmp-1-0-1",
      dir / ".history" / "1.6581" / ".20261224T101500.123Z.tmp-1-0-1",
  };
  for (const auto& f : stale) testing::PutFile(f, "x");
  for (const auto& f : kept) testing::PutFile(f, "x");
  // A link named like a temporary is left alone, and so is what it points to.
  fs::create_symlink("1.6581", dir / (".2.6581.tmp-" + gone + "-0-0"));

  EXPECT_EQ(RemoveStaleTemporaries(dir, {"1.6581", "2.6581", "3.6581", "Default.SQF"}), 4);
  for (const auto& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
  for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_TRUE(fs::is_symlink(dir / (".2.6581.tmp-" + gone + "-0-0")));
}

}  // namespace
}  // namespace sidpanel
