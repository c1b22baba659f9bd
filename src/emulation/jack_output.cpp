// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/jack_output.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/audio_rate.h"
#include "base/clock.h"

namespace sidpanel {

namespace {

// Frames rendered in one piece; a longer period is rendered in several.
constexpr unsigned kPieceFrames = 4096;

class JackOutput final : public AudioBackend {
 public:
  ~JackOutput() override { Close(); }

  Failure Open(const AudioRequest& request, AudioRenderer& renderer,
               AudioStreamInfo& info) override {
    Close();
    renderer_ = &renderer;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      failure_ = {};
      warnings_.clear();
    }
    failed_.store(false, std::memory_order_relaxed);
    quiet_.store(false);
    xrun_.store(false, std::memory_order_relaxed);
    jack_status_t status{};
    client_ = jack_client_open(request.clientName.c_str(), JackNoStartServer, &status);
    if (client_ == nullptr) {
      return Message::Of((status & JackServerFailed) != 0
                             ? TRANSLATABLE("Message", "no JACK server is running")
                             : TRANSLATABLE("Message", "the JACK server refused the client"));
    }
    // JACK gives a client whose name is taken another one (name-01), and a session's
    // connections, kept by name, then miss it: said at once.
    if (request.clientName != jack_get_client_name(client_)) {
      std::lock_guard<std::mutex> lock(mutex_);
      warnings_.push_back(Message::Of(TRANSLATABLE("Message",
                                                   "JACK already has a client named '%1' (another "
                                                   "sidpanel?): JACK gives this one another name, "
                                                   "so connections kept by name (a session's) do "
                                                   "not reach it"),
                                      request.clientName));
    }
    const unsigned rate = jack_get_sample_rate(client_);
    if (rate != kOutputRateHz) {
      Close();
      return Message::Of(TRANSLATABLE("Message", "the JACK server runs at %1 Hz, not %2 Hz"), rate,
                         kOutputRateHz);
    }
    // The device is the client whose playback ports we play into: "system" unless one is named.
    targets_.clear();
    std::string device;
    if (const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                            JackPortIsInput | JackPortIsPhysical)) {
      for (const char** p = ports; *p != nullptr; ++p) {
        const std::string name = *p;
        const std::string owner = name.substr(0, name.find(':'));
        if (!request.device.empty() && owner.find(request.device) == std::string::npos) continue;
        if (device.empty()) device = owner;
        if (owner == device && targets_.size() < 2) targets_.push_back(name);
      }
      jack_free(ports);
    }
    if (device.empty()) {
      Close();
      return request.device.empty() ? Message::Of(kNoOutputDevice)
                                    : Message::Of(kNoOutputDeviceNamed, request.device);
    }
    // Two channels where the device has them: some hardware refuses mono.
    channels_ = targets_.size() >= 2 ? 2 : 1;
    ports_.clear();
    for (unsigned c = 0; c < channels_; ++c) {
      jack_port_t* port = jack_port_register(client_, ("outport " + std::to_string(c)).c_str(),
                                             JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
      if (port == nullptr) {
        Close();
        return Message::Of(TRANSLATABLE("Message", "the JACK server refused the client's ports"));
      }
      ports_.push_back(port);
    }
    interleaved_.assign(static_cast<std::size_t>(kPieceFrames) * channels_, 0.0f);
    jack_set_process_callback(client_, &JackOutput::Process, this);
    jack_set_xrun_callback(client_, &JackOutput::Xrun, this);
    jack_on_info_shutdown(client_, &JackOutput::Shutdown, this);
    connect_ = request.connect;
    jack_latency_range_t range{};
    if (jack_port_t* target = jack_port_by_name(client_, targets_.front().c_str()))
      jack_port_get_latency_range(target, JackPlaybackLatency, &range);
    info.api = "JACK";
    info.device = device;
    info.frames = jack_get_buffer_size(client_);
    info.channels = channels_;
    info.rate = rate;
    info.latencyFrames = static_cast<long>(range.max);
    return {};
  }

  Failure Start() override {
    if (client_ == nullptr) return Message::Of(kNoStream);
    if (jack_activate(client_) != 0)
      return Message::Of(TRANSLATABLE("Message", "the JACK server would not run the client"));
    started_ = true;
    if (connect_) {
      for (std::size_t c = 0; c < ports_.size() && c < targets_.size(); ++c)
        jack_connect(client_, jack_port_name(ports_[c]), targets_[c].c_str());
    }
    return {};
  }

  void Close() override {
    // Closing the client ends its process thread before it returns, and one still busy in a cycle
    // is cancelled wherever it is (a slow cycle under load or a sanitizer), which would unwind
    // through the chip's code. So the callback is told to leave the renderer alone first, and a
    // cycle already in it is waited out.
    if (client_ != nullptr) {
      quiet_.store(true);
      while (busy_.load()) std::this_thread::yield();
      jack_client_close(client_);
    }
    client_ = nullptr;
    ports_.clear();
    started_ = false;
  }

  Failure Failed() override {
    if (!failed_.load(std::memory_order_acquire)) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
  }

  std::vector<Message> TakeWarnings() override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Message> out;
    out.swap(warnings_);
    return out;
  }

 private:
  static int Process(jack_nframes_t frames, void* self) {
    auto& out = *static_cast<JackOutput*>(self);
    float* buffers[2] = {};
    for (std::size_t c = 0; c < out.ports_.size(); ++c)
      buffers[c] = static_cast<float*>(jack_port_get_buffer(out.ports_[c], frames));
    // Sequentially consistent with Close: either it sees this cycle busy, or this cycle sees it
    // closing.
    out.busy_.store(true);
    if (out.quiet_.load()) {
      out.busy_.store(false);
      for (std::size_t c = 0; c < out.ports_.size(); ++c) std::fill_n(buffers[c], frames, 0.0f);
      return 0;
    }
    bool underflow = out.xrun_.exchange(false, std::memory_order_relaxed);
    // When the server began this cycle, on the steady clock: JACK's clock and ours read together.
    std::int64_t cycleNs = -1;
    jack_nframes_t cycleFrames = 0;
    jack_time_t cycleUs = 0, nextUs = 0;
    float periodUs = 0;
    if (jack_get_cycle_times(out.client_, &cycleFrames, &cycleUs, &nextUs, &periodUs) == 0) {
      const jack_time_t jackNowUs = jack_get_time();
      if (jackNowUs >= cycleUs)
        cycleNs = SteadyNowNs() - static_cast<std::int64_t>(jackNowUs - cycleUs) * 1000;
    }
    for (jack_nframes_t done = 0; done < frames;) {
      const unsigned piece = std::min<unsigned>(frames - done, kPieceFrames);
      float* mixed = out.interleaved_.data();
      out.renderer_->Render(
          mixed, piece, out.channels_, underflow,
          cycleNs < 0 ? -1
                      : cycleNs + static_cast<std::int64_t>(done) * 1'000'000'000 / kOutputRateHz);
      underflow = false;
      for (unsigned i = 0; i < piece; ++i) {
        for (unsigned c = 0; c < out.channels_; ++c) buffers[c][done + i] = *mixed++;
      }
      done += piece;
    }
    out.busy_.store(false);
    return 0;
  }

  static int Xrun(void* self) {
    static_cast<JackOutput*>(self)->xrun_.store(true, std::memory_order_relaxed);
    return 0;
  }

  // The server shut the client down (it stopped, or dropped a client too slow for it).
  static void Shutdown(jack_status_t, const char* reason, void* self) {
    auto& out = *static_cast<JackOutput*>(self);
    {
      std::lock_guard<std::mutex> lock(out.mutex_);
      out.failure_ = Message::Of(kStreamClosed);
      if (reason != nullptr && *reason != '\0')
        out.failure_ = Message::Of(kAsideWording, out.failure_, reason);
    }
    out.failed_.store(true, std::memory_order_release);
  }

  jack_client_t* client_ = nullptr;
  AudioRenderer* renderer_ = nullptr;
  std::vector<jack_port_t*> ports_;
  std::vector<std::string> targets_;
  std::vector<float> interleaved_;
  unsigned channels_ = 0;
  bool connect_ = true;
  bool started_ = false;
  std::atomic<bool> xrun_{false};
  std::atomic<bool> quiet_{false};  // closing: the callback leaves the renderer alone
  std::atomic<bool> busy_{false};   // a cycle is in the renderer
  std::atomic<bool> failed_{false};
  std::mutex mutex_;
  Message failure_;
  std::vector<Message> warnings_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeJackOutput() {
  return std::make_unique<JackOutput>();
}

}  // namespace sidpanel
