#pragma once
// The sound card: an RtAudio output stream (JACK, PulseAudio or ALSA, whichever answers first)
// whose callback runs the live engine on RtAudio's own thread.

#include <cstdint>
#include <memory>
#include <string>

class RtAudio;

namespace sidpanel {

class LiveEngine;

class AudioDevice {
 public:
  // Frames per callback asked for: 128 frames are 2.7 ms at 48 kHz. A server may choose others.
  static constexpr unsigned kRequestedFrames = 128;

  // Thread: the panel's thread, for every member function.
  AudioDevice();
  ~AudioDevice();  // stops and closes the stream: the callback has ended when this returns
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens a 48 kHz output stream on the first audio system with an output device. False when none
  // could be opened; `error` then says why in one line.
  bool Open(std::string& error);
  // Frames per callback that the audio system granted (valid after Open).
  unsigned Frames() const { return frames_; }
  // "PulseAudio, <device name>" (valid after Open).
  const std::string& Name() const { return name_; }
  // Starts the callback feeding `engine`. `clockNowNs` is the panel clock's time now: the callback
  // keeps that clock's time from steady time and never calls the panel's Clock itself. False with
  // `error` on failure.
  bool Start(LiveEngine& engine, std::int64_t clockNowNs, std::string& error);
  // True once the audio system reported an error from its own thread (the stream may be dead).
  bool Failed() const;
  // The audio system's last error text (valid once Failed()).
  std::string FailureText() const;

 private:
  static int Callback(void* output, void* input, unsigned frames, double streamTime,
                      unsigned status, void* self);

  std::unique_ptr<RtAudio> audio_;
  unsigned frames_ = 0;
  unsigned channels_ = 0;
  std::string name_;
  LiveEngine* engine_ = nullptr;
  std::int64_t clockOffsetNs_ = 0;
};

}  // namespace sidpanel
