// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A JACK MIDI client of the test's own with one input port: it keeps every message it receives.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sidpanel::testing {

class JackMidiSink {
 public:
  explicit JackMidiSink(const std::string& clientName) {
    jack_status_t status{};
    client_ = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (client_ == nullptr) return;
    port_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, &JackMidiSink::Process, this);
    jack_set_xrun_callback(client_, &JackMidiSink::OnXrun, this);
    if (port_ == nullptr || jack_activate(client_) != 0) {
      jack_client_close(client_);
      client_ = nullptr;
    }
  }
  ~JackMidiSink() {
    if (client_ != nullptr) jack_client_close(client_);
  }
  JackMidiSink(const JackMidiSink&) = delete;
  JackMidiSink& operator=(const JackMidiSink&) = delete;

  bool Ready() const { return client_ != nullptr; }
  // Cycles the server says a client missed while this one was there: what was sent in them may
  // never have reached anyone (the server's doing, not the sender's).
  int Xruns() const { return xruns_.load(); }
  std::string PortName() const { return jack_port_name(port_); }

  // Connects the first output port whose name ends with `suffix` to this sink; waits up to 30 s
  // (a guard against a hang: a loaded machine may take seconds) for such a port to appear and
  // take the connection.
  bool ConnectFrom(const std::string& suffix) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      const char** ports =
          jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
      std::string found;
      for (int i = 0; ports != nullptr && ports[i] != nullptr; ++i) {
        const std::string name = ports[i];
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
          found = name;
          break;
        }
      }
      if (ports != nullptr) jack_free(ports);
      // A port is listed from its registration on, but takes connections only once its client
      // is active: a refusal is tried again.
      if (!found.empty() && jack_connect(client_, found.c_str(), PortName().c_str()) == 0)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::vector<std::vector<std::uint8_t>> Messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  // Waits (up to `limit`, a guard against a hang) until at least `count` messages have come.
  std::vector<std::vector<std::uint8_t>> WaitFor(
      std::size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(30000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      {
        std::lock_guard lock(mutex_);
        if (messages_.size() >= count) return messages_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Messages();
  }

 private:
  static int Process(jack_nframes_t frames, void* self) {
    auto* sink = static_cast<JackMidiSink*>(self);
    void* buffer = jack_port_get_buffer(sink->port_, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    // A test's sink: taking a lock here is fine, nothing else waits for this client.
    std::lock_guard lock(sink->mutex_);
    for (jack_nframes_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) != 0) continue;
      sink->messages_.emplace_back(event.buffer, event.buffer + event.size);
    }
    return 0;
  }

  static int OnXrun(void* self) {
    ++static_cast<JackMidiSink*>(self)->xruns_;
    return 0;
  }

  std::atomic<int> xruns_{0};
  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> messages_;
};

}  // namespace sidpanel::testing
