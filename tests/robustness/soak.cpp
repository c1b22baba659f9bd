// SPDX-License-Identifier: GPL-2.0-or-later
// sidpanel_soak: the whole system, headless, for a long stretch of virtual time. A generated
// script drives the headless driver line by line: the LFO at rate 0 and width 0 steps the
// sequencer on every other tick while random edits of every sound control, preset switches,
// copies and pastes, bounds texts, trigger controls, double-clicks and "Init" come in between.
// Further events are queued to arrive while a ShowImage yields, as a window's pending events do.
//
// Checked after every line (one tick is one line, so after every LFO selection too):
//   - LoadedStep == SelectedStep, and exactly that step's LED is green;
//   - nothing is held back any more and no selection is running;
//   - both bounds are steps and their boxes show them;
//   - the chip, as decoded from the port traffic, holds SentImage;
//   - with the emulated board, the emulated chip itself, clocked along virtual time, holds the same
//     registers, keeps up with the clock and puts out only finite samples in range;
//   - RegisterImage equals SentImage but for gate bits that a countdown closed in the image only;
//   - the LFO's counters are in range, and nothing was reported to the user.
// Checked for every queued event: inside a selection, double-clicks, stepping, copy, paste and
// ticks change nothing until the selection is over; trigger controls, bounds boxes, sound
// controls and preset buttons take effect at once, inside or outside a selection.
// The live heap is sampled; it must not grow once the run has settled.
//
// Usage: sidpanel_soak [--virtual-seconds N] [--seed N] [--wav FILE] [--quiet]
// Exit status 0 when every check held, 1 otherwise (the first failures are printed).

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/system.h"
#include "base/clock.h"
#include "chiplink/board_decoder.h"
#include "chiplink/bus_trace.h"
#include "fakes.h"
#include "headless/headless.h"
#include "panel/sound_mapping.h"
#include "preset_dir.h"
#include "sequencer/step_sequencer.h"
#ifdef SIDPANEL_SOAK_HAVE_EMULATION
#include "emulation/chip_renderer.h"
#include "emulation/emulated_board.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
#define SIDPANEL_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIDPANEL_SOAK_ASAN 1
#endif
#endif
#ifdef SIDPANEL_SOAK_ASAN
// The sanitizer runtime's own count of live heap bytes (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

using namespace sidpanel;
using namespace sidpanel::robustness;

constexpr std::int64_t kSecondNs = 1'000'000'000;
constexpr int kGateRegisters[3] = {4, 11, 18};

#ifdef SIDPANEL_SOAK_ASAN
// Freed blocks wait in the sanitizer's quarantine (256 MiB by default) before they are reused.
constexpr const char* kRssNote = " (the sanitizer's quarantine of freed blocks included)";
#else
constexpr const char* kRssNote = "";
#endif

std::size_t LiveHeapBytes() {
#ifdef SIDPANEL_SOAK_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

std::size_t ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) / 1024;
}

// ---------------------------------------------------------------------------------------------

// Passes every access on and decodes the board's latch traffic at 0x378 into the chip's register
// file, so the checks can compare what the chip holds with what SentImage claims.
class DecodingPort final : public ForwardingPortIo, private ChipEventSink {
 public:
  DecodingPort(PortIo& inner, Clock& clock) : ForwardingPortIo(inner), decoder_(clock, *this) {}
  void Out32(std::uint16_t address, std::uint8_t value) override {
    Inner().Out32(address, value);
    if (address == kData) decoder_.OnData(value);
    if (address == kControl) decoder_.OnControl(value);
  }

  Image chip{};
  std::uint64_t registerWrites = 0;
  // Also told of every chip event, when set.
  ChipEventSink* listener = nullptr;

 private:
  static constexpr std::uint16_t kData = 0x378, kControl = 0x37A;
  void OnChipEvent(const ChipEvent& event) override {
    if (event.type == ChipEvent::Type::ResetAsserted) chip.fill(0);  // reset clears the registers
    if (event.type == ChipEvent::Type::Write) {
      chip[event.reg] = event.value;
      ++registerWrites;
    }
    if (listener != nullptr) listener->OnChipEvent(event);
  }
  BoardDecoder decoder_;
};

#ifdef SIDPANEL_SOAK_HAVE_EMULATION
// The emulated chip itself, clocked along the soak's virtual time: each register write and reset
// edge is applied at its cycle, and every sample it puts out is checked.
class ClockedChip final : public ChipEventSink, private SampleSink {
 public:
  ClockedChip() : renderer_(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal) {}

  void OnChipEvent(const ChipEvent& event) override {
    RunTo(event.timeNs);
    renderer_.Apply(event);
  }
  void RunTo(std::int64_t ns) { renderer_.RunTo(renderer_.CycleAt(ns), *this); }

  const ChipRenderer& Renderer() const { return renderer_; }
  std::uint64_t Samples() const { return samples_; }
  std::uint64_t BadSamples() const { return bad_; }

 private:
  void Consume(const float* samples, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      // Nominally -1..1; the band-limiting may overshoot a little, never by this much.
      if (!std::isfinite(samples[i]) || std::fabs(samples[i]) > 2.0f) ++bad_;
    }
    samples_ += count;
  }

  ChipRenderer renderer_;
  std::uint64_t samples_ = 0;
  std::uint64_t bad_ = 0;
};
#else
class ClockedChip;
#endif

// Counts the yields inside selections and passes them to the queued pump of the tests.
class SelectionCountingPump final : public EventPump {
 public:
  void RunPending() override {
    if (unit != nullptr && unit->InSelection()) {
      ++selections;
    } else {
      ++otherYields;
    }
    queued.RunPending();
  }
  testing::QueuedPump queued;
  const SelectionUnit* unit = nullptr;
  std::uint64_t selections = 0, otherYields = 0;
};

// Hands the headless driver one generated line at a time: each line is asked for only once the
// one before has been carried out.
class LineSource final : public std::streambuf {
 public:
  explicit LineSource(std::function<std::optional<std::string>()> next) : next_(std::move(next)) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    auto line = next_();
    if (!line) return traits_type::eof();
    line_ = std::move(*line) + '\n';
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::function<std::optional<std::string>()> next_;
  std::string line_;
};

class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// ---------------------------------------------------------------------------------------------

struct Options {
  double virtualSeconds = 3600;
  std::uint64_t seed = 1;
  std::string wav;
  bool quiet = false;
};

class Soak {
 public:
  // `chip`: the clocked chip whose output and registers are checked too; null without emulation.
  Soak(System& system, DecodingPort& port, SelectionCountingPump& pump,
       testing::CollectingErrors& errors, VirtualClock& clock, const Options& options,
       ClockedChip* chip)
      : system_(system),
        chip_(chip),
        panel_(system.panel()),
        port_(port),
        pump_(pump),
        errors_(errors),
        clock_(clock),
        options_(options),
        random_(options.seed) {
    for (const auto& f : SoundFields()) sound_.push_back(panel_.Get(f.name));
    for (int i = 0; i < 16; ++i) leds_.push_back(panel_.Get("SQQ_Led", i));
    lfoLed_ = panel_.Get("LFO1S");
    // At rate 0 and width 0 every tick starts or ends a pulse, so every tick but the very first
    // (which ends a pulse that never started) turns LFO1S green or black.
    observer_ = panel_.AddObserver([this](ControlId id, Prop prop) {
      if (id == lfoLed_ && prop == Prop::FillColor) ++ticksRun_;
    });
  }
  ~Soak() { panel_.RemoveObserver(observer_); }
  Soak(const Soak&) = delete;
  Soak& operator=(const Soak&) = delete;

  std::optional<std::string> NextLine() {
    if (started_) {
      Check();
    } else {
      started_ = true;
      startWall_ = std::chrono::steady_clock::now();
      startNs_ = clock_.NowNs();
      rssFirst_ = ResidentKiB();
      script_ = {"set LFO1Rate 0", "set LFO1PW 0", "set cLFO1_SEQ1 1"};
    }
    if (ended_) return std::nullopt;
    const double elapsed = static_cast<double>(clock_.NowNs() - startNs_) / kSecondNs;
    Sample(elapsed);
    if (script_.empty()) {
      if (elapsed >= options_.virtualSeconds) {
        ended_ = true;
        last_ = "ende";
        return last_;
      }
      Generate();
      if (Chance(0.12)) QueueYieldEvents();
    }
    last_ = script_.front();
    script_.erase(script_.begin());
    ++actions_;
    return last_;
  }

  int Finish(int status, double wallSeconds) {
    if (status != 0) Fail("the headless driver ended with status " + std::to_string(status));
    if (!system_.Quit()) Fail("the final \"Ende\" did not end");
    const double virtualSeconds = static_cast<double>(clock_.NowNs() - startNs_) / kSecondNs;
    const std::size_t rssLast = ResidentKiB();
    std::printf(
        "soak: seed %llu, %.0f virtual s in %.1f wall s\n"
        "  actions %llu (script lines), queued yield events %llu, ticks asked for %llu, "
        "ticks run %llu\n"
        "  selections %llu, other ShowImage yields %llu, chip register writes %llu\n"
        "  RSS %zu KiB at start, %zu KiB at end%s; live heap %zu B settled, %zu B at end\n",
        static_cast<unsigned long long>(options_.seed), virtualSeconds, wallSeconds,
        static_cast<unsigned long long>(actions_), static_cast<unsigned long long>(yieldEvents_),
        static_cast<unsigned long long>(ticksAsked_),
        static_cast<unsigned long long>(ticksRun_ + 1),
        static_cast<unsigned long long>(pump_.selections),
        static_cast<unsigned long long>(pump_.otherYields),
        static_cast<unsigned long long>(port_.registerWrites), rssFirst_, rssLast, kRssNote,
        heapSettled_, heapLast_);
#ifdef SIDPANEL_SOAK_HAVE_EMULATION
    if (chip_ != nullptr) {
      std::printf("  the emulated chip rendered %llu samples (%.1f s of sound)\n",
                  static_cast<unsigned long long>(chip_->Samples()),
                  static_cast<double>(chip_->Samples()) / kOutputRateHz);
    }
#endif
    // Settled: after the first tenth of the run every buffer has met its largest case.
    if (heapLast_ > heapSettled_ + 64 * 1024) {
      Fail("the live heap grew by " + std::to_string(heapLast_ - heapSettled_) + " bytes");
    }
    if (failures_ == 0) {
      std::printf("soak: every check held\n");
      return 0;
    }
    std::printf("soak: %llu checks failed\n", static_cast<unsigned long long>(failures_));
    return 1;
  }

 private:
  // --- generation ----------------------------------------------------------------------------

  bool Chance(double p) {
    return std::uniform_real_distribution<double>(0, 1)(random_) < p;
  }
  int Uniform(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random_);
  }
  std::string Step() {
    return "(" + std::to_string(Uniform(0, 15)) + ")";
  }

  std::string RandomBoundText() {
    static const char* const kTexts[] = {"0",      "15",  "7",   "20",    "-3",
                                         "",       "abc", "2.5", "3.5",   "7x",
                                         " 1 2",   "1e1", "+4",  "0.6e1", "99999999999999999999",
                                         "1e-400", "4,5", "\t9"};
    if (Chance(0.8)) return kTexts[Uniform(0, std::size(kTexts) - 1)];
    std::string text;
    for (int n = Uniform(0, 12); n > 0; --n) text += static_cast<char>(Uniform(0x20, 0x7E));
    return text;
  }

  std::string SetSoundControl(ControlId id) {
    const ControlDef& d = panel_.Def(id);
    const int value = d.kind == Kind::CheckBox ? Uniform(0, 1) : Uniform(d.min, d.max);
    return "set " + d.name + " " + std::to_string(value);
  }

  void Generate() {
    const int roll = Uniform(0, 999);
    auto& s = script_;
    if (roll < 550) {
      s.push_back("tick");
      ++ticksAsked_;
    } else if (roll < 570) {
      const int n = Uniform(2, 12);
      s.push_back("tick " + std::to_string(n));
      ticksAsked_ += n;
    } else if (roll < 580) {
      const int ms = Uniform(0, 60);
      s.push_back("wait " + std::to_string(ms));
      ticksAsked_ += ms / 5;
    } else if (roll < 800) {
      s.push_back(SetSoundControl(sound_[Uniform(0, sound_.size() - 1)]));
    } else if (roll < 825) {
      s.push_back("dblclick F00" + Step());
    } else if (roll < 845) {
      s.push_back(Chance(0.5) ? "click kStepVor" : "click kStepZurueck");
    } else if (roll < 865) {
      s.push_back(Chance(0.5) ? "click kCopy" : "click kPaste");
    } else if (roll < 890) {
      s.push_back(std::string("type ") + (Chance(0.5) ? "tMin " : "tMax ") + RandomBoundText());
    } else if (roll < 940) {
      const std::string v = std::to_string(Uniform(1, 3));
      switch (Uniform(0, 2)) {
        case 0:
          s.push_back("set cTrig" + v + Step() + " " + std::to_string(Uniform(0, 1)));
          break;
        case 1:
          s.push_back("set sTrig" + v + Step() + " " + std::to_string(Uniform(1, 5)));
          break;
        default:
          s.push_back("click sTrig" + v + Step());
          break;
      }
    } else if (roll < 965) {
      s.push_back("set PS" + std::to_string(Uniform(1, 9)) + " 1");
    } else if (roll < 967) {
      // "Init" waits 700 ms for the board: rare, or it would eat the virtual time.
      s.push_back(Chance(0.05) ? "click kInit" : "get Main");
    } else if (roll < 985) {
      static const char* const kBoxes[] = {"cLFO1_Gate1", "cLFO1_Gate2", "cLFO1_Gate3",
                                           "cLFO1_SEQ2"};
      s.push_back(std::string("click ") + kBoxes[Uniform(0, 3)]);
    } else if (roll < 990) {
      // The clock stands still for a few lines, then goes on from where it was.
      s.push_back("click cLFO1on");
      s.push_back(SetSoundControl(sound_[Uniform(0, sound_.size() - 1)]));
      s.push_back("tick 3");
      s.push_back("click cLFO1on");
      ticksAsked_ += 3;
    } else {
      static const char* const kQueries[] = {
          "state", "reg", "sent", "store 16", "get tMin", "get SQQ_Led(3).FillColor", "get PS1"};
      s.push_back(kQueries[Uniform(0, std::size(kQueries) - 1)]);
    }
  }

  // --- events that arrive during a yield -----------------------------------------------------

  struct Held {
    int selected, loaded;
    std::vector<Rgb> leds;
    std::int32_t lfoCounter, lfoPulse;
    std::array<std::uint8_t, 3> countdown;
    Column clipboard;
    std::size_t held;
  };
  Held Capture() {
    const auto& seq = system_.sequencer();
    Held h{seq.SelectedStep(),
           seq.LoadedStep(),
           {},
           system_.lfo().LfoCounter,
           system_.lfo().LfoPulse,
           seq.GateCountdown(),
           seq.PatternStore()[kClipboardColumn],
           system_.sequencer().Unit().HeldCount()};
    for (const ControlId led : leds_) h.leds.push_back(panel_.FillColor(led));
    return h;
  }

  // An action that must wait for a running selection.
  void QueueHeld(std::string what, std::function<void()> act, bool isTick) {
    pump_.queued.pending.push_back([this, what = std::move(what), act = std::move(act), isTick] {
      ++yieldEvents_;
      if (!system_.sequencer().Unit().InSelection()) {
        act();
        return;
      }
      const Held before = Capture();
      act();
      const Held after = Capture();
      const bool same = before.selected == after.selected && before.loaded == after.loaded &&
                        before.leds == after.leds && before.lfoCounter == after.lfoCounter &&
                        before.lfoPulse == after.lfoPulse && before.countdown == after.countdown &&
                        before.clipboard == after.clipboard;
      if (!same) Fail(what + " ran inside a selection");
      if (!isTick && after.held != before.held + 1) Fail(what + " was not held for later");
      if (isTick && after.held < before.held) Fail(what + ": held events were lost");
    });
  }

  // An action that may run inside a selection, and so must take effect at once.
  void QueueAllowed(std::string what, std::function<void()> act, std::function<bool()> took) {
    pump_.queued.pending.push_back(
        [this, what = std::move(what), act = std::move(act), took = std::move(took)] {
          const std::uint64_t before = ++yieldEvents_;
          act();
          // A preset switch yields in its turn and runs the events queued after it; one of them may
          // rightly have undone this one's effect.
          if (yieldEvents_ == before && !took())
            Fail(what + " did not take effect at once during a yield");
        });
  }

  void QueueYieldEvents() {
    auto& seq = system_.sequencer();
    for (int n = Uniform(1, 3); n > 0; --n) {
      const int i = Uniform(0, 15);
      switch (Uniform(0, 8)) {
        case 0:
          QueueHeld(
              "a double-click", [this, i] { panel_.UserDblClick(panel_.Get("F00", i)); }, false);
          break;
        case 1: {
          static const char* const kButtons[] = {"kStepVor", "kStepZurueck", "kCopy", "kPaste"};
          const std::string b = kButtons[Uniform(0, 3)];
          QueueHeld(
              b, [this, b] { panel_.UserClick(panel_.Get(b)); }, false);
          break;
        }
        case 2:
          QueueHeld(
              "a tick", [this] { panel_.RaiseTimer(panel_.Get("TLFO1")); }, true);
          break;
        case 3: {
          const int v = Uniform(0, 2);
          const ControlId box = panel_.Get("cTrig" + std::to_string(v + 1), i);
          QueueAllowed(
              "a trigger box", [this, box] { panel_.UserClick(box); },
              [this, &seq, box, i, v] {
                return seq.PatternStore()[i][kRowTrigger + 2 * v] == panel_.Value(box);
              });
          break;
        }
        case 4: {
          const int v = Uniform(0, 2), length = Uniform(1, 5);
          const ControlId slider = panel_.Get("sTrig" + std::to_string(v + 1), i);
          QueueAllowed(
              "a gate length slider",
              [this, slider, length] { panel_.UserSetValue(slider, length); },
              [&seq, i, v, length] {
                return seq.PatternStore()[i][kRowTrigger + 2 * v + 1] == length;
              });
          break;
        }
        case 5: {
          const bool lower = Chance(0.5);
          const ControlId box = panel_.Get(lower ? "tMin" : "tMax");
          const std::string text = RandomBoundText();
          const int row = lower ? kRowLowerBound : kRowUpperBound;
          QueueAllowed(
              "a bounds box", [this, box, text] { panel_.UserType(box, text); },
              [&seq, row, text] { return seq.PatternStore()[0][row] == ParseBoundText(text); });
          break;
        }
        case 6:
        case 7: {
          const ControlId id = sound_[Uniform(0, sound_.size() - 1)];
          const ControlDef& d = panel_.Def(id);
          const int value = d.kind == Kind::CheckBox ? Uniform(0, 1) : Uniform(d.min, d.max);
          // A check box set to the value it has raises nothing, so nothing is flushed either.
          auto changed = std::make_shared<bool>(false);
          QueueAllowed(
              "a sound control",
              [this, id, value, changed] {
                *changed = panel_.Value(id) != value || panel_.Def(id).kind == Kind::Slider;
                panel_.UserSetValue(id, value);
              },
              [this, id, value, changed] {
                const auto& image = system_.image();
                return panel_.Value(id) == value &&
                       (!*changed || image.RegisterImage() == image.SentImage());
              });
          break;
        }
        default: {
          const int slot = Uniform(1, 9);
          QueueAllowed(
              "a preset button",
              [this, slot] { panel_.UserSetValue(panel_.Get("PS" + std::to_string(slot)), 1); },
              [this, slot] { return system_.presets().CurrentPreset == slot; });
          break;
        }
      }
    }
  }

  // --- checks --------------------------------------------------------------------------------

  void Fail(const std::string& what) {
    if (++failures_ <= 20) {
      std::printf("soak: FAILED after line %llu (\"%s\"): %s\n",
                  static_cast<unsigned long long>(actions_), last_.c_str(), what.c_str());
    }
  }

  void Check() {
    const StepSequencer& seq = system_.sequencer();
    auto& unit = system_.sequencer().Unit();
    if (seq.LoadedStep() != seq.SelectedStep()) Fail("LoadedStep differs from SelectedStep");
    for (int i = 0; i < 16; ++i) {
      if ((panel_.FillColor(leds_[i]) == kGreen) != (i == seq.LoadedStep())) {
        Fail("step LED " + std::to_string(i) + " does not match the loaded step " +
             std::to_string(seq.LoadedStep()));
        break;
      }
    }
    if (unit.InSelection() || unit.HeldCount() != 0) Fail("a selection or held event is left over");
    const int lower = seq.PatternStore()[0][kRowLowerBound],
              upper = seq.PatternStore()[0][kRowUpperBound];
    if (lower > 15 || upper > 15) Fail("a bound is no step");
    if (panel_.Text(panel_.Get("tMin")) != std::to_string(lower) ||
        panel_.Text(panel_.Get("tMax")) != std::to_string(upper)) {
      Fail("a bounds box does not show its bound");
    }
    const auto& image = system_.image();
    if (system_.bus().BasePort() == 0x378 && port_.chip != image.SentImage()) {
      Fail("the chip does not hold SentImage");
    }
    for (int r = 0; r < 32; ++r) {
      const bool gate = r == kGateRegisters[0] || r == kGateRegisters[1] || r == kGateRegisters[2];
      const std::uint8_t sent = image.SentImage()[r], now = image.RegisterImage()[r];
      if (now != sent && !(gate && now == (sent & 0xFE))) {
        Fail("RegisterImage[" + std::to_string(r) + "] = " + std::to_string(now) +
             " differs from SentImage " + std::to_string(sent) + " beyond a closed gate");
      }
    }
    CheckChip();
    const auto& lfo = system_.lfo();
    if (lfo.LfoPulse < -1 || lfo.LfoPulse > 15 || lfo.LfoCounter < 0 || lfo.LfoCounter > 50) {
      Fail("the LFO's counters are out of range");
    }
    if (!errors_.messages.empty()) {
      for (const auto& m : errors_.messages) Fail("told the user: " + m);
      errors_.messages.clear();
    }
  }

  // The emulated chip, clocked to now, holds what the decoded port traffic says, and sounds.
  void CheckChip() {
#ifdef SIDPANEL_SOAK_HAVE_EMULATION
    if (chip_ == nullptr) return;
    chip_->RunTo(clock_.NowNs());
    const ChipRenderer& chip = chip_->Renderer();
    if (system_.bus().BasePort() == 0x378 && !chip.InReset()) {
      for (int r = 0; r < 32; ++r) {
        if (chip.Written(r) != port_.chip[r]) {
          Fail("the emulated chip's register " + std::to_string(r) + " holds " +
               std::to_string(chip.Written(r)) + ", the port traffic says " +
               std::to_string(port_.chip[r]));
          break;
        }
      }
    }
    if (chip_->BadSamples() != reportedBad_) {
      reportedBad_ = chip_->BadSamples();
      Fail("the chip put out samples that are not finite or far out of range");
    }
    // The renderer lags by its band-limiting's look-ahead (0.3 ms) and the piece it renders in.
    const double behind = static_cast<double>(clock_.NowNs()) * kOutputRateHz / kSecondNs -
                          static_cast<double>(chip_->Samples());
    if (behind > 0.05 * kOutputRateHz) Fail("the chip is not clocked along");
#endif
  }

  void Sample(double elapsed) {
    if (elapsed < nextSample_) return;
    const std::size_t heap = LiveHeapBytes();
    if (!heapSettledTaken_ && elapsed >= options_.virtualSeconds / 10) {
      heapSettled_ = heap;
      heapSettledTaken_ = true;
    }
    heapLast_ = heap;
    if (!options_.quiet) {
      const double wall =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall_).count();
      std::printf(
          "soak: %6.0f virtual s  %7.1f wall s  %9llu lines  %8llu selections  RSS %zu KiB"
          "  heap %zu B\n",
          elapsed, wall, static_cast<unsigned long long>(actions_),
          static_cast<unsigned long long>(pump_.selections), ResidentKiB(), heap);
      std::fflush(stdout);
    }
    nextSample_ += options_.virtualSeconds / 20;
  }

  System& system_;
  ClockedChip* chip_;
  std::uint64_t reportedBad_ = 0;
  Panel& panel_;
  DecodingPort& port_;
  SelectionCountingPump& pump_;
  testing::CollectingErrors& errors_;
  VirtualClock& clock_;
  Options options_;
  std::mt19937_64 random_;
  std::vector<ControlId> sound_, leds_;
  ControlId lfoLed_ = kNoControl;
  int observer_ = 0;
  std::vector<std::string> script_;
  std::string last_;
  bool started_ = false, ended_ = false;
  std::chrono::steady_clock::time_point startWall_;
  std::int64_t startNs_ = 0;
  double nextSample_ = 0;
  std::size_t rssFirst_ = 0, heapSettled_ = 0, heapLast_ = 0;
  bool heapSettledTaken_ = false;
  std::uint64_t actions_ = 0, yieldEvents_ = 0, ticksAsked_ = 0, ticksRun_ = 0, failures_ = 0;
};

int Usage() {
  std::fprintf(stderr,
               "usage: sidpanel_soak [--virtual-seconds N] [--seed N] [--wav FILE] [--quiet]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--virtual-seconds" && hasValue) {
      options.virtualSeconds = std::atof(argv[++i]);
      if (!(options.virtualSeconds > 0)) return Usage();
    } else if (arg == "--seed" && hasValue) {
      options.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--wav" && hasValue) {
      options.wav = argv[++i];
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else {
      return Usage();
    }
  }

  // Every preset switch saves and syncs a file: on a RAM disk where there is one, so that an hour
  // of switching is bounded by the program rather than by the disk.
  const fs::path ram = "/dev/shm";
  TempDir presets("soak", fs::is_directory(ram) ? ram : fs::temp_directory_path());
  CopyShippedPresets(presets.path());
  VirtualClock clock;
  testing::CollectingErrors errors;

  testing::BusLog log;  // only for the recording port, cleared as it goes
  std::unique_ptr<PortIo> recording;
  PortIo* board = nullptr;
#ifdef SIDPANEL_SOAK_HAVE_EMULATION
  EmulationOptions eo;
  eo.liveAudio = false;
  eo.wavPath = options.wav;
  EmulatedBoard emulated(clock, eo, errors);
  board = &emulated.Port();
  const char* boardName = "emulated board";
#else
  if (!options.wav.empty()) {
    std::fprintf(stderr, "sidpanel_soak: this build has no emulated board to render a WAV file\n");
    return 2;
  }
  recording = std::make_unique<testing::RecordingPort>(log);
  board = recording.get();
  const char* boardName = "recording port (no emulation in this build)";
#endif
  DecodingPort port(*board, clock);
  SelectionCountingPump pump;
#ifdef SIDPANEL_SOAK_HAVE_EMULATION
  ClockedChip clockedChip;
  port.listener = &clockedChip;
  ClockedChip* chip = &clockedChip;
#else
  ClockedChip* chip = nullptr;
#endif

  int status = 0;
  double wall = 0;
  int result = 0;
  {
    System system(port, clock, pump, errors, presets.path());
    pump.unit = &system.sequencer().Unit();
    Soak soak(system, port, pump, errors, clock, options, chip);
    LineSource source([&]() {
      log.Clear();
      return soak.NextLine();
    });
    std::istream script(&source);
    NullBuffer nothing;
    std::ostream out(&nothing);
    std::ostringstream err;
    const auto advanceTo = [&clock](std::int64_t ns) {
      if (ns > clock.NowNs()) clock.AdvanceNs(ns - clock.NowNs());
    };
    if (!options.quiet)
      std::printf("soak: %s, %.0f virtual s, seed %llu\n", boardName, options.virtualSeconds,
                  static_cast<unsigned long long>(options.seed));
    HeadlessDriver driver(system, clock, advanceTo, out, err);
    const auto start = std::chrono::steady_clock::now();
    status = driver.Run(script);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!err.str().empty()) std::printf("soak: driver said: %s", err.str().c_str());
    result = soak.Finish(status, wall);
  }
#ifdef SIDPANEL_SOAK_HAVE_EMULATION
  if (!emulated.Finish(clock.NowNs())) {
    std::printf("soak: the emulated board failed to finish\n");
    result = 1;
  }
#endif
  for (const auto& m : errors.messages) std::printf("soak: told the user: %s\n", m.c_str());
  return errors.messages.empty() ? result : 1;
}
