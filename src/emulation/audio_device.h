// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The sound card for the live engine: an output stream of the audio backend whose callback runs
// the engine on the audio system's thread, and a watch over that stream. A device that fails or
// goes away (a sound server stopped, a card pulled) is noticed, said so, closed, and opened again
// as soon as it answers, feeding the same engine: the chip keeps its registers and the sound
// resumes where the music is.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "emulation/audio_backend.h"

namespace sidpanel {

class LiveEngine;

class Recorder;

class AudioDevice final : private AudioRenderer {
 public:
  // Thread: any. The recorder then gets every block the sound card gets, right after it is made
  // (null: none). The recorder must outlive the stream or be set back to null first.
  void SetRecorder(Recorder* recorder) { recorder_.store(recorder, std::memory_order_release); }
  // How long the callbacks may stay away before the stream counts as lost, and how often a lost
  // device is tried again.
  static constexpr std::int64_t kSilentLimitNs = 1'000'000'000;
  // A stream that has not yet run steadily gets longer: PulseAudio takes two callbacks, then
  // waits about two seconds while it fills its own buffer, before the steady rhythm begins.
  static constexpr std::int64_t kStartLimitNs = 5'000'000'000;
  static constexpr std::uint64_t kSteadyCallbacks = 64;
  static constexpr std::int64_t kRetryEveryNs = 1'000'000'000;
  // How often a sound server is asked for its own latency while the stream plays.
  static constexpr std::int64_t kLatencyAskEveryNs = 1'000'000'000;

  // Waiting: the device did not answer when the program started; the watch keeps trying it as it
  // tries a lost one.
  enum class State { Closed, Playing, Lost, Waiting };

  static constexpr std::int64_t kWatchEveryNs = 200'000'000;

  // Thread: the panel's thread, for the constructor, the destructor, Open and Start.
  // `watch`: run the watch on a thread of its own (every `watchEveryNs`); tests may call Supervise
  // instead.
  AudioDevice(std::unique_ptr<AudioBackend> backend, AudioRequest request, bool watch = true,
              std::int64_t watchEveryNs = kWatchEveryNs);
  // Ends the watch (waking it: it never sleeps out its interval first), stops and closes the
  // stream.
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the stream. False when no device could be opened; `error` then says why in one line.
  Failure Open();
  // Starts the callback feeding `engine`. `clockNowNs` is the panel clock's time now: the callback
  // keeps that clock's time from steady time and never calls the panel's Clock itself.
  Failure Start(LiveEngine& engine, std::int64_t clockNowNs);
  // Instead of Open and Start when Open failed: the watch tries the device every kRetryEveryNs
  // and starts it feeding `engine` once it answers ("plays now" is told then).
  void WaitForDevice(LiveEngine& engine, std::int64_t clockNowNs);

  // Looks after a started stream at steady time `steadyNowNs`: notices a failure reported by the
  // audio system or callbacks that stopped coming, closes the stream, and opens it again when the
  // device answers. Thread: the watch thread, or (without one) one thread of the caller's.
  void Supervise(std::int64_t steadyNowNs);

  // Thread: any.
  State CurrentState() const { return state_.load(std::memory_order_acquire); }
  // What was opened last (api, device, frames, latency).
  AudioStreamInfo Info() const;
  // "JACK, system" (valid after Open); the audio system asked for ("JACK") until one was opened.
  Message Name() const;
  // Frames per callback that the audio system granted (valid after Open).
  unsigned Frames() const { return frames_.load(std::memory_order_relaxed); }
  // The audio system's own output latency (its buffers after ours), in nanoseconds.
  std::int64_t OutputLatencyNs() const;
  std::uint64_t Underflows() const { return underflows_.load(std::memory_order_relaxed); }
  // Whether the audio thread runs with a real-time scheduling policy now (JACK in its real-time
  // mode with an rtprio limit that allows it; otherwise busy cores can make it miss periods). True
  // before the first callback.
  bool RealTime() const;
  std::uint64_t Callbacks() const { return callbacks_.load(std::memory_order_relaxed); }
  std::uint64_t Reopens() const { return reopens_.load(std::memory_order_relaxed); }
  // Messages for the user that came up since the last call (the device lost, back, warnings).
  std::vector<Message> TakeNotices();
  // Readable while notices wait (a loop that sleeps can wake for them); TakeNotices clears it.
  int NoticeFd() const { return noticeFd_; }

 private:
  void Render(float* out, unsigned frames, unsigned channels, bool underflow,
              std::int64_t cycleSteadyNs) override;
  void Notice(Message text);
  Failure OpenLocked();
  // Tells the backend's warnings as notices; mutex_ held.
  void ReportWarningsLocked();
  void Watch();
  void StartWatch();
  // Opens and starts the stream again (lost or never opened); mutex_ held. False: not yet.
  bool TryAgainLocked(std::int64_t steadyNowNs);

  std::unique_ptr<AudioBackend> backend_;
  const AudioRequest request_;
  LiveEngine* engine_ = nullptr;
  std::atomic<Recorder*> recorder_{nullptr};
  std::int64_t clockOffsetNs_ = 0;

  // Guards the backend and the stream info between the panel's thread and the watch.
  mutable std::mutex mutex_;
  AudioStreamInfo info_;
  std::int64_t lostSinceNs_ = 0;
  std::int64_t lastTryNs_ = 0;
  Message lostWhy_;
  bool wrongRate_ = false;  // the last open was refused for the device's sample rate
  bool wrongRateTold_ = false;

  std::mutex noticeMutex_;
  std::vector<Message> notices_;
  const int noticeFd_;

  std::atomic<State> state_{State::Closed};
  std::atomic<unsigned> frames_{0};
  std::atomic<long> latencyFrames_{0};  // the audio system's latency after our buffer
  std::int64_t lastLatencyAskNs_ = 0;   // the supervising thread's
  std::atomic<std::uint64_t> callbacks_{0};
  std::atomic<std::uint64_t> underflows_{0};
  std::atomic<int> audioThread_{0};  // the kernel's id of the thread of the latest callback
  std::atomic<std::uint64_t> reopens_{0};
  std::atomic<std::int64_t> lastCallbackNs_{0};
  std::atomic<std::int64_t> startedNs_{0};
  std::atomic<std::uint64_t> callbacksAtStart_{0};

  const bool watch_;
  const std::int64_t watchEveryNs_;
  std::mutex stopMutex_;
  std::condition_variable stopWake_;
  bool stop_ = false;  // guarded by stopMutex_
  std::thread watcher_;
};

}  // namespace sidpanel
