// SPDX-License-Identifier: GPL-2.0-or-later
// The audio and MIDI sections: every audio system and MIDI port the libraries find. Opening a
// JACK client must not start a JACK server as a side effect of looking, so the probe asks libjack
// not to.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/audio_rate.h"
#include "diagnose/diagnose.h"

#ifdef SIDPANEL_DIAGNOSE_RTAUDIO
#include <alsa/asoundlib.h>
#include <rtaudio/RtAudio.h>
#endif
#ifdef SIDPANEL_DIAGNOSE_RTMIDI
#include <RtMidi.h>
#endif

namespace sidpanel {

namespace {

// Goes through the systems RtAudio and RtMidi were compiled with and reports the devices or ports
// of each. For each system a CaughtStderr takes over standard error before the library object is
// built, and Said appends what it caught to a report line. Library errors are caught inside the
// loop, so one failing system does not hide the next. Of the two sections, only the audio one
// reports that sound is possible, and only after a stream has opened. The JACK variable is set
// before any client exists, and a value the user already set is kept.
void NoJackServerStart() {
  ::setenv("JACK_NO_START_SERVER", "1", 0);
}

// What the libraries print on standard error while one system is probed ("JACK server not
// running?"), caught so that it lands in the report beside that system instead of around it.
class CaughtStderr {
 public:
  // Both streams are flushed first, so that text written earlier still goes to the real standard
  // error. Descriptor 2 is redirected only when both the temporary file and the saved copy exist;
  // otherwise messages go where they always did.
  CaughtStderr() {
    std::cerr.flush();
    std::fflush(stderr);
    file_ = std::tmpfile();
    saved_ = ::dup(2);
    if (file_ && saved_ >= 0) ::dup2(::fileno(file_), 2);
  }
  // Puts standard error back on paths that never asked for the text; what was caught is then
  // dropped.
  ~CaughtStderr() { Text(); }
  CaughtStderr(const CaughtStderr&) = delete;
  CaughtStderr& operator=(const CaughtStderr&) = delete;

  // Restores standard error; the distinct lines caught, joined by "; ".
  std::string Text() {
    std::string text;
    // A negative saved_ marks a finished capture, so a second call, such as the destructor's,
    // returns an empty string.
    if (saved_ < 0) return text;
    // Flushed while descriptor 2 still points at the file, or buffered text would miss the
    // capture.
    std::cerr.flush();
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
    if (!file_) return text;
    // Descriptor 2 shared its offset with the file, which therefore stands at the end of the
    // written text.
    std::rewind(file_);
    std::vector<std::string> seen;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file_)) {
      std::string line(buffer);
      while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
      if (line.empty()) continue;
      bool again = false;
      // Repeats are dropped wherever they occur and first appearances keep their order: "a", "b",
      // "a" becomes "a; b".
      for (const auto& s : seen) again = again || s == line;
      if (again) continue;
      seen.push_back(line);
      text += (text.empty() ? "" : "; ") + line;
    }
    std::fclose(file_);
    file_ = nullptr;
    return text;
  }

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

std::string Said(const std::string& caught) {
  return caught.empty() ? "" : " [" + caught + "]";
}

#ifdef SIDPANEL_DIAGNOSE_RTAUDIO
// Replaces ALSA's default handler, which prints to standard error.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// openStream takes a callback, but the stream is never started, so this has no samples to deliver.
int NoCallback(void*, void*, unsigned, double, RtAudioStreamStatus, void*) {
  return 0;
}

std::string Ms(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", ms);
  return text;
}
#endif

}  // namespace

void DiagnoseAudio(const DiagnoseEnv&, DiagnoseReport& report) {
#ifdef SIDPANEL_DIAGNOSE_RTAUDIO
  NoJackServerStart();
  snd_lib_error_set_handler(QuietAlsa);
  std::vector<RtAudio::Api> apis;
  RtAudio::getCompiledApi(apis);
  constexpr unsigned kRate = kOutputRateHz, kFrames = 128;
  for (RtAudio::Api api : apis) {
    const std::string label = RtAudio::getApiDisplayName(api);
    CaughtStderr caught;
    try {
      RtAudio audio(api);
      audio.showWarnings(false);
      const unsigned count = audio.getDeviceCount();
      // Checked before the default device is looked up, because with no devices index 0 names
      // nothing.
      if (count == 0) {
        report.Line(label + ": no device (server not running, or no card)" + Said(caught.Text()));
        continue;
      }
      const unsigned def = audio.getDefaultOutputDevice();
      for (unsigned d = 0; d < count; ++d) {
        const RtAudio::DeviceInfo info = audio.getDeviceInfo(d);
        if (!info.probed || info.outputChannels == 0) continue;
        report.Line(label + ": " + info.name + (d == def ? " (default output)" : "") + ", " +
                    std::to_string(info.outputChannels) + " channels");
      }
      // What the live sound would get: a stream opened as the emulated board opens it, never
      // started.
      const RtAudio::DeviceInfo info = audio.getDeviceInfo(def);
      // The default may have no outputs, as when there is only a microphone; then no stream is
      // tried and this system does not count as able to sound.
      if (!info.probed || info.outputChannels == 0) continue;
      RtAudio::StreamParameters out;
      out.deviceId = def;
      out.nChannels = info.outputChannels >= 2 ? 2 : 1;
      RtAudio::StreamOptions options;
      options.flags = RTAUDIO_MINIMIZE_LATENCY | RTAUDIO_ALSA_USE_DEFAULT;
      options.numberOfBuffers = 2;
      options.streamName = "sidpanel-diagnose";
      // Passed by pointer: openStream writes back the size granted. At 48 kHz, 128 frames print as
      // 2.7 ms, while a JACK server running at 1024 gives 21.3 ms.
      unsigned frames = kFrames;
      audio.openStream(&out, nullptr, RTAUDIO_FLOAT32, kRate, &frames, &NoCallback, nullptr,
                       &options);
      // Read while the stream is open; zero means the system reports no latency, and that part of
      // the line is left out.
      const long device = audio.getStreamLatency();
      audio.closeStream();
      std::string line = "  latency: " + std::to_string(frames) + " frames a callback (" +
                         Ms(frames * 1000.0 / kRate) + ")";
      if (device > 0) {
        line += ", the device's own " + std::to_string(device) + " frames (" +
                Ms(static_cast<double>(device) * 1000.0 / kRate) + ")";
      }
      report.Line(line);
      report.CanSound();
    } catch (const RtAudioError& e) {
      report.Line(label + ": " + e.getMessage() + Said(caught.Text()));
    }
  }
  // Null gives ALSA its default handler back.
  snd_lib_error_set_handler(nullptr);
  if (apis.empty()) report.Line("this build's audio library has no audio system");
#else
  report.Line("this build has no emulated board and no audio output");
#endif
}

void DiagnoseMidi(const DiagnoseEnv&, DiagnoseReport& report) {
#ifdef SIDPANEL_DIAGNOSE_RTMIDI
  NoJackServerStart();
  std::vector<RtMidi::Api> apis;
  RtMidi::getCompiledApi(apis);
  for (RtMidi::Api api : apis) {
    const std::string label = RtMidi::getApiDisplayName(api);
    CaughtStderr caught;
    try {
      RtMidiIn in(api, "sidpanel-diagnose");
      RtMidiOut out(api, "sidpanel-diagnose");
      const unsigned ins = in.getPortCount(), outs = out.getPortCount();
      report.Line(label + ": " + std::to_string(ins) + " ports to read from, " +
                  std::to_string(outs) + " to write to" + Said(caught.Text()));
      for (unsigned i = 0; i < ins; ++i) report.Line("  in:  " + in.getPortName(i));
      for (unsigned i = 0; i < outs; ++i) report.Line("  out: " + out.getPortName(i));
    } catch (const RtMidiError& e) {
      // Text is taken once into a variable because a second call would return nothing. It is
      // appended only when it does not already contain the exception's message, which would
      // otherwise appear twice.
      const std::string said = caught.Text();
      report.Line(label + ": not available (" + e.getMessage() + ")" +
                  (said.find(e.getMessage()) != std::string::npos ? "" : Said(said)));
    }
  }
  if (apis.empty()) report.Line("this build's MIDI library has no MIDI system");
#else
  report.Line("this build has no MIDI");
#endif
}

}  // namespace sidpanel
