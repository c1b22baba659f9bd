// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI latency through a real JACK server (the dummy driver at 64 frames, started here): a JACK
// MIDI client plays notes into the port "sidpanel", the panel's thread takes them from the port
// as the window and the real-time headless run do, and the system writes the chip.
//   1. note-on to its register writes: from the keyboard's process cycle writing the note-on to
//      the panel's thread having written the frequency and the gate (steady clock);
//   2. note-on to the sound's onset: the emulated board plays live into JACK, a capture client
//      listens, and the onset is the first frame that leaves the quiet level (JACK frame time).
// Prints medians and the 99th percentile. Takes (and ignores) Google Benchmark's flags, so
// `make bench` can run it with the others.

#include <jack/jack.h>
#include <jack/midiport.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/system.h"
#include "base/clock.h"
#include "emulation/emulated_board.h"
#include "fakes.h"
#include "jack_server.h"
#include "midi/midi_input.h"
#include "midi/port/rtmidi_port.h"

namespace {

using namespace sidpanel;
using Steady = std::chrono::steady_clock;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch())
      .count();
}

// One JACK client: a MIDI output that sends what it is given at the start of its next cycle
// (remembering when), and an audio input that finds where the sound starts.
class Probe {
 public:
  Probe() {
    client_ = jack_client_open("sidpanel-bench", JackNoStartServer, nullptr);
    if (!client_) return;
    midi_ = jack_port_register(client_, "keys", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    audio_ = jack_port_register(client_, "ear", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, &Probe::Process, this);
    ok_ = midi_ && audio_ && jack_activate(client_) == 0;
  }
  ~Probe() {
    if (client_) jack_client_close(client_);
  }
  bool Ok() const { return ok_; }
  jack_client_t* Client() const { return client_; }
  const char* MidiName() const { return jack_port_name(midi_); }
  const char* AudioName() const { return jack_port_name(audio_); }
  int Rate() const { return static_cast<int>(jack_get_sample_rate(client_)); }

  // Sends a note-on; returns at once. sentNs / sentFrame tell when it went out.
  void Send(std::vector<std::uint8_t> m) {
    std::lock_guard lock(mutex_);
    pending_ = std::move(m);
    sentNs = 0;
    sentFrame = 0;
    onsetFrame = 0;
    listening = false;
  }
  void Listen(float quiet) {
    baseline = quiet;
    listening = true;
  }
  float Level() const { return lastLevel.load(); }

  std::atomic<std::int64_t> sentNs{0};
  std::atomic<std::uint64_t> sentFrame{0};
  std::atomic<std::uint64_t> onsetFrame{0};
  std::atomic<bool> listening{false};
  std::atomic<float> lastLevel{0};
  float baseline = 0;

 private:
  static int Process(jack_nframes_t frames, void* self) {
    auto* p = static_cast<Probe*>(self);
    void* out = jack_port_get_buffer(p->midi_, frames);
    jack_midi_clear_buffer(out);
    const jack_nframes_t cycleStart = jack_last_frame_time(p->client_);
    if (p->mutex_.try_lock()) {
      if (!p->pending_.empty()) {
        jack_midi_event_write(out, 0, p->pending_.data(), p->pending_.size());
        p->pending_.clear();
        p->sentNs = NowNs();
        p->sentFrame = cycleStart;
      }
      p->mutex_.unlock();
    }
    const auto* in = static_cast<const float*>(jack_port_get_buffer(p->audio_, frames));
    float mean = 0;
    for (jack_nframes_t i = 0; i < frames; ++i) mean += in[i];
    p->lastLevel = mean / static_cast<float>(frames);
    if (p->listening && p->sentFrame != 0 && p->onsetFrame == 0) {
      for (jack_nframes_t i = 0; i < frames; ++i) {
        if (std::fabs(in[i] - p->baseline) > 0.01f) {  // -40 dBFS away from the quiet level
          p->onsetFrame = cycleStart + i;
          break;
        }
      }
    }
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* midi_ = nullptr;
  jack_port_t* audio_ = nullptr;
  bool ok_ = false;
  std::mutex mutex_;
  std::vector<std::uint8_t> pending_;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())) - 1);
  return v[std::min(i, v.size() - 1)];
}

void Report(const char* what, const std::vector<double>& ms, const char* target) {
  if (ms.empty()) {
    std::printf("%-44s no samples\n", what);
    return;
  }
  std::printf("%-44s median %.3f ms, p99 %.3f ms, max %.3f ms (%zu notes; target %s)\n", what,
              Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 1.0), ms.size(), target);
}

}  // namespace

int main() {
  testing::JackServer server(64, 48000);
  if (!server.Running()) {
    std::fprintf(stderr, "no JACK server: %s\n", server.Error().c_str());
    return 1;
  }
  server.UseInThisProcess();

  const auto dir = std::filesystem::temp_directory_path() /
                   ("sidpanel-midi-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  SteadyClock clock;
  testing::CollectingErrors errors;
  testing::QueuedPump pump;  // nothing is queued: a yield has nothing to run
  EmulationOptions eo;
  eo.liveAudio = true;
  eo.audio.api = AudioRequest::Api::Jack;
  eo.audio.frames = 64;
  EmulatedBoard board(clock, eo, errors);
  System system(board.Port(), clock, pump, errors, dir);
  Panel& panel = system.panel();
  panel.UserSetValue(panel.Get("cLFO1on"), 0);
  panel.RaiseLoad();
  // A sawtooth with the shortest attack, full sustain and the shortest release, at full volume.
  for (const auto& [name, value] : std::vector<std::pair<const char*, int>>{{"VCO1_cSaw", 1},
                                                                            {"VCO1_A", 15},
                                                                            {"VCO1_D", 15},
                                                                            {"VCO1_S", 0},
                                                                            {"VCO1_R", 15},
                                                                            {"sVolume", 15}}) {
    panel.UserSetValue(panel.Get(name), value);
  }
  MidiInput midi(panel, system.image(), system.sequencer(), system.lfo(), errors);

  std::string said;
  auto port = OpenRtMidiPort({"jack", ""}, said);
  if (!port) {
    std::fprintf(stderr, "%s\n", said.c_str());
    return 1;
  }
  Probe probe;
  if (!probe.Ok() ||
      jack_connect(probe.Client(), probe.MidiName(), "sidpanel-midi:sidpanel") != 0) {
    std::fprintf(stderr, "cannot connect the bench's MIDI client to sidpanel:sidpanel (%s)\n",
                 said.c_str());
    if (const char** all = jack_get_ports(probe.Client(), nullptr, nullptr, 0)) {
      for (const char** p = all; *p; ++p) std::fprintf(stderr, "  port %s\n", *p);
      jack_free(all);
    }
    return 1;
  }
  // The emulated board's audio outputs into the bench's ear.
  bool heard = false;
  if (const char** outs =
          jack_get_ports(probe.Client(), nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput)) {
    for (const char** p = outs; *p; ++p) {
      if (std::string(*p).rfind("system:", 0) == 0) continue;
      heard = heard || jack_connect(probe.Client(), *p, probe.AudioName()) == 0;
      break;  // the first channel is enough
    }
    jack_free(outs);
  }

  std::vector<double> writesMs, onsetMs;
  std::vector<std::uint8_t> bytes;
  const int notes = 200;
  for (int n = 0; n < notes; ++n) {
    // Let the last release die away, then learn the quiet level.
    const auto quietUntil = Steady::now() + std::chrono::milliseconds(40);
    while (Steady::now() < quietUntil) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const float quiet = probe.Level();
    const int note = 48 + n % 24;
    probe.Send({0x90, static_cast<std::uint8_t>(note), 100});
    probe.Listen(quiet);
    // The panel's thread: wait for the port, play what came.
    pollfd fd{port->WakeFd(), POLLIN, 0};
    if (::poll(&fd, 1, 1000) <= 0) {
      std::fprintf(stderr, "note %d never arrived\n", n);
      continue;
    }
    bytes.clear();
    port->Drain(bytes);
    midi.ReceivePortBytes(bytes);
    const std::int64_t done = NowNs();
    if (probe.sentNs != 0) writesMs.push_back(static_cast<double>(done - probe.sentNs) / 1e6);
    // The onset, then the note-off.
    const auto until = Steady::now() + std::chrono::milliseconds(60);
    while (probe.onsetFrame == 0 && Steady::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (heard && probe.onsetFrame != 0 && probe.sentFrame != 0) {
      onsetMs.push_back(static_cast<double>(probe.onsetFrame - probe.sentFrame) * 1000.0 /
                        probe.Rate());
    }
    midi.Receive({0x80, static_cast<std::uint8_t>(note), 0});
  }

  std::printf("JACK dummy driver, %d frames at %d Hz\n", server.PeriodFrames(),
              server.SampleRate());
  Report("note-on to its register writes", writesMs, "p99 <= 1 ms");
  if (heard) {
    Report("note-on to the sound's onset (live audio)", onsetMs, "<= 6 ms");
  } else {
    std::printf("note-on to the sound's onset: the emulated board's audio did not reach JACK\n");
  }
  std::filesystem::remove_all(dir);
  return 0;
}
