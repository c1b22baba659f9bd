// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The emulated board's live sound: the sound card's stream and the live engine it runs, started
// together and stopped in the right order.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/error_sink.h"
#include "chiplink/chip_events.h"
#include "emulation/audio_backend.h"
#include "emulation/emulation_options.h"

namespace sidpanel {

class AudioDevice;
class LiveEngine;
class Recorder;

// How the live sound is doing, for the status line and the diagnosis.
struct LiveStatus {
  Message device;  // "JACK, system"
  bool playing = false;
  bool waiting = false;  // the device never answered yet; it is tried every second
  unsigned frames = 0;
  std::int64_t engineLatencyNs = 0;  // stamp to the sound card's buffer
  std::int64_t outputLatencyNs = 0;  // the audio system's own, after that
  std::uint64_t late = 0;            // writes that came later than the latency
  std::uint64_t underflows = 0;      // periods the audio system says it missed
  std::int64_t lostNs = 0;           // time the sound card went without our sound (dropped)
  std::uint64_t reopens = 0;
  bool outOfStep = false;
  bool realTime = true;  // the audio thread's scheduling
};

// The whole account: "Audio: JACK, system, 64 frames, 2.5 ms + 2.7 ms out, late 0".
Message DescribeLive(const LiveStatus& status);
// The part that fits in a crowded status line: the latency and whatever is wrong, such as
// "Audio 2.5 + 2.7 ms, late 3, not real-time" or "Audio lost".
Message DescribeLiveBrief(const LiveStatus& status);

// Thread: the panel's thread, for every member function; the engine runs on the audio thread.
class LiveSound {
 public:
  // Opens the sound card and starts the engine on it, at `clock`'s time now. Null when there is no
  // sound, which is told through `errors` in one line (the board then works on silently). An
  // audio system named by the user (not "auto") that does not answer yet (a sound server still
  // starting or restarting) is waited for instead: told so in one line, tried every second, and
  // told again when it plays.
  // `backend`: the audio system (the system's own when null); `watch`: supervise the stream on a
  // thread of its own (tests pass false and call Supervise).
  static std::unique_ptr<LiveSound> Start(Clock& clock, const EmulationOptions& options,
                                          ErrorSink& errors,
                                          std::unique_ptr<AudioBackend> backend = nullptr,
                                          bool watch = true);
  ~LiveSound();  // the callback has ended before the engine it feeds goes away
  LiveSound(const LiveSound&) = delete;
  LiveSound& operator=(const LiveSound&) = delete;

  // Hands a chip event to the audio thread at clock time `nowNs`; false when its queue is full
  // (the chip is then out of step until the full state has followed).
  bool Push(const ChipEvent& event, std::int64_t nowNs);
  // What the user should hear about since the last call: the device lost, back, its warnings.
  std::vector<Message> TakeNotices();
  // Readable while notices wait (-1 when it could not be made).
  int NoticeFd() const;
  LiveStatus Status() const;
  // The sound card's name.
  Message Name() const;
  // Every block the sound card gets also goes to `recorder` (null: none).
  void SetRecorder(Recorder* recorder);
  // See AudioDevice::Supervise (for tests without the watch thread).
  void Supervise(std::int64_t steadyNowNs);
  // Thread: the audio thread or a stopped stream (tests).
  const LiveEngine& Engine() const { return *engine_; }

 private:
  LiveSound(std::unique_ptr<AudioDevice> device, std::unique_ptr<LiveEngine> engine);

  std::unique_ptr<LiveEngine> engine_;
  std::unique_ptr<AudioDevice> device_;  // after the engine: destroyed first
  std::int64_t lostToldNs_ = 0;
  std::int64_t lostToldAtNs_ = 0;
};

}  // namespace sidpanel
