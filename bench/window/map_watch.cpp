// SPDX-License-Identifier: GPL-2.0-or-later
// How long a program takes to put its first window on the screen, and what memory it holds then.
// Starts COMMAND, waits for the X server to map its first top-level window (the MapNotify on the
// root window; the clock starts just before the program is started), and prints the milliseconds.
// With --pss-after MS it then waits MS milliseconds and adds the program's proportional set size
// (Pss in /proc/PID/smaps_rollup, in kB) and the part of it that is a JACK server's shared memory
// (/dev/shm/jack-*: the server's own, which every client maps). The program is then ended
// (SIGTERM, SIGKILL if it lingers). Exit status 1 when it did not map within 30 s.
//
//   map_watch [--pss-after MS] COMMAND [ARGS...]     (on $DISPLAY)
//   prints: map_ms [pss_kb jack_shm_pss_kb]

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long PssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  long value = -1;
  while (in >> key) {
    if (key == "Pss:") {
      in >> value;
      return value;
    }
    in.ignore(1 << 16, '\n');
  }
  return -1;
}

// The Pss of the mappings of /dev/shm/jack-* files, from /proc/PID/smaps.
long JackShmPssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::string line;
  bool jack = false;
  long sum = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line.rfind("Pss:", 0) == 0) {
      if (jack) sum += std::atol(line.c_str() + 4);
    } else if (line.find('-') < line.find(' ') && line.find(' ') != std::string::npos &&
               std::isxdigit(static_cast<unsigned char>(line[0]))) {
      // A mapping's first line: "start-end perms offset dev inode path".
      jack = line.find("/dev/shm/jack-") != std::string::npos;
    }
  }
  return sum;
}

void End(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10'000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  int pssAfterMs = -1;
  if (argc > 2 && std::strcmp(argv[1], "--pss-after") == 0) {
    pssAfterMs = std::atoi(argv[2]);
    arg = 3;
  }
  if (arg >= argc) {
    std::fprintf(stderr, "usage: map_watch [--pss-after MS] COMMAND [ARGS...]\n");
    return 2;
  }
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "map_watch: no X display\n");
    return 2;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
  // Subscribed before the program starts, so its map cannot be missed.
  free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

  const double start = NowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    // Not xcb_disconnect: that would shut the socket down for the watcher too.
    close(xcb_get_file_descriptor(x));
    execvp(argv[arg], argv + arg);
    _exit(127);
  }
  double mappedMs = -1;
  const int fd = xcb_get_file_descriptor(x);
  while (mappedMs < 0 && NowMs() - start < 30'000) {
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 100);
    while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
      if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
        if (!m->override_redirect && mappedMs < 0) mappedMs = NowMs() - start;
      }
      free(e);
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "map_watch: %s ended before mapping a window\n", argv[arg]);
      xcb_disconnect(x);
      return 1;
    }
  }
  if (mappedMs < 0) {
    std::fprintf(stderr, "map_watch: %s mapped no window in 30 s\n", argv[arg]);
    End(pid);
    xcb_disconnect(x);
    return 1;
  }
  if (pssAfterMs >= 0) {
    usleep(static_cast<useconds_t>(pssAfterMs) * 1000);
    std::printf("%.2f %ld %ld\n", mappedMs, PssKb(pid), JackShmPssKb(pid));
  } else {
    std::printf("%.2f\n", mappedMs);
  }
  End(pid);
  xcb_disconnect(x);
  return 0;
}
