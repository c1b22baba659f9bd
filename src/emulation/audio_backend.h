// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The sound card as the live engine sees it: an output stream that calls back for samples. Every
// detail of the audio library lives behind this interface, in one file (rtaudio_backend.cpp), so
// the rest of the program builds against any version of it, and tests use a fake.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/failure.h"

namespace sidpanel {

// What every backend says alike.
inline constexpr const char* kNoStream = TRANSLATABLE("Message", "no audio stream is open");
inline constexpr const char* kNoOutputDevice = TRANSLATABLE("Message", "no output device");
inline constexpr const char* kNoOutputDeviceNamed =
    TRANSLATABLE("Message", "no output device named like '%1'");
inline constexpr const char* kStreamClosed =
    TRANSLATABLE("Message", "the audio system closed the stream");

// What the user asked for on the command line.
struct AudioRequest {
  enum class Api { Auto, Jack, Pulse, Alsa };
  Api api = Api::Auto;
  // A device whose name contains this (JACK: the client whose ports we connect to, "system");
  // empty: the audio system's default output.
  std::string device;
  // Frames per callback asked for; servers may grant others (JACK always runs at its own period).
  unsigned frames = 128;
  // JACK: connect our output ports to the device's playback ports.
  bool connect = true;
  // The client or application name the sound server shows.
  std::string clientName = "sidpanel";
};

// Parses "auto", "jack", "pulse" or "alsa"; false for anything else.
bool ParseAudioApi(const std::string& text, AudioRequest::Api& api);

// What was opened.
struct AudioStreamInfo {
  std::string api;     // "JACK", "PulseAudio", "ALSA"
  std::string device;  // the device's name as the audio system gives it
  unsigned frames = 0;
  unsigned channels = 0;
  unsigned rate = 0;
  // The audio system's own report of the delay from our buffer to its output, in frames (0 when
  // it does not say).
  long latencyFrames = 0;
};

// Called on the stream's own thread once per period.
class AudioRenderer {
 public:
  virtual ~AudioRenderer() = default;
  // `out` holds `frames` interleaved frames of `channels` floats. `underflow`: the audio system
  // says the previous period was not delivered in time (a gap was heard). `cycleSteadyNs`: when
  // the audio system began this period, on the steady clock (SteadyNowNs), for one that says
  // (JACK); -1 for one that does not, when the time of the call stands for it.
  virtual void Render(float* out, unsigned frames, unsigned channels, bool underflow,
                      std::int64_t cycleSteadyNs = -1) = 0;
};

// Thread: one thread for every call (the one that supervises the stream).
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Opens a 48 kHz float output stream that will call `renderer` and fills in `info`. A failure
  // (one line) when no device answered; then nothing is open.
  virtual Failure Open(const AudioRequest& request, AudioRenderer& renderer,
                       AudioStreamInfo& info) = 0;
  virtual Failure Start() = 0;
  // Stops and closes the stream; the callback has ended when this returns. Harmless when nothing
  // is open.
  virtual void Close() = 0;
  // What happened when the stream has failed since it was opened (the audio system reported an
  // error, or closed the stream itself); empty while it has not.
  virtual Failure Failed() = 0;
  // The audio system's warnings since the last call (none: empty).
  virtual std::vector<Message> TakeWarnings() = 0;
  // The audio system's account now of the delay after our buffer, in frames, for a system that
  // knows it only once the stream runs (a sound server); -1 when it says nothing more than Open.
  // It may take a while to ask: never call it from the callback.
  virtual long ServerLatencyFrames() { return -1; }
};

// The system's audio library (JACK, PulseAudio, ALSA).
std::unique_ptr<AudioBackend> MakeSystemAudioBackend();

}  // namespace sidpanel
