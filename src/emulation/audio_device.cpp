// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/audio_device.h"

#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "base/audio_rate.h"
#include "base/clock.h"
#include "emulation/live_engine.h"
#include "emulation/recorder.h"

namespace sidpanel {

namespace {
// The audio system as the user named it, for a device not opened yet.
Message RequestedApiName(AudioRequest::Api api) {
  switch (api) {
    case AudioRequest::Api::Jack:
      return "JACK";
    case AudioRequest::Api::Pulse:
      return "PulseAudio";
    case AudioRequest::Api::Alsa:
      return "ALSA";
    case AudioRequest::Api::Auto:
      break;
  }
  return Message::Of(TRANSLATABLE("Message", "the sound card"));
}
}  // namespace

AudioDevice::AudioDevice(std::unique_ptr<AudioBackend> backend, AudioRequest request, bool watch,
                         std::int64_t watchEveryNs)
    : backend_(std::move(backend)),
      request_(std::move(request)),
      noticeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      watch_(watch),
      watchEveryNs_(watchEveryNs) {}

AudioDevice::~AudioDevice() {
  {
    std::lock_guard<std::mutex> lock(stopMutex_);
    stop_ = true;
  }
  stopWake_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  backend_->Close();
  if (noticeFd_ >= 0) ::close(noticeFd_);
}

Failure AudioDevice::OpenLocked() {
  AudioStreamInfo info;
  if (Failure failed = backend_->Open(request_, *this, info)) return failed;
  // The backend asks for the engine's rate; a device that grants another would play every note
  // out of tune and every rhythm at the wrong speed, so it is not used.
  wrongRate_ = info.rate != kOutputRateHz;
  if (wrongRate_) {
    backend_->Close();
    return Message::Of(
        TRANSLATABLE("Message",
                     "the sound device (%1, %2) runs at %3 Hz, not at the %4 Hz the "
                     "chip's sound is made at (asked for, refused by the device); it "
                     "would play out of tune, so it is not used: set the device or "
                     "its sound server to %4 Hz"),
        info.api, info.device, info.rate, kOutputRateHz);
  }
  info_ = info;
  frames_.store(info.frames, std::memory_order_relaxed);
  latencyFrames_.store(info.latencyFrames, std::memory_order_relaxed);
  return {};
}

Failure AudioDevice::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  return OpenLocked();
}

Failure AudioDevice::Start(LiveEngine& engine, std::int64_t clockNowNs) {
  engine_ = &engine;
  clockOffsetNs_ = clockNowNs - SteadyNowNs();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const Failure why = backend_->Start()) {
      return Message::Of(TRANSLATABLE("Message", "the audio stream (%1, %2) did not start: %3"),
                         info_.api, info_.device, *why);
    }
    startedNs_.store(SteadyNowNs(), std::memory_order_relaxed);
    callbacksAtStart_.store(callbacks_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    state_.store(State::Playing, std::memory_order_release);
    // What the opening found is told now, not at the watch's next look: a short run would end
    // before it.
    ReportWarningsLocked();
  }
  StartWatch();
  return {};
}

void AudioDevice::WaitForDevice(LiveEngine& engine, std::int64_t clockNowNs) {
  engine_ = &engine;
  clockOffsetNs_ = clockNowNs - SteadyNowNs();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A wrong rate was said by the caller with the rest of the first failure.
    wrongRateTold_ = wrongRate_;
    lastTryNs_ = SteadyNowNs();
    state_.store(State::Waiting, std::memory_order_release);
  }
  StartWatch();
}

void AudioDevice::StartWatch() {
  if (watch_) watcher_ = std::thread([this] { Watch(); });
}

void AudioDevice::ReportWarningsLocked() {
  for (Message& warning : backend_->TakeWarnings()) {
    if (!warning.Empty())
      Notice(Message::Of(TRANSLATABLE("Message", "audio warning: %1"), std::move(warning)));
  }
}

void AudioDevice::Watch() {
  std::unique_lock<std::mutex> lock(stopMutex_);
  for (;;) {
    if (stopWake_.wait_for(lock, std::chrono::nanoseconds(watchEveryNs_), [this] { return stop_; }))
      return;
    lock.unlock();
    Supervise(SteadyNowNs());
    lock.lock();
  }
}

void AudioDevice::Supervise(std::int64_t steadyNowNs) {
  // A sound server's own latency, asked now and then while the stream plays. Asking may take a
  // while, so the lock is not held meanwhile (the status line would wait); once the stream is
  // started only this thread calls the backend.
  if (state_.load(std::memory_order_acquire) == State::Playing &&
      steadyNowNs - lastLatencyAskNs_ >= kLatencyAskEveryNs) {
    lastLatencyAskNs_ = steadyNowNs;
    const long frames = backend_->ServerLatencyFrames();
    if (frames >= 0) latencyFrames_.store(frames, std::memory_order_relaxed);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  ReportWarningsLocked();
  switch (state_.load(std::memory_order_acquire)) {
    case State::Closed:
      return;
    case State::Playing: {
      Failure lost = backend_->Failed();
      if (!lost) {
        // A callback that stopped coming, counted from the start when there never was one.
        const std::int64_t last = std::max(lastCallbackNs_.load(std::memory_order_relaxed),
                                           startedNs_.load(std::memory_order_relaxed));
        const bool steady = callbacks_.load(std::memory_order_relaxed) -
                                callbacksAtStart_.load(std::memory_order_relaxed) >=
                            kSteadyCallbacks;
        if (steadyNowNs - last > (steady ? kSilentLimitNs : kStartLimitNs)) {
          lost = Message::Of(TRANSLATABLE("Message", "the audio system stopped asking for sound"));
        }
      }
      if (!lost) return;
      backend_->Close();
      lostWhy_ = *lost;
      lostSinceNs_ = steadyNowNs;
      lastTryNs_ = steadyNowNs;
      state_.store(State::Lost, std::memory_order_release);
      Notice(Message::Of(TRANSLATABLE("Message",
                                      "the sound device (%1, %2) was lost: %3; trying to open it "
                                      "again"),
                         info_.api, info_.device, *lost));
      return;
    }
    case State::Lost:
      if (!TryAgainLocked(steadyNowNs)) return;
      reopens_.fetch_add(1, std::memory_order_relaxed);
      Notice(Message::Of(TRANSLATABLE("Message", "the sound device is back (%1, %2)"), info_.api,
                         info_.device));
      return;
    case State::Waiting:
      if (!TryAgainLocked(steadyNowNs)) return;
      Notice(Message::Of(TRANSLATABLE("Message", "the sound device plays now (%1, %2)"), info_.api,
                         info_.device));
      return;
  }
}

bool AudioDevice::TryAgainLocked(std::int64_t steadyNowNs) {
  if (steadyNowNs - lastTryNs_ < kRetryEveryNs) return false;
  lastTryNs_ = steadyNowNs;
  if (const Failure error = OpenLocked()) {
    // A device that answers at another rate is said once; it is tried again meanwhile.
    if (wrongRate_ && !wrongRateTold_) Notice(*error);
    wrongRateTold_ = wrongRate_;
    return false;
  }
  wrongRateTold_ = false;
  if (backend_->Start()) {
    backend_->Close();
    return false;
  }
  startedNs_.store(steadyNowNs, std::memory_order_relaxed);
  callbacksAtStart_.store(callbacks_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  state_.store(State::Playing, std::memory_order_release);
  return true;
}

void AudioDevice::Render(float* out, unsigned frames, unsigned channels, bool underflow,
                         std::int64_t cycleSteadyNs) {
  // Once per thread the audio system calls from (a reopened stream may bring a new one): a name
  // to find it by in top or ps, and its id, by which its scheduling is looked at.
  thread_local const AudioDevice* seenBy = nullptr;
  if (seenBy != this) {
    seenBy = this;
    pthread_setname_np(pthread_self(), "sidpanel-audio");
    audioThread_.store(static_cast<int>(gettid()), std::memory_order_relaxed);
  }
  if (underflow) underflows_.fetch_add(1, std::memory_order_relaxed);
  const std::int64_t now = SteadyNowNs();
  lastCallbackNs_.store(now, std::memory_order_relaxed);
  callbacks_.fetch_add(1, std::memory_order_relaxed);
  // The engine keeps its timeline by the callbacks' times: the period's own start where the audio
  // system says it, which this thread's wake-up (seldom on time on a busy machine) does not
  // move. Never later than now: the chip's lead is measured from it, and a write pushed since the
  // callback began must find it covered.
  const std::int64_t at = cycleSteadyNs >= 0 ? std::min(now, cycleSteadyNs) : now;
  engine_->Fill(out, frames, static_cast<int>(channels), at + clockOffsetNs_);
  if (Recorder* recorder = recorder_.load(std::memory_order_acquire)) {
    recorder->Tap(out, frames, static_cast<int>(channels));
  }
}

bool AudioDevice::RealTime() const {
  const int thread = audioThread_.load(std::memory_order_relaxed);
  if (thread == 0) return true;
  const int policy = sched_getscheduler(thread);
  // A thread that has ended (a stream closed meanwhile) says nothing about the next one.
  return policy < 0 || policy == SCHED_FIFO || policy == SCHED_RR;
}

void AudioDevice::Notice(Message text) {
  std::lock_guard<std::mutex> lock(noticeMutex_);
  if (notices_.size() < 64) notices_.push_back(std::move(text));
  const std::uint64_t one = 1;
  if (noticeFd_ >= 0) [[maybe_unused]]
    const ssize_t n = ::write(noticeFd_, &one, sizeof one);
}

std::vector<Message> AudioDevice::TakeNotices() {
  std::lock_guard<std::mutex> lock(noticeMutex_);
  std::uint64_t count = 0;
  if (noticeFd_ >= 0) [[maybe_unused]]
    const ssize_t n = ::read(noticeFd_, &count, sizeof count);
  std::vector<Message> out;
  out.swap(notices_);
  return out;
}

AudioStreamInfo AudioDevice::Info() const {
  std::lock_guard<std::mutex> lock(mutex_);
  AudioStreamInfo info = info_;
  info.latencyFrames = latencyFrames_.load(std::memory_order_relaxed);
  return info;
}

Message AudioDevice::Name() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (info_.api.empty()) return RequestedApiName(request_.api);
  return Message::Of(kListWording, info_.api, info_.device);
}

std::int64_t AudioDevice::OutputLatencyNs() const {
  // The rate is the engine's: a device at another is never kept open.
  return static_cast<std::int64_t>(latencyFrames_.load(std::memory_order_relaxed)) * 1'000'000'000 /
         kOutputRateHz;
}

}  // namespace sidpanel
