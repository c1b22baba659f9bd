// SPDX-License-Identifier: GPL-2.0-or-later
// A note-on to its register writes on the panel's thread, with the glide and the arpeggiator
// running: the MIDI bytes handed to the input until the call returns, which is after the flush has
// written the frequency and the gate (the writes are synchronous). Between notes the 5 ms timer
// ticks on (glide steps, arpeggio steps), as it would. Over a port that discards its writes, with
// the factory sound of slot 1. Reports the median and the 99th percentile as counters (ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/system.h"
#include "discarding_port.h"
#include "midi/midi_input.h"

namespace {

using namespace sidpanel;

using bench::DiscardingPort;

class NothingPending final : public EventPump {
 public:
  void RunPending() override {}
};

class QuietErrors final : public ErrorSink {
 public:
  void Report(const std::string&) override {}
};

struct Rig {
  DiscardingPort port;
  VirtualClock clock;
  NothingPending pump;
  QuietErrors errors;
  std::filesystem::path dir;
  std::unique_ptr<System> system;
  std::unique_ptr<MidiInput> midi;
  explicit Rig(VoiceMode mode) {
    dir = std::filesystem::temp_directory_path() / "sidpanel-note-on-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
#ifdef SIDPANEL_SHIPPED_PRESETS
    for (const auto& e : std::filesystem::directory_iterator(SIDPANEL_SHIPPED_PRESETS)) {
      // The slots and sequences only: the shipped banks are folders of their own.
      if (e.is_regular_file() && e.path().filename() != "README")
        std::filesystem::copy_file(e.path(), dir / e.path().filename());
    }
#endif
    system = std::make_unique<System>(port, clock, pump, errors, dir);
    midi = std::make_unique<MidiInput>(system->panel(), system->image(), system->sequencer(),
                                       system->lfo(), errors);
    system->panel().RaiseLoad();
    midi->Player().SetMode(mode);
    midi->Player().SetGlideMs(200);
    midi->Player().SetGlide(true);
  }
  ~Rig() {
    midi.reset();
    system.reset();
    std::filesystem::remove_all(dir);
  }
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// arg 0: the voice mode; arg 1: 1 with the arpeggiator on (each note-on is a new chord, whose
// first note sounds at once), 0 with glide alone.
void BM_NoteOnToRegisterWrites(benchmark::State& state) {
  Rig rig(static_cast<VoiceMode>(state.range(0)));
  const bool arp = state.range(1) != 0;
  NotePlayer& player = rig.midi->Player();
  if (arp) {
    ArpSettings s;
    s.on = true;
    s.rateMs = 10;
    s.octaves = 3;
    s.pattern = ArpPattern::UpDown;
    player.SetArp(s);
  }
  std::vector<double> ms;
  ms.reserve(1 << 16);
  std::uint8_t note = 48;
  for (auto _ : state) {
    state.PauseTiming();
    // The timer between notes: the glide from the note before moves, the arpeggio steps.
    for (int t = 0; t < 3; ++t) player.Tick();
    note = static_cast<std::uint8_t>(48 + (note - 47) % 24);
    const std::uint8_t on[] = {0x90, note, 100};
    const std::uint8_t off[] = {0x80, note, 0};
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    rig.midi->ReceivePortBytes(on);
    const auto end = std::chrono::steady_clock::now();
    state.PauseTiming();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    if (!arp) {
      // A second note held over the first keeps the glide (and the chord) going.
      const std::uint8_t other[] = {0x90, static_cast<std::uint8_t>(note + 7), 100};
      rig.midi->ReceivePortBytes(other);
      for (int t = 0; t < 2; ++t) player.Tick();
      const std::uint8_t otherOff[] = {0x80, static_cast<std::uint8_t>(note + 7), 0};
      rig.midi->ReceivePortBytes(otherOff);
    }
    rig.midi->ReceivePortBytes(off);
    state.ResumeTiming();
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = Percentile(ms, 1.0);
}
BENCHMARK(BM_NoteOnToRegisterWrites)
    ->ArgNames({"mode", "arp"})
    ->Args({static_cast<int>(VoiceMode::Sound), 0})
    ->Args({static_cast<int>(VoiceMode::Sound), 1})
    ->Args({static_cast<int>(VoiceMode::Poly), 1})
    ->Args({static_cast<int>(VoiceMode::Unison), 1});

}  // namespace
