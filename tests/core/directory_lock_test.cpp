// SPDX-License-Identifier: GPL-2.0-or-later
// The one-instance lock on a sound directory, held by another process and by nobody.

#include "soundfiles/directory_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "child_guard.h"
#include "fakes.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

// Exercises DirectoryLock::Take from several processes, since the lock is meant to keep a second
// program out. Forked children try to take the lock and report 'y' or 'n' through a pipe or, in
// one test, through their exit status. Where a child has to keep the lock, it then blocks on a
// second pipe while the parent makes its own attempt and inspects the refusal. Reading the child's
// answer before going on is what puts the attempts in a known order.
TEST(DirectoryLockTest, ASecondProcessIsRefusedAndToldWhoHoldsItUntilTheHolderEnds) {
  const fs::path dir = testing::FreshTestDir("sidpanel-lock");
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const auto held = DirectoryLock::Take(dir);
    const char ok = held.lock ? 'y' : 'n';
    [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
    char c;
    n = ::read(done[0], &c, 1);
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');

  const auto refused = DirectoryLock::Take(dir);
  EXPECT_EQ(refused.lock, nullptr);
  EXPECT_EQ(refused.holder, child);
  EXPECT_NE(refused.message.Text().find("process " + std::to_string(child)), std::string::npos)
      << refused.message;
  EXPECT_NE(refused.message.Text().find(dir.string()), std::string::npos) << refused.message;

  ASSERT_EQ(::write(done[1], "x", 1), 1);
  int status = 0;
  // Being told to go on does not mean the child is gone; only after waitpid has it surely ended.
  // It leaves through _exit, which runs no destructors, so the lock has to come free through the
  // end of the process alone.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const auto taken = DirectoryLock::Take(dir);
  ASSERT_NE(taken.lock, nullptr) << taken.message;
  EXPECT_TRUE(taken.lock->OnDirectory());
  // The holder's number stays in .lock for people looking at the directory.
  std::ifstream written(dir / ".lock");
  std::string pid;
  std::getline(written, pid);
  // The new holder's number has replaced whatever the child left in the file.
  EXPECT_EQ(pid, std::to_string(::getpid()));
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  fs::remove_all(dir);
}

TEST(DirectoryLockTest, ADirectoryTheUserMayNotWriteIsToldAsSuchNotAsInUse) {
  // Root is needed to change user, and the child must then not be root, because root may write
  // whatever the directory's mode says.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a child as nobody";
  const fs::path dir = testing::FreshTestDir("sidpanel-lock");
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once the user is no longer root, the process may not change its group.
    // Exit status 9 keeps a failed switch apart from the results 0 to 2.
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) _exit(9);
    const auto result = DirectoryLock::Take(dir);
    _exit(result.lock ? 1 : result.unwritable ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: locked anyway, 2: refused as if in use";
  // A refused attempt leaves no lock file behind.
  EXPECT_FALSE(fs::exists(dir / ".lock"));
  fs::remove_all(dir);
}

// A child that takes the lock on `dir` (as the user nobody when the test runs as root, so that
// file modes count), says 'y' or 'n' on `ready` and holds what it got until `done` closes.
testing::ChildGuard Holder(const fs::path& dir, int ready, int done) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 &&
        (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)) {
      ::_exit(9);
    }
    // Stays in scope until _exit, so the lock is held for as long as the read below blocks.
    const auto held = DirectoryLock::Take(dir);
    const char ok = held.lock ? 'y' : 'n';
    [[maybe_unused]] ssize_t n = ::write(ready, &ok, 1);
    char c;
    n = ::read(done, &c, 1);
    ::_exit(0);
  }
  return testing::ChildGuard(pid);
}

TEST(DirectoryLockTest, NeitherAnUnreadableNorADeletedLockFileLetsASecondProgramIn) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* attack;
    bool needsRoot;
  };
  for (const Case c : {Case{"a .lock of mode 000", false}, Case{"a .lock of another user", true},
                       Case{"the .lock deleted while held", false}}) {
    SCOPED_TRACE(c.attack);
    // Skips this case only; GTEST_SKIP would end the whole test and lose the cases after it.
    if (c.needsRoot && !root) continue;
    const fs::path dir = testing::FreshTestDir("sidpanel-lock");
    if (root) {
      // As root, the children run as nobody and need to be able to write in the directory.
      ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    }
    const std::string attack = c.attack;
    // Two cases put a .lock in place before anyone starts; the third needs the one that exists
    // while the first child holds the lock.
    if (attack != "the .lock deleted while held") {
      const fs::path file = dir / ".lock";
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
      ASSERT_GE(fd, 0);
      ::close(fd);
      const bool other = attack == "a .lock of another user";
      // In the mode 000 case the children own the file and are still kept out by its mode. In the
      // other-user case it stays with root at 0644, so they can read it but not write it.
      if (root && !other) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
      }
      ASSERT_EQ(::chmod(file.c_str(), other ? 0644 : 0), 0);
    }
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    testing::ChildGuard first = Holder(dir, ready[1], done[0]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y') << "the first program got no lock";
    // Deleted only after the first child has said 'y', so the lock is already held when the name
    // disappears. A lock resting on that file alone would let the next program create a new one
    // and get in.
    if (attack == "the .lock deleted while held") fs::remove(dir / ".lock");

    // Started only after the first answer was read: both children write to the same pipe, and the
    // order is all that tells their answers apart.
    testing::ChildGuard second = Holder(dir, ready[1], done[0]);
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'n') << "a second program got in";
    // Told who holds it, as the user sees it.
    const auto refused = DirectoryLock::Take(dir);
    // The second child is alive as well, but the refusal must name the first, whatever has become
    // of the .lock file.
    EXPECT_EQ(refused.holder, first.pid()) << refused.message;
    EXPECT_NE(refused.message.Text().find("process " + std::to_string(first.pid())),
              std::string::npos)
        << refused.message;
    // One byte for each child; both must be released before the waits below, or those would block.
    ASSERT_EQ(::write(done[1], "xx", 2), 2);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);
    fs::remove_all(dir);
  }
}

TEST(DirectoryLockTest, AMissingDirectoryIsNotCreated) {
  const fs::path dir = testing::FreshTestDir("sidpanel-lock") / "not-there";
  const auto result = DirectoryLock::Take(dir);
  EXPECT_EQ(result.lock, nullptr);
  EXPECT_NE(result.message.Text().find("not-there"), std::string::npos) << result.message;
  EXPECT_FALSE(fs::exists(dir));
}

}  // namespace
}  // namespace sidpanel
