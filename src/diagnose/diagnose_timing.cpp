// SPDX-License-Identifier: GPL-2.0-or-later
// The timing section: how the LFO's ticks are kept, what the emulated board's output stage and
// live latency are, and which sound files --wav writes. The counts of a running program (ticks
// caught up and held, late writes) are in its window's status line.

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "diagnose/diagnose.h"

#if defined(__linux__)
#include <sys/timerfd.h>
#include <unistd.h>
#endif
#ifdef SIDPANEL_DIAGNOSE_EMULATION
#include "emulation/output_stage.h"
#include "emulation/wav_renderer.h"
#endif

namespace sidpanel {

void DiagnoseTiming(const DiagnoseEnv&, DiagnoseReport& report) {
  bool kernelTimer = false;
#if defined(__linux__)
  const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  kernelTimer = fd >= 0;
  if (fd >= 0) ::close(fd);
#endif
  report.Line(std::string("LFO ticks: ") +
              (kernelTimer ? "kernel timer (timerfd) on an absolute 5 ms grid"
                           : "no kernel timer: a precise Qt timer (ticks jitter by up to 1 ms)"));
  report.Line(
      "  an overrun of up to 4 ticks (20 ms) is caught up tick by tick; a longer stall is "
      "held as one tick; the window's status line counts both");
  report.Line("  a tick's chip writes carry its due time, a user's the time of the action");
#ifdef SIDPANEL_DIAGNOSE_EMULATION
  char line[200];
  std::snprintf(line, sizeof line,
                "Output stage: high-pass %.1f Hz, low-pass %.0f Hz, gain %.2f (the loudest "
                "settings peak below -1 dBFS)",
                OutputStage::kHighPassHz, OutputStage::kLowPassHz, OutputStage::kGain);
  report.Line(line);
  report.Line(
      "Live latency: the chip's measured lead over the sound card (a period and the "
      "band-limiting's look-ahead) plus the latest lateness of the writes in the last minute, "
      "adapting");
  // The program gives up its capabilities at start, so only the rtprio limit lets libjack make
  // the audio thread real-time; without it, busy cores can make the sound miss periods.
  rlimit rtprio{};
  if (::getrlimit(RLIMIT_RTPRIO, &rtprio) == 0 && rtprio.rlim_cur > 0) {
    report.Line("Real-time audio thread: allowed (rtprio limit " +
                std::to_string(static_cast<unsigned long long>(rtprio.rlim_cur)) +
                "; JACK in its real-time mode uses it)");
  } else {
    report.Line(
        "Real-time audio thread: not allowed (rtprio limit 0); under load the sound may miss "
        "periods: members of the audio group get a limit from "
        "/etc/security/limits.d/audio.conf (offered by the jackd2 package)");
  }
  std::string formats;
  for (const char* name : {"x.wav", "x.flac", "x.ogg", "x.mp3"}) {
    std::string error;
    if (SoundFileFormat(name, error))
      formats += std::string(formats.empty() ? "" : ", ") + (name + 1);
  }
  report.Line("--wav writes: " + formats);
#else
  report.Line("this build has no emulated board");
#endif
}

}  // namespace sidpanel
