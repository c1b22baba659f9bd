#include "emulation/audio_device.h"

#include <alsa/asoundlib.h>
#include <rtaudio/RtAudio.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "base/clock.h"
#include "emulation/live_engine.h"

namespace sidpanel {

namespace {

// RtAudio's error callback carries no user pointer, so its reports land in one process-wide slot.
// Only the audio system's threads write here, and only on failure (never in the normal callback).
std::mutex gFailureMutex;
std::string gFailureText;
std::atomic<bool> gFailed{false};

void OnAudioError(RtAudioError::Type type, const std::string& text) {
  if (type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING) return;
  {
    std::lock_guard<std::mutex> lock(gFailureMutex);
    gFailureText = text;
  }
  gFailed.store(true, std::memory_order_relaxed);
}

// libasound prints its own complaints about missing cards to standard error while the devices
// are probed; the one line we report says it better.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

std::string ApiLabel(RtAudio::Api api) {
  switch (api) {
    case RtAudio::UNIX_JACK:
      return "JACK";
    case RtAudio::LINUX_PULSE:
      return "PulseAudio";
    case RtAudio::LINUX_ALSA:
      return "ALSA";
    default:
      return RtAudio::getApiDisplayName(api);
  }
}

}  // namespace

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice() {
  if (!audio_) return;
  try {
    if (audio_->isStreamRunning()) audio_->stopStream();
    if (audio_->isStreamOpen()) audio_->closeStream();
  } catch (const RtAudioError&) {
    // Nothing left to do for a stream that will not stop: it is going away with the object.
  }
}

bool AudioDevice::Open(std::string& error) {
  const unsigned kRate = 48000;
  std::vector<RtAudio::Api> apis;
  RtAudio::getCompiledApi(apis);
  std::string tried;
  gFailed.store(false, std::memory_order_relaxed);
  snd_lib_error_set_handler(QuietAlsa);
  for (RtAudio::Api api : {RtAudio::UNIX_JACK, RtAudio::LINUX_PULSE, RtAudio::LINUX_ALSA}) {
    bool compiled = false;
    for (RtAudio::Api a : apis) compiled = compiled || a == api;
    if (!compiled) continue;
    if (!tried.empty()) tried += ", ";
    tried += ApiLabel(api);
    try {
      auto audio = std::make_unique<RtAudio>(api);
      audio->showWarnings(false);
      if (audio->getDeviceCount() == 0) continue;
      const unsigned device = audio->getDefaultOutputDevice();
      const RtAudio::DeviceInfo info = audio->getDeviceInfo(device);
      if (!info.probed || info.outputChannels == 0) continue;
      RtAudio::StreamParameters parameters;
      parameters.deviceId = device;
      // Two channels where the device has them: some hardware refuses mono.
      parameters.nChannels = info.outputChannels >= 2 ? 2 : 1;
      RtAudio::StreamOptions options;
      options.flags =
          RTAUDIO_MINIMIZE_LATENCY | RTAUDIO_SCHEDULE_REALTIME | RTAUDIO_ALSA_USE_DEFAULT;
      options.numberOfBuffers = 2;
      options.streamName = "sidpanel";
      unsigned frames = kRequestedFrames;
      audio->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, kRate, &frames,
                        &AudioDevice::Callback, this, &options, &OnAudioError);
      audio_ = std::move(audio);
      frames_ = frames;
      channels_ = parameters.nChannels;
      name_ = ApiLabel(api) + ", " + info.name;
      snd_lib_error_set_handler(nullptr);
      return true;
    } catch (const RtAudioError& e) {
      tried += " (" + e.getMessage() + ")";
    }
  }
  snd_lib_error_set_handler(nullptr);
  error = tried.empty() ? "this build has no audio system"
                        : "no audio output device answered (tried " + tried + ")";
  return false;
}

bool AudioDevice::Start(LiveEngine& engine, std::int64_t clockNowNs, std::string& error) {
  engine_ = &engine;
  clockOffsetNs_ = clockNowNs - SteadyNowNs();
  try {
    audio_->startStream();
  } catch (const RtAudioError& e) {
    error = "the audio stream (" + name_ + ") did not start: " + e.getMessage();
    return false;
  }
  return true;
}

bool AudioDevice::Failed() const {
  return gFailed.load(std::memory_order_relaxed);
}

std::string AudioDevice::FailureText() const {
  std::lock_guard<std::mutex> lock(gFailureMutex);
  return gFailureText;
}

int AudioDevice::Callback(void* output, void*, unsigned frames, double, unsigned, void* self) {
  auto& device = *static_cast<AudioDevice*>(self);
  device.engine_->Fill(static_cast<float*>(output), frames, static_cast<int>(device.channels_),
                       SteadyNowNs() + device.clockOffsetNs_);
  return 0;
}

}  // namespace sidpanel
