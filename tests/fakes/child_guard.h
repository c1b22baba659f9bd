// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A process a test started, ended with everything it started in turn when the guard goes: a
// failing assertion returns from the test early, and without this its children would run on.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <utility>

namespace sidpanel::testing {

class ChildGuard {
 public:
  ChildGuard() = default;
  explicit ChildGuard(pid_t pid) : pid_(pid) {}
  ChildGuard(ChildGuard&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
  ChildGuard& operator=(ChildGuard&& other) noexcept {
    if (this != &other) {
      Kill();
      pid_ = std::exchange(other.pid_, -1);
    }
    return *this;
  }
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;
  ~ChildGuard() { Kill(); }

  pid_t pid() const { return pid_; }
  explicit operator bool() const { return pid_ > 0; }

  // Waits for it to end: its exit status, or 128 + the signal that ended it. Lets go of it.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Kills it with SIGKILL, with its process group when it leads one (the programs the tests run
  // are started in a group of their own), and reaps it.
  void Kill() {
    if (pid_ <= 0) return;
    if (::getpgid(pid_) == pid_) ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    Wait();
  }

  // Hands the process over to the caller, who reaps it.
  pid_t Release() { return std::exchange(pid_, -1); }

 private:
  pid_t pid_ = -1;
};

}  // namespace sidpanel::testing
