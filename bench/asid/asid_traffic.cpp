// SPDX-License-Identifier: GPL-2.0-or-later
// How much MIDI the ASID link sends for the shipped pattern: the whole program headless in real
// time (the link's message boundaries come from real time), "Sequencer +" stepping at every LFO
// pulse, the LFO at rate 0, and a MIDI output that only counts. Prints messages and bytes per
// second for each pulse width, and how they compare with a classic MIDI cable (31250 baud, ten
// bits a byte: 3125 bytes per second). Then the same through an output that takes as long as such
// a cable does (320 us a byte, blocking like a serial MIDI driver with a full buffer): what the
// board then gets of the writes.
//
//   asid_traffic [--seconds N] [--runs R]   (default 10 s, 3 runs per case; medians printed)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "asid/asid_link.h"
#include "base/clock.h"
#include "headless/headless_run.h"

namespace {

using namespace sidpanel;
using Steady = std::chrono::steady_clock;

class CountingOutput final : public MidiOutput {
 public:
  struct Sent {
    Steady::time_point at;
    std::size_t bytes;
  };
  CountingOutput(std::vector<Sent>& log, std::mutex& mutex, bool cable)
      : log_(log), mutex_(mutex), cable_(cable) {}
  bool Send(const std::vector<std::uint8_t>& message) override {
    if (cable_) std::this_thread::sleep_for(std::chrono::microseconds(320) * message.size());
    std::lock_guard lock(mutex_);
    log_.push_back({Steady::now(), message.size()});
    return true;
  }
  bool Alive() override { return true; }
  Message Problem() const override { return {}; }
  std::string Name() const override { return "counter"; }

 private:
  std::vector<Sent>& log_;
  std::mutex& mutex_;
  bool cable_;
};

class QuietErrors final : public ErrorSink {
 public:
  void Report(const std::string& message) override { std::cerr << "sidpanel: " << message << '\n'; }
};

struct Result {
  double messagesPerSecond, bytesPerSecond, writesPerSecond, meanBytes;
  std::size_t largest;
};

Result Measure(int width, int seconds, const std::filesystem::path& presets, bool cable) {
  std::vector<CountingOutput::Sent> log;
  std::mutex mutex;
  SteadyClock clock;
  QuietErrors errors;
  Steady::time_point windowStart{}, windowEnd{};
  {
    AsidLink link(clock, std::make_unique<CountingOutput>(log, mutex, cable));
    // Start-up, then one second to settle; the count runs over the seconds after it.
    std::ostringstream script;
    script << "set cLFO1_SEQ1 1\nset LFO1Rate 0\nset LFO1PW " << width << "\nwait 1000\n";
    for (int s = 0; s < seconds; ++s) script << "wait 1000\n";
    std::istringstream in(script.str());
    std::ostringstream out, err;
    const HeadlessRun run{link, clock, clock, nullptr, errors, presets};
    // The window starts when the settling second is over: measured from the first send after it.
    std::thread marker([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      windowStart = Steady::now();
      std::this_thread::sleep_for(std::chrono::seconds(seconds - 1));
      windowEnd = Steady::now();
    });
    RunHeadless(run, in, out, err);
    marker.join();
    if (!err.str().empty()) std::cerr << err.str();
  }
  std::size_t messages = 0, bytes = 0, writes = 0, largest = 0;
  for (const auto& s : log) {
    if (s.at < windowStart || s.at >= windowEnd) continue;
    ++messages;
    bytes += s.bytes;
    // A register message: 12 bytes of frame, masks and top bits, then one byte per write.
    writes += s.bytes > 12 ? s.bytes - 12 : 0;
    largest = std::max(largest, s.bytes);
  }
  const double span = std::chrono::duration<double>(windowEnd - windowStart).count();
  return {messages / span, bytes / span, writes / span, messages ? double(bytes) / messages : 0.0,
          largest};
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 10, runs = 3;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--seconds") seconds = std::max(2, std::atoi(argv[i + 1]));
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  // A copy of the shipped sounds: the run saves nothing, but it must not touch the tree's files.
  const auto dir =
      std::filesystem::temp_directory_path() / ("asid_traffic_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy(
      SIDPANEL_SHIPPED_PRESETS, dir,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  constexpr double kCable = 3125.0;
  std::printf(
      "shipped pattern, Sequencer + at every pulse, LFO rate 0; median of %d runs of %d s\n", runs,
      seconds);
  std::printf("%-7s %-6s %8s %8s %9s %10s %8s %11s\n", "output", "width", "msgs/s", "bytes/s",
              "writes/s", "bytes/msg", "largest", "cable load");
  for (const bool cable : {false, true}) {
    for (const int width : {2, 0}) {
      std::vector<Result> all;
      for (int run = 0; run < runs; ++run) all.push_back(Measure(width, seconds, dir, cable));
      std::sort(all.begin(), all.end(), [](const Result& a, const Result& b) {
        return a.bytesPerSecond < b.bytesPerSecond;
      });
      const Result r = all[all.size() / 2];
      std::printf("%-7s %-6d %8.1f %8.0f %9.0f %10.1f %8zu %10.0f%%\n", cable ? "cable" : "free",
                  width, r.messagesPerSecond, r.bytesPerSecond, r.writesPerSecond, r.meanBytes,
                  r.largest, 100.0 * r.bytesPerSecond / kCable);
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
