// SPDX-License-Identifier: GPL-2.0-or-later
#include "asid/jack_output.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "asid/asid_message.h"

namespace sidpanel {

namespace {

constexpr const char* kClientName = "sidpanel";
// Far more than the link ever has waiting (it merges what an output cannot take): room for
// seconds of a stalled server.
constexpr std::size_t kRingBytes = 64 * 1024;
// The longest message or state carried (an ASID register message is at most 40 bytes).
constexpr std::size_t kLongest = 255;

// How a message waits in the ring: this header, the message, then the state after it.
struct Entry {
  std::uint8_t messageBytes;
  std::uint8_t stateBytes;
  std::uint8_t resync;  // the message after a drop: the state goes out after it
};

void Quiet(const char*) {}

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

class JackAsidOutput final : public MidiOutput {
 public:
  JackAsidOutput() : ring_(jack_ringbuffer_create(kRingBytes)), start_(asid::StartMessage()) {}
  ~JackAsidOutput() override {
    if (client_ != nullptr && !gone_) {
      // What was given last (the stop) goes out before the client does: the ring drains, and
      // two more cycles let the receivers take it.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      std::uint64_t emptyAt = 0;
      while (!gone_ && std::chrono::steady_clock::now() < deadline) {
        if (jack_ringbuffer_read_space(ring_) == 0) {
          if (emptyAt == 0) emptyAt = cycles_.load() + 1;
          if (cycles_.load() > emptyAt + 1) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    // A client whose server died is never touched again (closing it can crash in the library),
    // nor is what its process callback might still read.
    if (client_ == nullptr || !gone_) {
      if (client_ != nullptr) jack_client_close(client_);
      if (ring_ != nullptr) jack_ringbuffer_free(ring_);
    }
  }
  JackAsidOutput(const JackAsidOutput&) = delete;
  JackAsidOutput& operator=(const JackAsidOutput&) = delete;

  // Opens the client and its port; the problem for the user when it cannot.
  Message Open() {
    if (ring_ == nullptr)
      return Message::Of(TRANSLATABLE("Message", "cannot open JACK MIDI: out of memory"));
    // A server that is there can still refuse one client (seen while it was busy with another
    // client's arrival): only "no server" is taken at its word.
    for (int attempt = 0; attempt < 3 && client_ == nullptr; ++attempt) {
      jack_status_t status{};
      client_ = jack_client_open(kClientName, JackNoStartServer, &status);
      if (client_ == nullptr && (status & JackServerFailed) != 0) break;
      if (client_ == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (client_ == nullptr)
      return Message::Of(
          TRANSLATABLE("Message", "no JACK server is running (start one, or use --midi-api alsa)"));
    port_ = jack_port_register(client_, kAsidPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client_, &JackAsidOutput::Process, this);
    jack_set_port_connect_callback(client_, &JackAsidOutput::OnConnect, this);
    jack_on_info_shutdown(client_, &JackAsidOutput::OnShutdown, this);
    if (port_ == nullptr || jack_activate(client_) != 0) {
      jack_client_close(client_);
      client_ = nullptr;
      return Message::Of(
          TRANSLATABLE("Message", "cannot open JACK MIDI: the server refused the port %1"),
          Quoted(kAsidPortName));
    }
    name_ = kAsidPortName;
    return {};
  }

  // Connects our port to the first input port whose name has `match`; the problem when none.
  Message ConnectTo(const std::string& match) {
    std::vector<std::string> names;
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
    for (int i = 0; ports != nullptr && ports[i] != nullptr; ++i) {
      const std::string name = ports[i];
      // sidpanel's own MIDI input is among the ports: sending the chip's writes there would only
      // loop them back, so ports of a client named sidpanel are neither matched nor offered.
      if (name.rfind(kClientName, 0) == 0) continue;
      names.push_back(name);
    }
    if (ports != nullptr) jack_free(ports);
    for (const std::string& name : names) {
      if (name.find(match) == std::string::npos) continue;
      if (jack_connect(client_, jack_port_name(port_), name.c_str()) != 0)
        return Message::Of(TRANSLATABLE("Message", "cannot connect to the JACK MIDI port %1"),
                           Quoted(name));
      target_ = name;
      name_ = name;
      // A device's port is a MIDI cable at its classic rate.
      jack_port_t* port = jack_port_by_name(client_, name.c_str());
      cable_ = port != nullptr && (jack_port_flags(port) & JackPortIsPhysical) != 0;
      return {};
    }
    std::vector<std::string> quoted;
    for (const std::string& name : names) quoted.push_back(Quoted(name));
    return NoMidiPortMatches("JACK", Quoted(match), quoted);
  }

  bool Send(const std::vector<std::uint8_t>& message) override {
    return SendWithState(message, {});
  }

  bool SendWithState(const std::vector<std::uint8_t>& message,
                     const std::vector<std::uint8_t>& stateAfter) override {
    if (!Alive()) return false;
    if (message.size() > kLongest || stateAfter.size() > kLongest) {
      ++dropped_;
      return true;
    }
    const Entry entry{static_cast<std::uint8_t>(message.size()),
                      static_cast<std::uint8_t>(stateAfter.size()),
                      static_cast<std::uint8_t>(resyncNext_ ? 1 : 0)};
    std::vector<std::uint8_t> bytes(sizeof entry);
    std::memcpy(bytes.data(), &entry, sizeof entry);
    bytes.insert(bytes.end(), message.begin(), message.end());
    bytes.insert(bytes.end(), stateAfter.begin(), stateAfter.end());
    // One write, so the process callback never sees half an entry.
    if (jack_ringbuffer_write_space(ring_) < bytes.size()) {
      // The server has not taken anything for a long while: this one is lost, and the state
      // goes with the next so that the board ends where the panel is.
      dropped_.fetch_add(1, std::memory_order_relaxed);
      resyncNext_ = true;
      return true;
    }
    jack_ringbuffer_write(ring_, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    resyncNext_ = false;
    return true;
  }

  bool Alive() override {
    std::lock_guard lock(mutex_);
    if (!problem_.Empty()) return false;
    if (gone_) {
      problem_ = Message::Of(TRANSLATABLE("Message", "the JACK server has stopped"));
      return false;
    }
    if (!target_.empty() && jack_port_by_name(client_, target_.c_str()) == nullptr) {
      problem_ = MidiPortGone(Quoted(target_));
      return false;
    }
    return true;
  }
  Message Problem() const override {
    std::lock_guard lock(mutex_);
    return problem_;
  }
  std::string Name() const override { return name_; }
  int Connections() override { return live_.load(std::memory_order_relaxed); }
  bool Cable() const override { return cable_; }
  bool GreetsNewConnections() const override { return true; }
  std::uint64_t Dropped() const override { return dropped_.load(std::memory_order_relaxed); }

 private:
  static void OnShutdown(jack_status_t, const char*, void* self) {
    static_cast<JackAsidOutput*>(self)->gone_ = true;
  }

  // A connection made to our port. A patchbay moving it from one board to another disconnects and
  // connects within one cycle, and then the count of connections never rises: the notice says a
  // board came all the same. Each notice is one connection; the process callback counts those it
  // has greeted for (each rise of the count is one), and greets for any notice left over.
  static void OnConnect(jack_port_id_t a, jack_port_id_t b, int connect, void* self) {
    auto* output = static_cast<JackAsidOutput*>(self);
    if (connect == 0 || output->port_ == nullptr) return;
    if (jack_port_by_id(output->client_, a) == output->port_ ||
        jack_port_by_id(output->client_, b) == output->port_)
      output->connectsNoticed_.fetch_add(1, std::memory_order_release);
  }

  // The process callback: no lock, no allocation.
  static int Process(jack_nframes_t frames, void* self) {
    static_cast<JackAsidOutput*>(self)->Cycle(frames);
    return 0;
  }

  void Write(void* buffer, const std::uint8_t* bytes, std::size_t size) {
    jack_midi_event_write(buffer, 0, bytes, size);
    lastWasStart_ = size == start_.size() && std::equal(bytes, bytes + size, start_.begin());
  }

  void Cycle(jack_nframes_t frames) {
    void* buffer = jack_port_get_buffer(port_, frames);
    jack_midi_clear_buffer(buffer);
    // Connected in the graph this cycle runs on: what is written now reaches them.
    const int live = std::max(0, jack_port_connected(port_));
    const std::uint64_t cycle = cycles_.load(std::memory_order_relaxed);
    if (live > liveBefore_) {
      greet_ = true;
      connectsGreeted_ += static_cast<std::uint64_t>(live - liveBefore_);
    }
    // A notice comes from another thread, before or after the cycle that first has its connection
    // live; one still left over a few cycles on was a move, which the count never showed.
    const std::uint64_t noticed = connectsNoticed_.load(std::memory_order_acquire);
    if (noticed > connectsGreeted_) {
      if (noticeAt_ == kNoNotice) noticeAt_ = cycle;
      if (greet_ || cycle - noticeAt_ >= 3) {
        greet_ = true;
        connectsGreeted_ = std::max(connectsGreeted_, noticed);
      }
    }
    if (noticed <= connectsGreeted_ || greet_) noticeAt_ = kNoNotice;
    liveBefore_ = live;
    live_.store(live, std::memory_order_relaxed);
    if (live == 0) greet_ = false;
    if (greet_) {
      Write(buffer, start_.data(), start_.size());
      if (stateBytes_ > 0) Write(buffer, state_, stateBytes_);
      greet_ = false;
    }
    while (jack_ringbuffer_read_space(ring_) >= sizeof(Entry)) {
      Entry entry;
      jack_ringbuffer_peek(ring_, reinterpret_cast<char*>(&entry), sizeof entry);
      const std::size_t total = sizeof entry + entry.messageBytes + entry.stateBytes;
      std::uint8_t bytes[sizeof(Entry) + 2 * kLongest];
      const bool sendState = entry.resync != 0 && entry.stateBytes > 0;
      // Room for both events and their headers, or the rest waits for the next cycle.
      const std::size_t need = entry.messageBytes + (sendState ? entry.stateBytes + 16 : 0);
      if (live > 0 && jack_midi_max_event_size(buffer) < need) break;
      jack_ringbuffer_read(ring_, reinterpret_cast<char*>(bytes), total);
      const std::uint8_t* message = bytes + sizeof entry;
      const std::uint8_t* state = message + entry.messageBytes;
      if (live > 0) {
        // The start a receiver has just had from the greeting is not sent twice.
        const bool start = entry.messageBytes == start_.size() &&
                           std::equal(message, message + entry.messageBytes, start_.begin());
        if (!(start && lastWasStart_)) Write(buffer, message, entry.messageBytes);
        if (sendState) Write(buffer, state, entry.stateBytes);
      }
      // What a receiver that connects later must be given. (With nobody connected, a message
      // reaches nobody and counts as no loss: the greeting brings its effect.)
      if (entry.stateBytes > 0) {
        std::memcpy(state_, state, entry.stateBytes);
        stateBytes_ = entry.stateBytes;
      }
    }
    cycles_.fetch_add(1, std::memory_order_relaxed);
  }

  jack_ringbuffer_t* ring_;
  const std::vector<std::uint8_t> start_;
  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  std::string name_;
  std::string target_;  // the port connected to on the user's behalf, or empty
  bool cable_ = false;
  bool resyncNext_ = false;  // the sender's
  std::atomic<std::uint64_t> dropped_{0};
  std::atomic<bool> gone_{false};
  mutable std::mutex mutex_;
  Message problem_;

  // The process callback's own.
  int liveBefore_ = 0;
  bool greet_ = false;
  bool lastWasStart_ = false;
  std::uint8_t state_[kLongest] = {};
  std::size_t stateBytes_ = 0;
  std::atomic<int> live_{0};
  std::atomic<std::uint64_t> cycles_{0};
  std::atomic<std::uint64_t> connectsNoticed_{0};  // the connection notices' count
  static constexpr std::uint64_t kNoNotice = ~std::uint64_t{0};
  std::uint64_t connectsGreeted_ = 0;
  std::uint64_t noticeAt_ = kNoNotice;  // the cycle a notice was first left over
};

}  // namespace

MidiOutputOpening OpenJackMidiOutput(const std::string& match) {
  jack_set_error_function(&Quiet);
  jack_set_info_function(&Quiet);
  MidiOutputOpening result;
  auto output = std::make_unique<JackAsidOutput>();
  result.problem = output->Open();
  if (result.problem.Empty() && !match.empty()) result.problem = output->ConnectTo(match);
  if (result.problem.Empty()) result.output = std::move(output);
  return result;
}

}  // namespace sidpanel
