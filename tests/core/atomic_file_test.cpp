// The atomic replace every save goes through: what it leaves on success and on each failure.

#include "soundfiles/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << path;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class AtomicWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) /
           ("sidpanel_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    SetAtomicWriteHookForTesting({});
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path dir_;
  const std::string new_text_ = "37\r\n17\r\n0\r\n";
};

using Names = std::vector<std::string>;

TEST_F(AtomicWriteTest, CreatesOrReplacesTheTargetAndLeavesNothingElse) {
  const fs::path target = dir_ / "1.6581";
  EXPECT_EQ(WriteFileAtomically(target, "old\r\n"), std::nullopt);
  EXPECT_EQ(Slurp(target), "old\r\n");

  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(WriteFileAtomically(target, new_text_), std::nullopt);
  EXPECT_EQ(Slurp(target), new_text_);
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Listing(), (Names{"1.6581"}));
}

TEST_F(AtomicWriteTest, RelativeTargetLandsInTheCurrentDirectory) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  const auto error = WriteFileAtomically("Default.SQF", "5\r\n");
  fs::current_path(before);
  EXPECT_EQ(error, std::nullopt);
  EXPECT_EQ(Slurp(dir_ / "Default.SQF"), "5\r\n");
  EXPECT_EQ(Listing(), (Names{"Default.SQF"}));
}

TEST_F(AtomicWriteTest, FailuresNameTheFileAndTheReasonAndCreateNothing) {
  struct Case {
    fs::path target;
    std::string reason;
  };
  const Case cases[] = {
      {dir_ / "Presets" / "1.6581", "No such file or directory"},
      {dir_ / "Presets" / "", "the path names no file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const auto error = WriteFileAtomically(c.target, new_text_);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("\"" + c.target.string() + "\""), std::string::npos) << *error;
    EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
    EXPECT_EQ(Listing(), Names{});
  }
}

TEST_F(AtomicWriteTest, TargetThatIsADirectoryStaysAndTheTemporaryIsRemoved) {
  const fs::path target = dir_ / "1.6581";
  fs::create_directory(target);
  Put(target / "inside", "keep");
  const auto error = WriteFileAtomically(target, new_text_);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("replacing the old file failed"), std::string::npos) << *error;
  EXPECT_EQ(Slurp(target / "inside"), "keep");
  EXPECT_EQ(Listing(), (Names{"1.6581"}));
}

TEST_F(AtomicWriteTest, UnwritableDirectoryIsAnError) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const fs::path target = dir_ / "1.6581";
  Put(target, "old\r\n");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  const auto error = WriteFileAtomically(target, new_text_);
  fs::permissions(dir_, fs::perms::owner_all);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("Permission denied"), std::string::npos) << *error;
  EXPECT_EQ(Slurp(target), "old\r\n");
  EXPECT_EQ(Listing(), (Names{"1.6581"}));
}

TEST_F(AtomicWriteTest, TemporaryIsCompleteBesideTheUntouchedTargetBeforeTheRename) {
  const fs::path target = dir_ / "1.6581";
  Put(target, "old\r\n");
  fs::path seen;
  SetAtomicWriteHookForTesting([&](const fs::path& temporary) {
    seen = temporary;
    EXPECT_EQ(temporary.parent_path(), dir_);
    EXPECT_EQ(Slurp(temporary), new_text_);
    EXPECT_EQ(Slurp(target), "old\r\n");
    return true;
  });
  EXPECT_EQ(WriteFileAtomically(target, new_text_), std::nullopt);
  EXPECT_FALSE(seen.empty());
  EXPECT_EQ(Slurp(target), new_text_);
  EXPECT_EQ(Listing(), (Names{"1.6581"}));
}

TEST_F(AtomicWriteTest, SimulatedWriteFailureKeepsTheOldFileAndRemovesTheTemporary) {
  const std::string old_text = "0\r\n0\r\n";
  for (const bool had_file : {true, false}) {
    SCOPED_TRACE(had_file ? "replacing" : "creating");
    const fs::path target = dir_ / "3.6581";
    fs::remove(target);
    if (had_file) Put(target, old_text);
    fs::path seen;
    SetAtomicWriteHookForTesting([&](const fs::path& temporary) {
      seen = temporary;
      return false;
    });
    const auto error = WriteFileAtomically(target, new_text_);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "cannot save \"" + target.string() +
                          "\": writing the new contents failed: simulated write failure");
    EXPECT_FALSE(seen.empty());
    EXPECT_FALSE(fs::exists(seen));
    if (had_file) {
      EXPECT_EQ(Slurp(target), old_text);
      EXPECT_EQ(Listing(), (Names{"3.6581"}));
    } else {
      EXPECT_EQ(Listing(), Names{});
    }
  }
}

}  // namespace
}  // namespace sidpanel
