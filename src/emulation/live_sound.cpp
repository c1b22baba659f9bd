// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/live_sound.h"

#include <cstdio>
#include <stdexcept>

#include "emulation/audio_device.h"
#include "emulation/live_engine.h"

namespace sidpanel {

namespace {
// The latency an engine starts with, before it has measured anything: one callback period, the
// band-limiting's look-ahead and our block of cycles (0.4 ms), the callback coming early (up to
// the 1 ms the timeline tolerates) and room for the scheduler. It then follows what it measures.
constexpr std::int64_t kChipAheadNs = 1'500'000;
constexpr std::int64_t kJitterRoomNs = 2'000'000;

std::int64_t StartingLatencyNs(unsigned frames) {
  return static_cast<std::int64_t>(frames) * 1'000'000'000 / kOutputRateHz + kChipAheadNs +
         kJitterRoomNs;
}
}  // namespace

namespace {
std::string Ms(std::int64_t ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(ns) / 1e6);
  return text;
}

// What else is wrong: ", gaps 2, resending, not real-time", or nothing.
std::string Troubles(const LiveStatus& s) {
  std::string text;
  if (s.underflows > 0) text += ", gaps " + std::to_string(s.underflows);
  if (s.lostNs > 0) text += ", " + Ms(s.lostNs) + " lost";
  if (s.outOfStep) text += ", resending";
  if (!s.realTime) text += ", not real-time";
  return text;
}
}  // namespace

std::string DescribeLive(const LiveStatus& s) {
  if (s.waiting) return "Audio: " + s.device + " not there yet, waiting for it";
  if (!s.playing) return "Audio: " + s.device + " lost, trying again";
  return "Audio: " + s.device + ", " + std::to_string(s.frames) + " frames, " +
         Ms(s.engineLatencyNs) + " + " + Ms(s.outputLatencyNs) + " out, late " +
         std::to_string(s.late) + Troubles(s);
}

std::string DescribeLiveBrief(const LiveStatus& s) {
  if (s.waiting) return "Audio waiting";
  if (!s.playing) return "Audio lost";
  char latency[64];
  std::snprintf(latency, sizeof latency, "Audio %.1f + %.1f ms",
                static_cast<double>(s.engineLatencyNs) / 1e6,
                static_cast<double>(s.outputLatencyNs) / 1e6);
  std::string text = latency;
  if (s.late > 0) text += ", late " + std::to_string(s.late);
  return text + Troubles(s);
}

std::unique_ptr<LiveSound> LiveSound::Start(Clock& clock, const EmulationOptions& options,
                                            ErrorSink& errors,
                                            std::unique_ptr<AudioBackend> backend, bool watch) {
  if (!backend) backend = MakeSystemAudioBackend();
  auto device = std::make_unique<AudioDevice>(std::move(backend), options.audio, watch);
  std::string error;
  const bool opened = device->Open(error);
  // "auto" that finds nothing means a machine without sound; a system the user named is one
  // that is expected to come (a sound server not up yet, or restarting).
  const bool wait = !opened && options.audio.api != AudioRequest::Api::Auto;
  if (!opened && !wait) {
    errors.Report("emulated board: no sound: " + error + "; the board works on silently");
    return nullptr;
  }
  std::unique_ptr<LiveEngine> engine;
  try {
    // Until a device answers, its period is taken to be the one asked for.
    const unsigned frames = opened ? device->Frames() : options.audio.frames;
    engine =
        options.fixedLatencyNs > 0
            ? std::make_unique<LiveEngine>(options.chip, options.standard, options.fixedLatencyNs,
                                           LiveEngine::Latency::Held, options.outputStage)
            : std::make_unique<LiveEngine>(options.chip, options.standard,
                                           StartingLatencyNs(frames), LiveEngine::Latency::Adaptive,
                                           options.outputStage);
  } catch (const std::runtime_error& e) {
    errors.Report(std::string("emulated board: no sound: ") + e.what());
    return nullptr;
  }
  if (wait) {
    errors.Report("emulated board: no sound yet: " + error +
                  "; waiting for it, trying every second (the board plays silently meanwhile)");
    device->WaitForDevice(*engine, clock.NowNs());
    return std::unique_ptr<LiveSound>(new LiveSound(std::move(device), std::move(engine)));
  }
  if (!device->Start(*engine, clock.NowNs(), error)) {
    errors.Report("emulated board: no sound: " + error + "; the board works on silently");
    return nullptr;
  }
  return std::unique_ptr<LiveSound>(new LiveSound(std::move(device), std::move(engine)));
}

LiveSound::LiveSound(std::unique_ptr<AudioDevice> device, std::unique_ptr<LiveEngine> engine)
    : engine_(std::move(engine)), device_(std::move(device)) {}

LiveSound::~LiveSound() {
  device_.reset();
  engine_.reset();
}

bool LiveSound::Push(const ChipEvent& event, std::int64_t nowNs) {
  return engine_->Push(event, nowNs);
}

std::vector<std::string> LiveSound::TakeNotices() {
  std::vector<std::string> notices = device_->TakeNotices();
  // Sound the card went without is said when it grows, at most every few seconds: a machine too
  // busy for the audio thread loses a little again and again.
  constexpr std::int64_t kLostSayEveryNs = 5'000'000'000;
  const std::int64_t lost = engine_->LostNs();
  const std::int64_t now = SteadyNowNs();
  if (lost > lostToldNs_ && now - lostToldAtNs_ >= kLostSayEveryNs) {
    notices.push_back("the sound card went without sound for " + Ms(lost) +
                      " in all: the audio thread came too late (a busy machine" +
                      (device_->RealTime() ? std::string(")") : ", no real-time scheduling)") +
                      "; those periods were dropped, the music keeps its time");
    lostToldNs_ = lost;
    lostToldAtNs_ = now;
  }
  return notices;
}

int LiveSound::NoticeFd() const {
  return device_->NoticeFd();
}

LiveStatus LiveSound::Status() const {
  LiveStatus s;
  s.device = device_->Name();
  s.playing = device_->CurrentState() == AudioDevice::State::Playing;
  s.waiting = device_->CurrentState() == AudioDevice::State::Waiting;
  s.frames = device_->Frames();
  s.engineLatencyNs = engine_->LatencyNs();
  s.outputLatencyNs = device_->OutputLatencyNs();
  s.late = engine_->Late();
  s.underflows = device_->Underflows();
  s.lostNs = engine_->LostNs();
  s.reopens = device_->Reopens();
  s.outOfStep = engine_->OutOfStep();
  s.realTime = device_->RealTime();
  return s;
}

std::string LiveSound::Name() const {
  return device_->Name();
}

void LiveSound::Supervise(std::int64_t steadyNowNs) {
  device_->Supervise(steadyNowNs);
}

void LiveSound::SetRecorder(Recorder* recorder) {
  device_->SetRecorder(recorder);
}

}  // namespace sidpanel
