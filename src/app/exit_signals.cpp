#include "app/exit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace sidpanel {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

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

int ExitSignals::Pending() {
  return g_pending;
}

int ExitSignals::Fd() {
  return g_pipe[0];
}

}  // namespace sidpanel
