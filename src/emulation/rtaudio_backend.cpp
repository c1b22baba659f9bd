// SPDX-License-Identifier: GPL-2.0-or-later
// The one file that knows the audio library. It builds against both of its interfaces: the older
// one that throws its own error class and reports through a plain function, and the newer one
// that returns error codes and reports through a std::function.

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <rtaudio/RtAudio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/audio_rate.h"
#include "emulation/audio_backend.h"
#include "emulation/jack_output.h"

#if (defined(RTAUDIO_VERSION_MAJOR) && RTAUDIO_VERSION_MAJOR >= 6) || \
    (defined(SIDPANEL_RTAUDIO_MAJOR) && SIDPANEL_RTAUDIO_MAJOR >= 6)
#define SIDPANEL_RTAUDIO_CODES 1
#else
#define SIDPANEL_RTAUDIO_CODES 0
#endif

namespace sidpanel {

bool ParseAudioApi(const std::string& text, AudioRequest::Api& api) {
  if (text == "auto") {
    api = AudioRequest::Api::Auto;
  } else if (text == "jack") {
    api = AudioRequest::Api::Jack;
  } else if (text == "pulse") {
    api = AudioRequest::Api::Pulse;
  } else if (text == "alsa") {
    api = AudioRequest::Api::Alsa;
  } else {
    return false;
  }
  return true;
}

namespace {

constexpr unsigned kRate = kOutputRateHz;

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

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// What the library reported from its own threads. The older interface's report function carries
// no user pointer, so the open backend registers itself here; one stream is open at a time.
struct Reports {
  std::mutex mutex;
  std::string failure;
  std::string warnings;
  std::atomic<bool> failed{false};

  void Add(bool isWarning, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex);
    // Once the stream has failed, what follows is the same failure again and again (a callback
    // thread whose every write fails until the stream is closed): it is said once.
    if (failed.load(std::memory_order_relaxed)) return;
    // A write the audio system refused is no passing warning: the sound is not reaching it (a
    // sound server that went away answers every write so), and the stream must be opened again.
    if (isWarning && Contains(text, "write error")) isWarning = false;
    if (isWarning) {
      if (warnings.size() < 4096) warnings += text + "\n";
      return;
    }
    failure = text;
    failed.store(true, std::memory_order_release);
  }
};

std::mutex gCurrentMutex;
Reports* gCurrent = nullptr;

// Asks the PulseAudio server what our stream's sound waits in it (the stream's buffer and the
// sink's own latency), for the stream of this process. -1 when it cannot say within half a
// second.
long PulseLatencyUs() {
  long latencyUs = -1;
  pa_mainloop* loop = pa_mainloop_new();
  if (loop == nullptr) return -1;
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "sidpanel-latency");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  const auto turn = [&] {
    pa_mainloop_iterate(loop, 0, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::chrono::steady_clock::now() < deadline;
  };
  if (context != nullptr &&
      pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
    while (pa_context_get_state(context) != PA_CONTEXT_READY &&
           PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && turn()) {
    }
    if (pa_context_get_state(context) == PA_CONTEXT_READY) {
      struct Query {
        std::string pid = std::to_string(::getpid());
        long us = -1;
      } query;
      pa_operation* op = pa_context_get_sink_input_info_list(
          context,
          [](pa_context*, const pa_sink_input_info* input, int eol, void* user) {
            auto* q = static_cast<Query*>(user);
            if (eol != 0 || input == nullptr) return;
            const char* pid = pa_proplist_gets(input->proplist, PA_PROP_APPLICATION_PROCESS_ID);
            if (pid != nullptr && q->pid == pid)
              q->us = static_cast<long>(input->buffer_usec + input->sink_usec);
          },
          &query);
      while (op != nullptr && pa_operation_get_state(op) == PA_OPERATION_RUNNING && turn()) {
      }
      if (op != nullptr) pa_operation_unref(op);
      latencyUs = query.us;
    }
    pa_context_disconnect(context);
  }
  if (context != nullptr) pa_context_unref(context);
  pa_mainloop_free(loop);
  return latencyUs;
}

#if SIDPANEL_RTAUDIO_CODES
void OnReport(RtAudioErrorType type, const std::string& text) {
  std::lock_guard<std::mutex> lock(gCurrentMutex);
  if (gCurrent != nullptr) gCurrent->Add(type == RTAUDIO_WARNING, text);
}
#else
void OnReport(RtAudioError::Type type, const std::string& text) {
  std::lock_guard<std::mutex> lock(gCurrentMutex);
  if (gCurrent != nullptr)
    gCurrent->Add(type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING, text);
}
#endif

class RtAudioBackend final : public AudioBackend {
 public:
  ~RtAudioBackend() override { Close(); }

  Failure Open(const AudioRequest& request, AudioRenderer& renderer,
               AudioStreamInfo& info) override {
    Close();
    renderer_ = &renderer;
    {
      std::lock_guard<std::mutex> lock(gCurrentMutex);
      gCurrent = &reports_;
    }
    {
      std::lock_guard<std::mutex> lock(reports_.mutex);
      reports_.failure.clear();
      reports_.warnings.clear();
      reports_.failed.store(false, std::memory_order_relaxed);
    }
    std::vector<RtAudio::Api> compiled;
    RtAudio::getCompiledApi(compiled);
    std::vector<RtAudio::Api> order;
    switch (request.api) {
      case AudioRequest::Api::Auto:
        order = {RtAudio::UNIX_JACK, RtAudio::LINUX_PULSE, RtAudio::LINUX_ALSA};
        break;
      case AudioRequest::Api::Jack:
        order = {RtAudio::UNIX_JACK};
        break;
      case AudioRequest::Api::Pulse:
        order = {RtAudio::LINUX_PULSE};
        break;
      case AudioRequest::Api::Alsa:
        order = {RtAudio::LINUX_ALSA};
        break;
    }
    // "JACK (why), PulseAudio (why), ALSA".
    Message tried;
    const auto add = [&tried](Message item) {
      tried = tried.Empty() ? std::move(item) : Message::Of(kListWording, tried, std::move(item));
    };
    const auto with = [](const std::string& label, const Message& why) {
      return why.Empty() ? Message(label) : Message::Of(kAsideWording, label, why);
    };
    snd_lib_error_set_handler(QuietAlsa);
    for (RtAudio::Api api : order) {
      // JACK is played into directly, through one client of our own.
      if (api == RtAudio::UNIX_JACK) {
        auto jack = MakeJackOutput();
        const Failure why = jack->Open(request, renderer, info);
        if (!why) {
          jack_ = std::move(jack);
          snd_lib_error_set_handler(nullptr);
          return {};
        }
        add(with(ApiLabel(api), *why));
        continue;
      }
      if (std::find(compiled.begin(), compiled.end(), api) == compiled.end()) {
        if (request.api != AudioRequest::Api::Auto)
          add(with(ApiLabel(api),
                   Message::Of(TRANSLATABLE("Message", "not in this build of the audio library"))));
        continue;
      }
      Message why;
      if (TryOpen(api, request, info, why)) {
        snd_lib_error_set_handler(nullptr);
        return {};
      }
      add(with(ApiLabel(api), why));
    }
    snd_lib_error_set_handler(nullptr);
    if (tried.Empty())
      return Message::Of(TRANSLATABLE("Message", "this build has no audio system"));
    return Message::Of(TRANSLATABLE("Message", "no audio output device answered (tried %1)"),
                       tried);
  }

  Failure Start() override {
    if (jack_) return jack_->Start();
    if (!audio_) return Message::Of(kNoStream);
#if SIDPANEL_RTAUDIO_CODES
    if (audio_->startStream() != RTAUDIO_NO_ERROR) return audio_->getErrorText();
#else
    try {
      audio_->startStream();
    } catch (const RtAudioError& e) {
      return e.getMessage();
    }
#endif
    started_ = true;
    return {};
  }

  void Close() override {
    if (jack_) {
      jack_->Close();
      jack_.reset();
    }
    // Abort, not stop: nothing queued is worth draining when the stream goes, and the JACK back
    // end's draining stop waits on its condition without holding the mutex it passes.
    if (audio_) {
#if SIDPANEL_RTAUDIO_CODES
      if (audio_->isStreamRunning()) audio_->abortStream();
      if (audio_->isStreamOpen()) audio_->closeStream();
#else
      try {
        if (audio_->isStreamRunning()) audio_->abortStream();
        if (audio_->isStreamOpen()) audio_->closeStream();
      } catch (const RtAudioError&) {
        // A stream that will not stop goes away with the object.
      }
#endif
      audio_.reset();
    }
    started_ = false;
    std::lock_guard<std::mutex> lock(gCurrentMutex);
    if (gCurrent == &reports_) gCurrent = nullptr;
  }

  Failure Failed() override {
    if (jack_) return jack_->Failed();
    if (reports_.failed.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> lock(reports_.mutex);
      return reports_.failure;
    }
    // The JACK server shutting a client down closes the stream from the library's own thread.
    if (started_ && audio_ && (!audio_->isStreamOpen() || !audio_->isStreamRunning()))
      return Message::Of(kStreamClosed);
    return {};
  }

  std::vector<Message> TakeWarnings() override {
    if (jack_) return jack_->TakeWarnings();
    std::lock_guard<std::mutex> lock(reports_.mutex);
    // The audio library's own words, one a line.
    std::vector<Message> out;
    std::size_t from = 0;
    while (from < reports_.warnings.size()) {
      const std::size_t end = reports_.warnings.find('\n', from);
      out.emplace_back(reports_.warnings.substr(from, end - from));
      if (end == std::string::npos) break;
      from = end + 1;
    }
    reports_.warnings.clear();
    return out;
  }

  long ServerLatencyFrames() override {
    // The library's figure for a PulseAudio stream is none at all; the server knows it.
    if (!started_ || !audio_ || audio_->getCurrentApi() != RtAudio::LINUX_PULSE) return -1;
    const long us = PulseLatencyUs();
    if (us < 0) return -1;
    return static_cast<long>(static_cast<long long>(us) * rate_ / 1'000'000);
  }

 private:
  static int Callback(void* output, void*, unsigned frames, double, RtAudioStreamStatus status,
                      void* self) {
    auto& backend = *static_cast<RtAudioBackend*>(self);
    backend.renderer_->Render(static_cast<float*>(output), frames, backend.channels_,
                              (status & RTAUDIO_OUTPUT_UNDERFLOW) != 0);
    return 0;
  }

  // The devices' identifiers: indices in the older interface, opaque numbers in the newer one.
  static std::vector<unsigned> DeviceIds(RtAudio& audio) {
#if SIDPANEL_RTAUDIO_CODES
    return audio.getDeviceIds();
#else
    std::vector<unsigned> ids;
    const unsigned count = audio.getDeviceCount();
    for (unsigned i = 0; i < count; ++i) ids.push_back(i);
    return ids;
#endif
  }

  static bool Usable(const RtAudio::DeviceInfo& info) {
#if SIDPANEL_RTAUDIO_CODES
    return info.outputChannels > 0;
#else
    return info.probed && info.outputChannels > 0;
#endif
  }

  bool TryOpen(RtAudio::Api api, const AudioRequest& request, AudioStreamInfo& info, Message& why) {
#if SIDPANEL_RTAUDIO_CODES
    auto audio = std::make_unique<RtAudio>(api, &OnReport);
#else
    std::unique_ptr<RtAudio> audio;
    try {
      audio = std::make_unique<RtAudio>(api);
    } catch (const RtAudioError& e) {
      why = e.getMessage();
      return false;
    }
#endif
    // Warnings reach us through the report function, not standard error.
    audio->showWarnings(false);
    std::vector<unsigned> ids;
    unsigned device = 0;
    RtAudio::DeviceInfo chosen;
    bool found = false;
#if !SIDPANEL_RTAUDIO_CODES
    try {
#endif
      ids = DeviceIds(*audio);
      if (ids.empty()) {
        why = Message::Of(TRANSLATABLE("Message", "no devices"));
        return false;
      }
      if (request.device.empty()) {
        device = audio->getDefaultOutputDevice();
        chosen = audio->getDeviceInfo(device);
        found = Usable(chosen);
        // Some systems name no default: take the first device that plays.
        for (std::size_t i = 0; !found && i < ids.size(); ++i) {
          device = ids[i];
          chosen = audio->getDeviceInfo(device);
          found = Usable(chosen);
        }
      } else {
        for (std::size_t i = 0; !found && i < ids.size(); ++i) {
          device = ids[i];
          chosen = audio->getDeviceInfo(device);
          found = Usable(chosen) && Contains(chosen.name, request.device);
        }
      }
#if !SIDPANEL_RTAUDIO_CODES
    } catch (const RtAudioError& e) {
      why = e.getMessage();
      return false;
    }
#endif
    if (!found) {
      why = request.device.empty() ? Message::Of(kNoOutputDevice)
                                   : Message::Of(kNoOutputDeviceNamed, request.device);
      return false;
    }
    RtAudio::StreamParameters parameters;
    parameters.deviceId = device;
    // Two channels where the device has them: some hardware refuses mono.
    parameters.nChannels = chosen.outputChannels >= 2 ? 2 : 1;
    RtAudio::StreamOptions options;
    options.flags = RTAUDIO_MINIMIZE_LATENCY | RTAUDIO_SCHEDULE_REALTIME;
    // ALSA's "default" device is the one the desktop plays through, unless a device was named.
    if (request.device.empty()) options.flags |= RTAUDIO_ALSA_USE_DEFAULT;
    if (!request.connect) options.flags |= RTAUDIO_JACK_DONT_CONNECT;
    options.numberOfBuffers = 2;
    options.streamName = request.clientName;
    unsigned frames = request.frames;
    channels_ = parameters.nChannels;
#if SIDPANEL_RTAUDIO_CODES
    if (audio->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, kRate, &frames,
                          &RtAudioBackend::Callback, this, &options) != RTAUDIO_NO_ERROR) {
      why = audio->getErrorText();
      return false;
    }
#else
    try {
      audio->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, kRate, &frames,
                        &RtAudioBackend::Callback, this, &options, &OnReport);
    } catch (const RtAudioError& e) {
      why = e.getMessage();
      return false;
    }
#endif
    info.api = ApiLabel(api);
    info.device = chosen.name;
    info.frames = frames;
    info.channels = parameters.nChannels;
    info.rate = audio->getStreamSampleRate();
    if (info.rate == 0) info.rate = kRate;
    rate_ = info.rate;
    info.latencyFrames = audio->getStreamLatency();
    audio_ = std::move(audio);
    return true;
  }

  std::unique_ptr<RtAudio> audio_;
  std::unique_ptr<AudioBackend> jack_;  // when JACK was opened
  AudioRenderer* renderer_ = nullptr;
  unsigned channels_ = 0;
  unsigned rate_ = kRate;
  bool started_ = false;
  Reports reports_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSystemAudioBackend() {
  return std::make_unique<RtAudioBackend>();
}

}  // namespace sidpanel
