// SPDX-License-Identifier: GPL-2.0-or-later
#include "midi/port/rtmidi_port.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "midi/port/byte_ring.h"
#include "midi/port/jack_midi_port.h"

namespace sidpanel {

namespace {

void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}
void SilentJack(const char*) {}

// The libraries print their own complaints while we probe; the one message the user sees is ours.
void QuietLibraries() {
  snd_lib_error_set_handler(&SilentAlsa);
  jack_set_error_function(&SilentJack);
  jack_set_info_function(&SilentJack);
}

bool AlsaSequencerThere() {
  return ::access("/dev/snd/seq", R_OK | W_OK) == 0;
}

void OnRtMidiError(RtMidiError::Type, const std::string&, void*) {}

class RtMidiPort final : public MidiPort {
 public:
  RtMidiPort() : wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~RtMidiPort() override {
    // The inputs' threads stop before the rings and the descriptor go.
    inputs_.clear();
    if (wake_ >= 0) ::close(wake_);
  }

  int WakeFd() const override { return wake_; }

  void Drain(std::vector<std::uint8_t>& out) override {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
    for (auto& input : inputs_) input->ring.PopAll(out);
  }

  // Thread: the MIDI system's. Never waits: a message that finds the ring full is dropped.
  struct Input {
    // The ring and the descriptor come first: the MIDI system's thread may start while `in` is
    // built, and must find them made (and `in`, going first, stops it before they go).
    ByteRing<1 << 16> ring;
    std::atomic<std::uint64_t> dropped{0};
    int wake;
    RtMidiIn in;
    Input(RtMidi::Api api, const std::string& client, int wakeFd) : wake(wakeFd), in(api, client) {}
  };

  static void OnMessage(double, std::vector<unsigned char>* message, void* user) {
    auto* input = static_cast<Input*>(user);
    if (!message || message->empty()) return;
    if (!input->ring.Push(*message)) {
      input->dropped.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(input->wake, &one, sizeof one);
  }

  std::vector<Message> TakeNotices() override {
    std::uint64_t dropped = 0;
    for (auto& input : inputs_) dropped += input->dropped.load(std::memory_order_relaxed);
    if (dropped == droppedTold_) return {};
    const std::uint64_t fresh = dropped - droppedTold_;
    droppedTold_ = dropped;
    return {DroppedNotice(fresh)};
  }

  Input& Add(RtMidi::Api api, const std::string& client) {
    inputs_.push_back(std::make_unique<Input>(api, client, wake_));
    Input& input = *inputs_.back();
    input.in.setErrorCallback(&OnRtMidiError, nullptr);
    // SysEx carries ASID and the clock is used; active sensing is of no use here.
    input.in.ignoreTypes(false, false, true);
    input.in.setCallback(&RtMidiPort::OnMessage, &input);
    return input;
  }

  bool Ok() const { return wake_ >= 0; }

 private:
  int wake_;
  std::vector<std::unique_ptr<Input>> inputs_;
  std::uint64_t droppedTold_ = 0;
};

}  // namespace

std::unique_ptr<MidiPort> OpenRtMidiPort(const MidiPortOptions& options, std::string& message) {
  QuietLibraries();
  RtMidi::Api api = RtMidi::UNSPECIFIED;
  if (options.api == "alsa" || (options.api == "auto" && AlsaSequencerThere())) {
    if (!AlsaSequencerThere()) {
      message = "MIDI: no ALSA sequencer (/dev/snd/seq); MIDI input is off";
      return nullptr;
    }
    api = RtMidi::LINUX_ALSA;
  } else if (options.api == "jack" || options.api == "auto") {
    // A client of our own: it knows when the server goes away, which must not be touched then.
    // Opened straight away (no probe first): each client the server makes costs the start-up.
    bool noServer = false;
    auto port = OpenJackMidiPort(options, message, &noServer);
    if (!port && noServer) {
      message = options.api == "jack"
                    ? "MIDI: no JACK server is running; MIDI input is off"
                    : "MIDI: no MIDI system (no ALSA sequencer, no JACK server); MIDI input is off";
    }
    return port;
  } else {
    message = "MIDI: unknown MIDI system '" + options.api + "'";
    return nullptr;
  }

  auto port = std::make_unique<RtMidiPort>();
  if (!port->Ok()) {
    message = "MIDI: cannot create a wake-up descriptor; MIDI input is off";
    return nullptr;
  }
  try {
    auto& virt = port->Add(api, options.clientName);
    virt.in.openVirtualPort(options.portName);
    if (!options.connect.empty()) {
      auto& link = port->Add(api, options.clientName + "-in");
      const unsigned count = link.in.getPortCount();
      std::string names;
      bool connected = false;
      for (unsigned i = 0; i < count && !connected; ++i) {
        const std::string name = link.in.getPortName(i);
        // Our own virtual port is no source to connect to.
        if (name.find(options.clientName + ":" + options.portName) != std::string::npos) continue;
        names += (names.empty() ? "" : ", ") + name;
        if (name.find(options.connect) != std::string::npos) {
          link.in.openPort(i, "in");
          connected = true;
          message = "MIDI: connected to " + name;
        }
      }
      if (!connected) {
        message = "MIDI: no output port's name contains '" + options.connect +
                  "' (ports: " + (names.empty() ? std::string("none") : names) + "); the port '" +
                  options.portName + "' is open";
      }
    }
  } catch (const RtMidiError& e) {
    message = "MIDI: " + e.getMessage() + "; MIDI input is off";
    return nullptr;
  }
  return port;
}

}  // namespace sidpanel
