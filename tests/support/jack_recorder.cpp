// SPDX-License-Identifier: GPL-2.0-or-later
#include "jack_recorder.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace sidpanel::testing {

// Records one JACK input port into a fixed buffer and notes the clock time of each period, so a
// sample index can be turned into microseconds. The constructor sizes both arrays from the
// server's rate before activation, so the process callback has no need to allocate. ConnectFrom
// raises keeping_, Process then appends on JACK's thread, and Stop lowers the flag. The written_
// and periodCount_ counters are published after the data they cover, which lets Samples and
// SampleMicros read without a lock.
JackRecorder::JackRecorder(const std::string& serverName, double seconds) {
  jack_status_t status{};
  client_ =
      jack_client_open("recorder", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                       &status, serverName.c_str());
  if (client_ == nullptr) {
    error_ = "cannot open a JACK client on server " + serverName;
    return;
  }
  rate_ = static_cast<int>(jack_get_sample_rate(client_));
  buffer_.assign(static_cast<std::size_t>(seconds * rate_), 0.0f);
  // Room for one entry per period as long as periods have 16 frames or more: one second at 48000
  // Hz gives 3001 entries.
  periods_.assign(buffer_.size() / 16 + 1, {0, 0});
  port_ = jack_port_register(client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  jack_set_process_callback(client_, &JackRecorder::Process, this);
  if (port_ == nullptr || jack_activate(client_) != 0) {
    error_ = "cannot register or activate the recorder";
    jack_client_close(client_);
    client_ = nullptr;
  }
}

JackRecorder::~JackRecorder() {
  if (client_ != nullptr) {
    // Ends the callbacks before the buffers they write to are destroyed.
    jack_deactivate(client_);
    jack_client_close(client_);
  }
}

int JackRecorder::Process(jack_nframes_t frames, void* self) {
  auto& r = *static_cast<JackRecorder*>(self);
  if (!r.keeping_.load(std::memory_order_acquire)) return 0;
  const auto* in = static_cast<const float*>(jack_port_get_buffer(r.port_, frames));
  // Runs once per recorder: a later ConnectFrom appends to the same buffer and leaves firstFrame_
  // as it was.
  if (!r.started_.load(std::memory_order_relaxed)) {
    r.firstFrame_.store(jack_last_frame_time(r.client_), std::memory_order_release);
    r.started_.store(true, std::memory_order_release);
  }
  const std::int64_t now = static_cast<std::int64_t>(jack_get_time());
  const std::size_t at = r.written_.load(std::memory_order_relaxed);
  const std::size_t period = r.periodCount_.load(std::memory_order_relaxed);
  if (period < r.periods_.size()) {
    r.periods_[period] = {at, now};
    r.periodCount_.store(period + 1, std::memory_order_release);
  }
  // Clamps to the room left: with 100 samples free and 256 frames arriving, 100 are kept. Once
  // full, take is 0 and written_ stands still.
  const std::size_t take = std::min<std::size_t>(frames, r.buffer_.size() - at);
  std::memcpy(r.buffer_.data() + at, in, take * sizeof(float));
  r.written_.store(at + take, std::memory_order_release);
  return 0;
}

bool JackRecorder::ConnectFrom(const std::string& source, int timeoutMs) {
  if (client_ == nullptr) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Raised before connecting so the first connected period is not missed; the recording may
  // therefore open with silence.
  keeping_.store(true, std::memory_order_release);
  // A port exists from its registration on, but takes connections only once its client is active:
  // try until one connection holds.
  while (std::chrono::steady_clock::now() < until) {
    std::string name;
    if (const char** ports =
            jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput)) {
      for (const char** p = ports; *p != nullptr && name.empty(); ++p) {
        // The name is copied because the port list is freed before the connection is tried.
        if (std::strncmp(*p, source.c_str(), source.size()) == 0) name = *p;
      }
      jack_free(ports);
    }
    if (!name.empty() && jack_connect(client_, name.c_str(), jack_port_name(port_)) == 0)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  keeping_.store(false, std::memory_order_release);
  error_ = "no JACK output port named like '" + source + "' took a connection";
  return false;
}

std::vector<std::string> JackRecorder::ConnectionsOf(const std::string& name) const {
  std::vector<std::string> out;
  if (client_ == nullptr) return out;
  jack_port_t* port = jack_port_by_name(client_, name.c_str());
  if (port == nullptr) return out;
  if (const char** names = jack_port_get_all_connections(client_, port)) {
    for (const char** p = names; *p != nullptr; ++p) out.emplace_back(*p);
    jack_free(names);
  }
  return out;
}

void JackRecorder::Stop() {
  keeping_.store(false, std::memory_order_release);
  // One period more and the process callback has surely seen it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

std::vector<float> JackRecorder::Samples() const {
  const std::size_t n = written_.load(std::memory_order_acquire);
  return {buffer_.begin(), buffer_.begin() + static_cast<long>(n)};
}

std::int64_t JackRecorder::FrameToMicros(std::uint32_t frame) const {
  return static_cast<std::int64_t>(jack_frames_to_time(client_, frame));
}

double JackRecorder::SampleMicros(std::size_t k) const {
  const std::size_t n = periodCount_.load(std::memory_order_acquire);
  if (n == 0) return 0;
  // The last period that starts at or before k.
  std::size_t lo = 0, hi = n;
  // Binary search keeping periods_[lo].first <= k, which holds from the start because the first
  // entry begins at sample 0. With entries {0, 1000} and {256, 6333} at 48000 Hz, k = 300 settles
  // on the second and gives 6333 + 44 * 1e6 / 48000, about 7249.7.
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (periods_[mid].first <= k) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return static_cast<double>(periods_[lo].second) +
         static_cast<double>(k - periods_[lo].first) * 1e6 / rate_;
}

std::int64_t JackRecorder::NowMicros() const {
  return static_cast<std::int64_t>(jack_get_time());
}

}  // namespace sidpanel::testing
