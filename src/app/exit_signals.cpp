// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/exit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace sidpanel {

namespace {

// Every signal whose default action ends the process and that can be caught, except the ones a
// fault raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS: after them nothing is
// safe to do) and the real-time ones, which libraries may use for their own ends.
constexpr int kSignals[] = {
    SIGTERM,   SIGINT,  SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGPIPE, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

std::vector<std::function<void()>>& LastWords() {
  static std::vector<std::function<void()>> words;
  return words;
}

void SayLastWords() {
  // Taken out first: a last word that ends in exit() must not run the rest twice.
  auto words = std::move(LastWords());
  LastWords().clear();
  for (auto it = words.rbegin(); it != words.rend(); ++it) {
    if (*it) (*it)();
  }
}

volatile std::sig_atomic_t g_pending = 0;
int g_pipe[2] = {-1, -1};
bool g_installed = false;

void OnSignal(int signal) {
  const int saved = errno;
  if (g_pending == 0) g_pending = signal;
  const char byte = static_cast<char>(signal);
  // Non-blocking: a full pipe already says "a signal came".
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

bool ExitSignals::Install() {
  if (g_installed) return true;
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaddset(&action.sa_mask, s);
  // Restart interrupted calls: the pipe, not EINTR, is how the program learns of the signal.
  action.sa_flags = SA_RESTART;
  for (int s : kSignals) {
    if (::sigaction(s, &action, nullptr) != 0) return false;
  }
  // A parent that blocked them (some launchers do) must not keep them from us.
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  g_installed = true;
  return true;
}

ExitSignals::LastWord::LastWord(std::function<void()> word) {
  // The list first, so that it is destroyed only after the handler has run.
  LastWords();
  static const bool registered = std::atexit(SayLastWords) == 0;
  (void)registered;
  index_ = LastWords().size();
  LastWords().push_back(std::move(word));
}

ExitSignals::LastWord::~LastWord() {
  if (index_ < LastWords().size()) LastWords()[index_] = nullptr;
}

int ExitSignals::Pending() {
  return g_pending;
}

int ExitSignals::Fd() {
  return g_pipe[0];
}

}  // namespace sidpanel
