// SPDX-License-Identifier: GPL-2.0-or-later
// The atomic replace every save goes through: what it leaves on success and on each failure.

#include "base/atomic_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fakes.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

// Runs WriteFileAtomically on a real directory and judges it by what is left: the target's bytes
// and permissions, the returned message and the full list of names, where a forgotten temporary
// would show up. The fixture gives each test a fresh directory named after the test and the
// process id. SetAtomicWriteHookForTesting lets a test look at the temporary before it replaces
// the target, or make the write fail. The hook outlives the call that set it, so TearDown clears
// it. The permission test saves through a child process when it runs as root.
class AtomicWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) /
           ("sidpanel_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    // Leftovers of an earlier run with the same process id would appear in Listing and fail the
    // exact comparisons.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The hooks capture locals of the test body by reference, and those are gone by now, so no
    // later save may call them.
    SetAtomicWriteHookForTesting({});
    std::error_code ec;
    // Entries cannot be removed from a directory its owner may not write, so the permissions come
    // back first. Both calls take an error code, which keeps a failed cleanup from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // Sorted because directory iteration has no fixed order. Only the top level is listed, so a
  // directory counts as one name.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  void Put(const fs::path& path, const std::string& text) {
    // The stream dies at the end of the statement, so the bytes are flushed and the file closed
    // before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path dir_;
  const std::string new_text_ = "37\r\n17\r\n0\r\n";
};

using Names = std::vector<std::string>;

TEST_F(AtomicWriteTest, CreatesOrReplacesTheTargetAndLeavesNothingElse) {
  const fs::path target = dir_ / "1.6581";
  EXPECT_EQ(WriteFileAtomically(target, "old\r\n"), std::nullopt);
  EXPECT_EQ(testing::FileBytes(target), "old\r\n");

  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so finding it
  // again below means the old file's mode was carried over.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(WriteFileAtomically(target, new_text_), std::nullopt);
  EXPECT_EQ(testing::FileBytes(target), new_text_);
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Listing(), (Names{"1.6581"}));
}

TEST_F(AtomicWriteTest, RelativeTargetLandsInTheCurrentDirectory) {
  const fs::path before = fs::current_path();
  // The current directory belongs to the whole process, so it is put back before anything is
  // checked.
  fs::current_path(dir_);
  const auto error = WriteFileAtomically("Default.SQF", "5\r\n");
  fs::current_path(before);
  EXPECT_EQ(error, std::nullopt);
  EXPECT_EQ(testing::FileBytes(dir_ / "Default.SQF"), "5\r\n");
  EXPECT_EQ(Listing(), (Names{"Default.SQF"}));
}

TEST_F(AtomicWriteTest, FailuresNameTheFileAndTheReasonAndCreateNothing) {
  struct Case {
    fs::path target;
    std::string reason;
  };
  // The first target lacks its parent directory, which must not be created either. The second ends
  // in a separator, so its file name is empty.
  const Case cases[] = {
      {dir_ / "Presets" / "1.6581", "No such file or directory"},
      {dir_ / "Presets" / "", "the path names no file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const auto error = WriteFileAtomically(c.target, new_text_);
    ASSERT_TRUE(error);
    EXPECT_NE(error->Text().find("\"" + c.target.string() + "\""), std::string::npos) << *error;
    EXPECT_NE(error->Text().find(c.reason), std::string::npos) << *error;
    EXPECT_EQ(Listing(), Names{});
  }
}

TEST_F(AtomicWriteTest, TargetThatIsADirectoryStaysAndTheTemporaryIsRemoved) {
  const fs::path target = dir_ / "1.6581";
  fs::create_directory(target);
  // The file inside shows that the directory was neither replaced nor emptied.
  Put(target / "inside", "keep");
  const auto error = WriteFileAtomically(target, new_text_);
  ASSERT_TRUE(error);
  EXPECT_NE(error->Text().find("replacing the old file failed"), std::string::npos) << *error;
  EXPECT_EQ(testing::FileBytes(target / "inside"), "keep");
  EXPECT_EQ(Listing(), (Names{"1.6581"}));
}

// Permissions do not bind root, and CI runs as root: there the save runs in a child that has
// become the unprivileged user "nobody", owning the directory as the user does in the other case.
constexpr uid_t kNobody = 65534;

// Runs `save` in a child process as `nobody` and returns what it returned: nullopt for success,
// else its message. A child that cannot become nobody or cannot read `probe` says so instead.
Failure SaveAsNobody(const fs::path& probe, const std::function<Failure()>& save) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "test: no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    // The answer's first character tells the parent what happened: "S" is a success, "E" comes
    // before the save's own message, and "!" marks trouble in the test itself.
    std::string answer;
    // Order matters: once the user id is no longer root's, the process may not change its groups.
    // Setting the real, effective and saved ids leaves no way back to root.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
      answer = "!test: cannot become nobody";
    } else if (::access(probe.c_str(), R_OK) != 0) {
      answer = "!test: nobody cannot read " + probe.string();
    } else {
      const auto result = save();
      answer = result ? "E" + result->Text() : "S";
    }
    // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
    // which would otherwise run twice. A short write becomes exit code 1.
    const ssize_t written = ::write(pipe_fds[1], answer.data(), answer.size());
    ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  std::string answer;
  char buffer[512];
  // Reading ends only when no write end is open, hence the parent's close above. It comes before
  // waitpid so that a long answer cannot fill the pipe and block the child.
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (answer.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "!test: child failed";
  if (answer == "S") return std::nullopt;
  // Only the "E" is cut off; a "!test" answer stays whole so that the caller can recognise it.
  return answer.substr(answer[0] == 'E' ? 1 : 0);
}

TEST_F(AtomicWriteTest, UnwritableDirectoryIsAnError) {
  const bool root = ::geteuid() == 0;
  const fs::path target = dir_ / "1.6581";
  Put(target, "old\r\n");
  if (root) {
    // The directory was made by root; nobody has to own it for the owner bits set below to apply
    // to the child.
    ASSERT_EQ(::chown(dir_.c_str(), kNobody, kNobody), 0);
  }
  // Read and search stay allowed, so the old target can still be found and read, but no new name
  // can be created beside it.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  const auto save = [&] { return WriteFileAtomically(target, new_text_); };
  const auto error = root ? SaveAsNobody(target, save) : save();
  // Restored before the first assertion, so a failing one leaves no locked directory behind.
  fs::permissions(dir_, fs::perms::owner_all);
  ASSERT_TRUE(error);
  // With position 0, rfind matches only at the start, so a result of 0 would mean that the test's
  // own setup failed, not the save.
  EXPECT_NE(error->Text().rfind("!test", 0), 0u) << *error;
  EXPECT_NE(error->Text().find("Permission denied"), std::string::npos) << *error;
  EXPECT_EQ(testing::FileBytes(target), "old\r\n");
  EXPECT_EQ(Listing(), (Names{"1.6581"}));
}

TEST_F(AtomicWriteTest, TemporaryIsCompleteBesideTheUntouchedTargetBeforeTheRename) {
  const fs::path target = dir_ / "1.6581";
  Put(target, "old\r\n");
  fs::path seen;
  SetAtomicWriteHookForTesting([&](const fs::path& temporary) {
    seen = temporary;
    // A rename replaces a file in one step only within one file system, which the same directory
    // ensures.
    EXPECT_EQ(temporary.parent_path(), dir_);
    EXPECT_EQ(testing::FileBytes(temporary), new_text_);
    EXPECT_EQ(testing::FileBytes(target), "old\r\n");
    return true;
  });
  EXPECT_EQ(WriteFileAtomically(target, new_text_), std::nullopt);
  // Shows that the hook ran; without it the expectations inside would pass by never being checked.
  EXPECT_FALSE(seen.empty());
  EXPECT_EQ(testing::FileBytes(target), new_text_);
  EXPECT_EQ(Listing(), (Names{"1.6581"}));
}

TEST_F(AtomicWriteTest, SimulatedWriteFailureKeepsTheOldFileAndRemovesTheTemporary) {
  const std::string old_text = "0\r\n0\r\n";
  for (const bool had_file : {true, false}) {
    SCOPED_TRACE(had_file ? "replacing" : "creating");
    const fs::path target = dir_ / "3.6581";
    // The first pass leaves its target in place, and the second needs to start without one.
    fs::remove(target);
    if (had_file) Put(target, old_text);
    fs::path seen;
    SetAtomicWriteHookForTesting([&](const fs::path& temporary) {
      seen = temporary;
      // Returning false is what makes the save report the simulated write failure expected below.
      return false;
    });
    const auto error = WriteFileAtomically(target, new_text_);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "cannot save \"" + target.string() +
                          "\": writing the new contents failed: simulated write failure");
    EXPECT_FALSE(seen.empty());
    EXPECT_FALSE(fs::exists(seen));
    if (had_file) {
      EXPECT_EQ(testing::FileBytes(target), old_text);
      EXPECT_EQ(Listing(), (Names{"3.6581"}));
    } else {
      EXPECT_EQ(Listing(), Names{});
    }
  }
}

}  // namespace
}  // namespace sidpanel
