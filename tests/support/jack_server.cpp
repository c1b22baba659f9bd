// SPDX-License-Identifier: GPL-2.0-or-later
#include "jack_server.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace sidpanel::testing {
namespace {

std::string UniqueName() {
  static std::atomic<int> counter{0};
  return "sidpanel-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// Whether a client can reach the named server, without starting one of JACK's own.
bool CanConnect(const std::string& name) {
  jack_status_t status{};
  jack_client_t* client = jack_client_open(
      "sidpanel-probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
      name.c_str());
  if (client == nullptr) return false;
  jack_client_close(client);
  return true;
}

void Quiet(const char*) {}

}  // namespace

JackServer::JackServer(int periodFrames, int sampleRate)
    : name_(UniqueName()), period_(periodFrames), rate_(sampleRate) {
  logPath_ = "/tmp/" + name_ + ".log";
  // A failed probe prints to stderr on every try; the server's log says what matters.
  jack_set_error_function(Quiet);
  jack_set_info_function(Quiet);
  // JACK allows only a few servers per machine at once; parallel test runs may hold them all for
  // a moment. Wait for a free one rather than fail.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Start() && Log().find("Too many servers already active") != std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
}

bool JackServer::Start() {
  error_.clear();
  const std::string period = std::to_string(period_);
  const std::string rate = std::to_string(rate_);
  const pid_t owner = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // A test that dies (a crash, ctest's timeout) must not leave its server behind: servers are
    // few (JACK allows eight at once), and an orphan holds a slot for good.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != owner) _exit(127);
    const int log = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
    }
    const int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, STDIN_FILENO);
    // No desktop session here: the device reservation over D-Bus would only stall.
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    execlp("jackd", "jackd", "-n", name_.c_str(), "-d", "dummy", "-r", rate.c_str(), "-p",
           period.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid_ < 0) {
    error_ = "cannot fork for jackd";
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error_ = "jackd ended at start (is the jackd2 package installed?): " + Log();
      return false;
    }
    if (CanConnect(name_)) {
      running_ = true;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  error_ = "jackd did not answer within 10 s: " + Log();
  return false;
}

JackServer::~JackServer() {
  // Takes the registry entry of a crashed server back (see Kill).
  if (crashed_ && pid_ <= 0) Restart();
  if (pid_ > 0) {
    kill(pid_, SIGCONT);  // a paused server could not take its SIGTERM
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  unlink(logPath_.c_str());
}

void JackServer::Kill(int signal) {
  running_ = false;
  if (pid_ <= 0) return;
  kill(pid_, SIGCONT);
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  if (signal == SIGKILL) crashed_ = true;
}

void JackServer::Pause(bool paused) {
  if (pid_ > 0) kill(pid_, paused ? SIGSTOP : SIGCONT);
}

bool JackServer::Restart() {
  Kill(SIGTERM);
  crashed_ = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Start() && Log().find("Too many servers already active") != std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  return running_;
}

void JackServer::UseInThisProcess() const {
  setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
}

std::string JackServer::Log() const {
  std::ifstream in(logPath_);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace sidpanel::testing
