// SPDX-License-Identifier: GPL-2.0-or-later
#include "midi/port/jack_midi_port.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "midi/port/byte_ring.h"

namespace sidpanel {

namespace {

// What the MIDI input says starts so; two things said at once are joined (the same in every
// language).
constexpr const char* kMidiSays = TRANSLATABLE("Message", "MIDI: %1");
constexpr const char* kJoined = "%1; %2";

// How often a server that went away is looked for again (as the live audio does).
constexpr int kRetryEveryMs = 1000;

void Poke(int fd) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

void Clear(int fd) {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
}

class JackMidiPort final : public MidiPort {
 public:
  explicit JackMidiPort(MidiPortOptions options)
      : options_(std::move(options)),
        wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
        watchWake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

  ~JackMidiPort() override {
    stop_.store(true, std::memory_order_release);
    if (watchWake_ >= 0) Poke(watchWake_);
    if (watch_.joinable()) watch_.join();
    {
      std::lock_guard<std::mutex> lock(clientMutex_);
      CloseClient();
    }
    for (int fd : {wake_, watchWake_})
      if (fd >= 0) ::close(fd);
  }

  bool Ok() const { return wake_ >= 0 && watchWake_ >= 0; }

  // The first opening: a server that is there can still refuse one client (seen while it was busy
  // telling its other clients about a new one), so only "no server" is taken at its word.
  bool OpenFirst(std::string& message, bool& noServer) {
    std::lock_guard<std::mutex> lock(clientMutex_);
    for (int attempt = 0; attempt < 3; ++attempt) {
      noServer = false;
      if (OpenClient(message, noServer)) {
        watch_ = std::thread([this] { Watch(); });
        return true;
      }
      if (noServer) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (message.empty()) message = "MIDI: no JACK server is running; MIDI input is off";
    return false;
  }

  int WakeFd() const override { return wake_; }

  void Drain(std::vector<std::uint8_t>& out) override {
    Clear(wake_);
    ring_.PopAll(out);
  }

  std::vector<Message> TakeNotices() override {
    std::vector<Message> out;
    {
      std::lock_guard<std::mutex> lock(noticeMutex_);
      out.swap(notices_);
    }
    const std::uint64_t dropped = dropped_.load(std::memory_order_relaxed);
    if (dropped != droppedTold_) {
      out.push_back(DroppedNotice(dropped - droppedTold_));
      droppedTold_ = dropped;
    }
    return out;
  }

 private:
  // One client's life: what its callbacks need, made before it is activated.
  struct Session {
    JackMidiPort* owner = nullptr;
    jack_client_t* client = nullptr;
    // Made once the client is active (a port of a client not yet active refuses connections,
    // and a connecting tool may find it at once): null until then.
    std::atomic<jack_port_t*> port{nullptr};
    std::atomic<bool> dead{false};
  };

  // Thread: the server's process thread. Never waits: a message that finds the ring full is
  // counted and dropped, and the panel's thread says so.
  static int Process(jack_nframes_t frames, void* arg) {
    auto* session = static_cast<Session*>(arg);
    JackMidiPort& self = *session->owner;
    jack_port_t* port = session->port.load(std::memory_order_acquire);
    if (port == nullptr) return 0;
    void* buffer = jack_port_get_buffer(port, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    bool pushed = false;
    for (std::uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0) continue;
      // Active sensing is of no use here; SysEx (ASID) and the clock are.
      if (event.buffer[0] == 0xFE) continue;
      if (self.ring_.Push({event.buffer, event.size})) {
        pushed = true;
      } else {
        self.dropped_.fetch_add(1, std::memory_order_relaxed);
      }
    }
    // One wake-up per cycle, however many messages it brought.
    if (pushed) Poke(self.wake_);
    return 0;
  }

  // Thread: one of the library's. It may be called as from a signal: it only sets a mark and
  // writes to a descriptor.
  static void OnShutdown(jack_status_t, const char*, void* arg) {
    auto* session = static_cast<Session*>(arg);
    session->dead.store(true, std::memory_order_release);
    Poke(session->owner->watchWake_);
  }

  // clientMutex_ held. `noServer`: no server answered at all.
  // `aside`: what `message` says once the client is open, without its first "MIDI: ", as the
  // window shows it in brackets behind the server's return.
  bool OpenClient(std::string& message, bool& noServer, Message* aside = nullptr) {
    jack_status_t status{};
    // The exact name, so that a session's connections (kept by name) find us; when it is taken
    // (another sidpanel, or our old client not yet gone after a restart), JACK's own choice, and
    // the user is told. (jackd reports a taken name as a server error, not as the name.)
    Message renamed;
    jack_client_t* client = jack_client_open(
        options_.clientName.c_str(),
        static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (client == nullptr && (status & JackServerFailed) == 0) {
      client = jack_client_open(options_.clientName.c_str(), JackNoStartServer, &status);
      if (client != nullptr) {
        renamed = Message::Of(TRANSLATABLE("Message",
                                           "JACK already has a client named '%1' (another "
                                           "sidpanel?): this one is '%2', and connections kept by "
                                           "name (a session's) do not reach it"),
                              options_.clientName, std::string(jack_get_client_name(client)));
      }
    }
    if (client == nullptr) {
      noServer = (status & JackServerFailed) != 0;
      message = "MIDI: no JACK server is running; MIDI input is off";
      return false;
    }
    auto session = std::make_unique<Session>();
    session->owner = this;
    session->client = client;
    jack_set_process_callback(client, &JackMidiPort::Process, session.get());
    jack_on_info_shutdown(client, &JackMidiPort::OnShutdown, session.get());
    if (jack_activate(client) != 0) {
      jack_client_close(client);
      message = "MIDI: the JACK server did not start our client; MIDI input is off";
      return false;
    }
    jack_port_t* port = jack_port_register(client, options_.portName.c_str(),
                                           JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (port == nullptr) {
      jack_deactivate(client);
      jack_client_close(client);
      message = "MIDI: JACK refused the port '" + options_.portName + "'; MIDI input is off";
      return false;
    }
    session->port.store(port, std::memory_order_release);
    session_ = std::move(session);
    Message said = renamed;
    if (!options_.connect.empty()) {
      const Message connected = Connect();
      said =
          said.Empty() ? connected : Message::Of(kJoined, said, Message::Of(kMidiSays, connected));
    }
    message = said.Empty() ? std::string() : Message::Of(kMidiSays, said).Text();
    if (aside) *aside = said;
    return true;
  }

  // clientMutex_ held, a live session: connects the first output port whose name has the text.
  // What it did, without the "MIDI: " before it.
  Message Connect() {
    jack_client_t* client = session_->client;
    const std::string own = jack_port_name(session_->port.load(std::memory_order_relaxed));
    const std::string ownClient = own.substr(0, own.find(':') + 1);
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    std::string names;
    Message said;
    for (std::size_t i = 0; ports != nullptr && ports[i] != nullptr; ++i) {
      const std::string name = ports[i];
      // Our own client's ports are no source to connect to.
      if (name.rfind(ownClient, 0) == 0) continue;
      names += (names.empty() ? "" : ", ") + name;
      if (name.find(options_.connect) != std::string::npos &&
          jack_connect(client, name.c_str(), own.c_str()) == 0) {
        said = Message::Of(TRANSLATABLE("Message", "connected to %1"), name);
        break;
      }
    }
    if (ports != nullptr) jack_free(ports);
    if (said.Empty()) {
      said =
          Message::Of(TRANSLATABLE("Message",
                                   "no output port's name contains '%1' (ports: %2); the port "
                                   "'%3' is open"),
                      options_.connect,
                      names.empty() ? Message::Of(TRANSLATABLE("Message", "none")) : Message(names),
                      options_.portName);
    }
    return said;
  }

  // clientMutex_ held.
  void CloseClient() {
    if (!session_) return;
    if (session_->dead.load(std::memory_order_acquire)) {
      // The server is gone and with it the memory it shared with the client: unregistering the
      // port or closing the client reads that memory and can crash (closing crashed once another
      // client had been opened meanwhile). The dead client is left alone, and kept reachable:
      // a few hundred bytes per server that went away.
      static std::mutex graveyardMutex;
      static auto* graveyard = new std::vector<std::unique_ptr<Session>>();
      std::lock_guard<std::mutex> lock(graveyardMutex);
      graveyard->push_back(std::move(session_));
      return;
    }
    jack_deactivate(session_->client);
    jack_client_close(session_->client);
    session_.reset();
  }

  void Notice(Message text) {
    {
      std::lock_guard<std::mutex> lock(noticeMutex_);
      if (notices_.size() < 16) notices_.push_back(std::move(text));
    }
    Poke(wake_);
  }

  // Thread: the port's watch. Sleeps until the server shuts the client down (or until it is
  // stopped); while the server is away it tries again every second.
  void Watch() {
    bool lost = false;
    while (!stop_.load(std::memory_order_acquire)) {
      pollfd fd{watchWake_, POLLIN, 0};
      ::poll(&fd, 1, lost ? kRetryEveryMs : -1);
      Clear(watchWake_);
      if (stop_.load(std::memory_order_acquire)) return;
      std::lock_guard<std::mutex> lock(clientMutex_);
      if (session_ && session_->dead.load(std::memory_order_acquire)) {
        CloseClient();
        lost = true;
        Notice(Message::Of(TRANSLATABLE("Message",
                                        "MIDI: the JACK server went away; the port '%1' is closed "
                                        "until a server answers again"),
                           options_.portName));
        continue;
      }
      if (!lost) continue;
      std::string said;
      Message aside;
      bool noServer = false;
      if (!OpenClient(said, noServer, &aside)) continue;
      lost = false;
      const Message back = Message::Of(
          TRANSLATABLE("Message", "MIDI: the JACK server is back; the port '%1' is open again"),
          options_.portName);
      Notice(aside.Empty() ? back : Message::Of(kAsideWording, back, aside));
    }
  }

  const MidiPortOptions options_;
  const int wake_;
  const int watchWake_;
  ByteRing<1 << 16> ring_;
  std::atomic<std::uint64_t> dropped_{0};
  std::uint64_t droppedTold_ = 0;  // the panel's thread's

  std::mutex clientMutex_;
  std::unique_ptr<Session> session_;

  std::mutex noticeMutex_;
  std::vector<Message> notices_;

  std::atomic<bool> stop_{false};
  std::thread watch_;
};

}  // namespace

std::unique_ptr<MidiPort> OpenJackMidiPort(const MidiPortOptions& options, std::string& message,
                                           bool* noServer) {
  if (noServer) *noServer = false;
  auto port = std::make_unique<JackMidiPort>(options);
  if (!port->Ok()) {
    message = "MIDI: cannot create a wake-up descriptor; MIDI input is off";
    return nullptr;
  }
  bool none = false;
  if (!port->OpenFirst(message, none)) {
    if (noServer) *noServer = none;
    return nullptr;
  }
  return port;
}

}  // namespace sidpanel
