// SPDX-License-Identifier: GPL-2.0-or-later
#include "asid/rtmidi_output.h"

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace sidpanel {

namespace {

constexpr const char* kClientName = "sidpanel";

// RtMidi tells nobody when the JACK server goes away, and a send after that can spin forever
// waiting for the server to take the bytes. A client of our own hears the shutdown.
class JackWatch {
 public:
  JackWatch() {
    // A server that is there can still refuse one client (seen while it was busy with another
    // client's arrival): only "no server" is taken at its word.
    for (int attempt = 0; attempt < 3 && client_ == nullptr; ++attempt) {
      jack_status_t status{};
      client_ = jack_client_open("sidpanel ASID watch", JackNoStartServer, &status);
      if (client_ == nullptr && (status & JackServerFailed) != 0) return;
      if (client_ == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (client_ == nullptr) return;
    jack_on_info_shutdown(client_, &JackWatch::OnShutdown, this);
    jack_set_port_connect_callback(client_, &JackWatch::OnConnect, this);
    if (jack_activate(client_) != 0) {
      jack_client_close(client_);
      client_ = nullptr;
    }
  }
  ~JackWatch() {
    // A client whose server died is closed without talking to it.
    if (client_ != nullptr && !gone_) jack_client_close(client_);
  }
  JackWatch(const JackWatch&) = delete;
  JackWatch& operator=(const JackWatch&) = delete;

  bool Watching() const { return client_ != nullptr; }
  bool ServerGone() const { return gone_; }

  // The full names of the MIDI output ports there are.
  std::set<std::string> MidiOutputs() {
    std::set<std::string> names;
    if (gone_) return names;
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    for (int i = 0; ports != nullptr && ports[i] != nullptr; ++i) names.insert(ports[i]);
    if (ports != nullptr) jack_free(ports);
    return names;
  }
  // How many ports `name` is connected to; -1 when there is no such port.
  int Connections(const std::string& name) {
    if (gone_) return -1;
    jack_port_t* port = jack_port_by_name(client_, name.c_str());
    if (port == nullptr) return -1;
    const char** peers = jack_port_get_all_connections(client_, port);
    int count = 0;
    while (peers != nullptr && peers[count] != nullptr) ++count;
    if (peers != nullptr) jack_free(peers);
    return count;
  }
  bool Physical(const std::string& name) {
    jack_port_t* port = jack_port_by_name(client_, name.c_str());
    return port != nullptr && (jack_port_flags(port) & JackPortIsPhysical) != 0;
  }
  void WhenConnectionsChange(std::function<void()> changed) {
    std::lock_guard lock(mutex_);
    changed_ = std::move(changed);
  }
  // Returns once the server has begun `cycles` more process cycles (at most 100 ms).
  void AwaitCycles(int cycles) {
    if (client_ == nullptr || gone_) return;
    const jack_nframes_t period = jack_get_buffer_size(client_);
    const jack_nframes_t from = jack_last_frame_time(client_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (!gone_ &&
           jack_last_frame_time(client_) - from < static_cast<jack_nframes_t>(cycles) * period &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  static void OnShutdown(jack_status_t, const char*, void* self) {
    static_cast<JackWatch*>(self)->gone_ = true;
  }
  // On JACK's notification thread: only passes the news on.
  static void OnConnect(jack_port_id_t, jack_port_id_t, int, void* self) {
    auto* watch = static_cast<JackWatch*>(self);
    std::lock_guard lock(watch->mutex_);
    if (watch->changed_) watch->changed_();
  }
  jack_client_t* client_ = nullptr;
  std::atomic<bool> gone_{false};
  std::mutex mutex_;
  std::function<void()> changed_;
};

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

class RtMidiOutput final : public MidiOutput {
 public:
  // `ownPort`: the full name of the virtual port on JACK, empty where it is not known.
  RtMidiOutput(std::unique_ptr<RtMidiOut> out, std::string name, std::string connectedTo,
               std::unique_ptr<JackWatch> watch, std::string ownPort = {}, bool cable = false)
      : out_(std::move(out)),
        name_(std::move(name)),
        connectedTo_(std::move(connectedTo)),
        watch_(std::move(watch)),
        ownPort_(std::move(ownPort)),
        cable_(cable) {
    out_->setErrorCallback(&RtMidiOutput::OnError, this);
  }
  // After the JACK server has gone, RtMidi's close waits a second for a process cycle that never
  // comes, then goes on: ending a run that lost its server takes that second longer.
  ~RtMidiOutput() override {
    if (watch_) watch_->WhenConnectionsChange(nullptr);
    // RtMidi frees its port's ring before it closes its JACK client, so a process cycle that had
    // begun before the port was closed could still read the freed ring (a crash at the end of a
    // run, seen on a loaded machine). So the port is closed first, and the cycles that may have
    // seen it open are let pass before the library tears the rest down.
    if (watch_ && !watch_->ServerGone()) {
      try {
        out_->closePort();
      } catch (const RtMidiError&) {
      }
      watch_->AwaitCycles(3);
    }
  }

  int Connections() override {
    if (!watch_ || ownPort_.empty()) return -1;
    const int count = watch_->Connections(ownPort_);
    // The server makes a new connection part of its process cycles a cycle or two after it says
    // so; what is sent before that is lost to the new receiver. Its news waits for that.
    if (count > known_) watch_->AwaitCycles(3);
    known_ = count;
    return count;
  }
  void WhenConnectionsChange(std::function<void()> changed) override {
    if (watch_ && !ownPort_.empty()) watch_->WhenConnectionsChange(std::move(changed));
  }
  bool Cable() const override { return cable_; }

  bool Send(const std::vector<std::uint8_t>& message) override {
    if (!Alive()) return false;
    try {
      out_->sendMessage(message.data(), message.size());
    } catch (const RtMidiError& e) {
      Fail(e.getMessage());
    }
    return !failed_;
  }

  bool Alive() override {
    if (failed_) return false;
    if (watch_ && watch_->ServerGone()) {
      Fail("the JACK server has stopped");
      return false;
    }
    if (!connectedTo_.empty() && !PortExists(connectedTo_)) {
      Fail("the port " + Quoted(connectedTo_) + " has gone");
      return false;
    }
    return true;
  }

  std::string Problem() const override {
    std::lock_guard lock(mutex_);
    return problem_;
  }
  std::string Name() const override { return name_; }

 private:
  static void OnError(RtMidiError::Type type, const std::string& text, void* self) {
    if (type == RtMidiError::DEBUG_WARNING) return;
    static_cast<RtMidiOutput*>(self)->Fail(text);
  }
  void Fail(const std::string& why) {
    std::lock_guard lock(mutex_);
    if (failed_) return;
    failed_ = true;
    problem_ = why;
  }
  bool PortExists(const std::string& name) {
    try {
      const unsigned count = out_->getPortCount();
      for (unsigned i = 0; i < count; ++i) {
        if (out_->getPortName(i) == name) return true;
      }
    } catch (const RtMidiError&) {
    }
    return false;
  }

  std::unique_ptr<RtMidiOut> out_;
  std::string name_;
  std::string connectedTo_;
  std::unique_ptr<JackWatch> watch_;
  std::string ownPort_;
  int known_ = 0;  // connections last counted
  bool cable_;
  mutable std::mutex mutex_;
  std::atomic<bool> failed_{false};
  std::string problem_;
};

const char* SystemName(MidiSystem system) {
  return system == MidiSystem::Jack ? "JACK" : "ALSA";
}

// The JACK library prints its own lines for a server that is not there; the user gets ours.
void Quiet(const char*) {}

}  // namespace

MidiOutputOpening OpenMidiOutput(MidiSystem system, const std::string& match) {
  MidiOutputOpening result;
  std::unique_ptr<JackWatch> watch;
  if (system == MidiSystem::Alsa && ::access("/dev/snd/seq", R_OK | W_OK) != 0) {
    result.problem =
        "no ALSA sequencer (/dev/snd/seq; sudo modprobe snd-seq), or use --midi-api jack";
    return result;
  }
  if (system == MidiSystem::Jack) {
    jack_set_error_function(&Quiet);
    jack_set_info_function(&Quiet);
    watch = std::make_unique<JackWatch>();
    if (!watch->Watching()) {
      result.problem = "no JACK server is running (start one, or use --midi-api alsa)";
      return result;
    }
  }
  try {
    auto out = std::make_unique<RtMidiOut>(
        system == MidiSystem::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA, kClientName);
    if (match.empty()) {
      // The port's full name on JACK depends on the client names taken before ours: it is the
      // "sidpanel ASID" port that was not there before.
      const std::set<std::string> before = watch ? watch->MidiOutputs() : std::set<std::string>();
      out->openVirtualPort(kAsidPortName);
      std::string own;
      if (watch) {
        const std::string suffix = std::string(":") + kAsidPortName;
        for (const std::string& name : watch->MidiOutputs()) {
          if (before.count(name) == 0 && name.size() > suffix.size() &&
              name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            own = name;
        }
      }
      result.output = std::make_unique<RtMidiOutput>(std::move(out), kAsidPortName, std::string(),
                                                     std::move(watch), own);
      return result;
    }
    // sidpanel's own MIDI input is among the ports: sending the chip's writes there would only
    // loop them back, so ports of a client named sidpanel are neither matched nor offered.
    std::vector<std::string> names;
    std::vector<unsigned> numbers;
    const unsigned count = out->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
      const std::string name = out->getPortName(i);
      if (name.rfind(kClientName, 0) == 0) continue;
      names.push_back(name);
      numbers.push_back(i);
    }
    for (unsigned i = 0; i < names.size(); ++i) {
      if (names[i].find(match) == std::string::npos) continue;
      out->openPort(numbers[i], kAsidPortName);
      // The connection carries messages only from a later process cycle on; the start message
      // must not go out before.
      if (watch) watch->AwaitCycles(3);
      // A device's port is a MIDI cable at its classic rate. On JACK a device's port says so; the
      // ALSA sequencer's named ports are taken to be devices, since pacing a program's port
      // costs it nothing but a little lag.
      const bool cable = watch ? watch->Physical(names[i]) : true;
      result.output = std::make_unique<RtMidiOutput>(std::move(out), names[i], names[i],
                                                     std::move(watch), std::string(), cable);
      return result;
    }
    result.problem = std::string("no ") + SystemName(system) + " MIDI port has " + Quoted(match) +
                     " in its name; ";
    if (names.empty()) {
      result.problem += "there are no MIDI ports to send to";
    } else {
      result.problem += "the ports are: ";
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) result.problem += ", ";
        result.problem += Quoted(names[i]);
      }
    }
  } catch (const RtMidiError& e) {
    result.output.reset();
    result.problem = std::string("cannot open ") + SystemName(system) + " MIDI: " + e.getMessage();
  }
  return result;
}

}  // namespace sidpanel
