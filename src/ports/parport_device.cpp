// SPDX-License-Identifier: GPL-2.0-or-later
#include "ports/parport_device.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <vector>

namespace sidpanel {

namespace {

class SystemParportDevice final : public ParportDevice {
 public:
  explicit SystemParportDevice(int fd) : fd_(fd) {}
  ~SystemParportDevice() override {
    // Hand the port back so a printer driver sharing it can run again once we are gone; closing
    // alone would do the same, but saying it keeps the kernel's bookkeeping obvious.
    if (claimed_) ::ioctl(fd_, PPRELEASE);
    ::close(fd_);
  }
  SystemParportDevice(const SystemParportDevice&) = delete;
  SystemParportDevice& operator=(const SystemParportDevice&) = delete;

  int Claim() override {
    // No PPEXCL: the lp driver is usually registered on the same port, and an exclusive claim
    // would fail for as long as it is loaded. A shared claim waits only while another driver is
    // in the middle of a job on the port, and a job that does not end must not hang start-up.
    if (claimed_) return 0;
    const int rc =
        CallWithin(kClaimLimit, [this] { return ::ioctl(fd_, PPCLAIM) < 0 ? errno : 0; });
    if (rc == 0) claimed_ = true;
    return rc;
  }
  int Release() override {
    if (!claimed_) return 0;
    const int rc = Request(PPRELEASE, nullptr);
    if (rc == 0) claimed_ = false;
    return rc;
  }
  int GetModes(unsigned int& modes) override { return Request(PPGETMODES, &modes); }
  int WriteData(std::uint8_t value) override {
    unsigned char byte = value;
    return Request(PPWDATA, &byte);
  }
  int ReadData(std::uint8_t& value) override {
    unsigned char byte = 0;
    const int rc = Request(PPRDATA, &byte);
    value = byte;
    return rc;
  }
  int WriteControl(std::uint8_t value) override {
    unsigned char byte = value;
    return Request(PPWCONTROL, &byte);
  }
  int SetDataDirection(bool input) override {
    int mode = input ? 1 : 0;
    return Request(PPDATADIR, &mode);
  }

 private:
  int Request(unsigned long request, void* arg) {
    int rc;
    do {
      rc = ::ioctl(fd_, request, arg);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 ? errno : 0;
  }

  int fd_;
  bool claimed_ = false;
};

class SystemParportOpener final : public ParportDeviceOpener {
 public:
  std::unique_ptr<ParportDevice> Open(const std::filesystem::path& node, int& error) override {
    int fd;
    do {
      fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      error = errno;
      return nullptr;
    }
    error = 0;
    return std::make_unique<SystemParportDevice>(fd);
  }

  std::string OwningGroup(const std::filesystem::path& node) override {
    struct stat info {};
    if (::stat(node.c_str(), &info) != 0) return {};
    long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 4096);
    for (;;) {
      struct group entry {};
      struct group* found = nullptr;
      const int rc = ::getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found);
      if (rc == ERANGE && buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
        continue;
      }
      if (rc != 0 || found == nullptr || found->gr_name == nullptr) return {};
      return found->gr_name;
    }
  }
};

volatile std::sig_atomic_t g_timerFired = 0;

void OnClaimTimer(int) {
  g_timerFired = 1;
}

int ClaimTimerSignal() {
  return SIGRTMIN + 5;
}

}  // namespace

int CallWithin(std::chrono::milliseconds limit, const std::function<int()>& call) {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_handler = OnClaimTimer;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the point is to interrupt the call
    ::sigaction(ClaimTimerSignal(), &action, nullptr);
  });
  sigset_t timerOnly;
  sigemptyset(&timerOnly);
  sigaddset(&timerOnly, ClaimTimerSignal());
  ::pthread_sigmask(SIG_UNBLOCK, &timerOnly, nullptr);

  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = ClaimTimerSignal();
  event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
  timer_t timer;
  // Without a timer the call runs as it would have anyway.
  if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return call();
  g_timerFired = 0;
  itimerspec when{};
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
  when.it_value.tv_sec = static_cast<time_t>(seconds.count());
  when.it_value.tv_nsec = static_cast<long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(limit - seconds).count());
  ::timer_settime(timer, 0, &when, nullptr);
  const int rc = call();
  ::timer_delete(timer);
  if (rc == EINTR && g_timerFired) return ETIMEDOUT;
  return rc;
}

std::unique_ptr<ParportDeviceOpener> MakeSystemParportOpener() {
  return std::make_unique<SystemParportOpener>();
}

}  // namespace sidpanel
