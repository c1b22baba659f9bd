// SPDX-License-Identifier: GPL-2.0-or-later
// The headless script parser and everything a script can reach, on a system with no chip behind
// it and virtual time. Every input must end with status 0, 1 or 2, a refused line must be named on
// the error stream, and the system must be left whole: the loaded step is the selected one and
// the only green LED, the bounds are steps with their boxes showing them, the preset button shown
// is the current slot.

#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/system.h"
#include "base/clock.h"
#include "chiplink/bus_trace.h"
#include "headless/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace sidpanel;

// Wait and tick arguments are bounded so that one input stays a few milliseconds of work. An
// argument too large to be a time in nanoseconds at all is let through: the driver must refuse
// it, not compute with it.
constexpr long long kMaxTicksPerInput = 2000;
constexpr long long kNoTimeAtAll = std::numeric_limits<std::int64_t>::max() / 1'000'000;

struct PresetFiles {
  fs::path dir;
  std::vector<std::pair<std::string, std::string>> files;  // name, contents

  PresetFiles() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const std::string prefix = "sidpanel-fuzz-presets-";
    // Fork mode ends its workers without running exit handlers: remove what dead ones left.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(base, ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) == 0 && !fs::exists("/proc/" + name.substr(prefix.size()))) {
        fs::remove_all(e.path(), ec);
      }
    }
    dir = base / (prefix + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(SIDPANEL_SHIPPED_PRESETS)) {
      // The sound files; the shipped banks' folder is no file to read.
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files.emplace_back(entry.path().filename().string(),
                         std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::atexit([] { fs::remove_all(Instance().dir); });
  }

  // A script's "ende" and its preset switches save; every input starts from the shipped sounds.
  void Restore() const {
    for (const auto& [name, contents] : files) {
      std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << contents;
    }
  }

  static PresetFiles& Instance() {
    static PresetFiles files;
    return files;
  }
};

class NothingPending final : public EventPump {
 public:
  void RunPending() override {}
};

class CountingErrors final : public ErrorSink {
 public:
  void Report(const std::string&) override { ++count; }
  int count = 0;
};

class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The ticks the script asks for, as the driver reads its arguments; -1 when over the budget.
long long TicksAskedFor(std::string_view script) {
  long long ticks = 0;
  std::istringstream lines{std::string(script)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string command, arg;
    words >> command >> arg;
    if (command != "wait" && command != "tick") continue;
    if (arg.empty()) {
      ticks += 1;
      continue;
    }
    const char* first = arg.data() + (arg[0] == '+' ? 1 : 0);
    long long n = 0;
    const auto [ptr, ec] = std::from_chars(first, arg.data() + arg.size(), n);
    if (ec != std::errc() || ptr != arg.data() + arg.size() || n < 0) continue;  // refused anyway
    if (n > (command == "wait" ? kNoTimeAtAll : kNoTimeAtAll / 5)) continue;
    ticks += command == "wait" ? n / 5 + 1 : n;
    if (ticks > kMaxTicksPerInput) return -1;
  }
  return ticks;
}

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "headless run left the system broken: %s\n", what);
  std::abort();
}

void CheckWhole(System& system) {
  Panel& panel = system.panel();
  const StepSequencer& seq = system.sequencer();
  if (seq.LoadedStep() != seq.SelectedStep()) Broken("LoadedStep differs from SelectedStep");
  if (seq.LoadedStep() < 0 || seq.LoadedStep() > 15) Broken("LoadedStep is no step");
  for (int i = 0; i < 16; ++i) {
    const bool green = panel.FillColor(panel.Get("SQQ_Led", i)) == kGreen;
    if (green != (i == seq.LoadedStep())) Broken("step LEDs do not show the loaded step alone");
  }
  const auto& bounds = seq.PatternStore()[0];
  if (bounds[kRowLowerBound] > 15 || bounds[kRowUpperBound] > 15) Broken("a bound is no step");
  if (panel.Text(panel.Get("tMin")) != std::to_string(bounds[kRowLowerBound]) ||
      panel.Text(panel.Get("tMax")) != std::to_string(bounds[kRowUpperBound])) {
    Broken("a bounds box does not show its bound");
  }
  const int preset = system.presets().CurrentPreset;
  if (preset < 1 || preset > 9) Broken("CurrentPreset is no slot");
  if (panel.Value(panel.Get("PS" + std::to_string(preset))) != 1) {
    Broken("the selected preset button is not the current slot");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  if (TicksAskedFor(script) < 0) return -1;

  PresetFiles& presets = PresetFiles::Instance();
  presets.Restore();

  NullPortIo port;
  VirtualClock clock;
  NothingPending pump;
  CountingErrors errors;
  NullBuffer nothing;
  std::ostream out(&nothing);
  std::ostringstream err;
  int status = -1;
  {
    System system(port, clock, pump, errors, presets.dir);
    const auto advanceTo = [&clock](std::int64_t ns) {
      if (ns > clock.NowNs()) clock.AdvanceNs(ns - clock.NowNs());
    };
    HeadlessDriver driver(system, clock, advanceTo, out, err);
    std::istringstream in{std::string(script)};
    status = driver.Run(in);
    CheckWhole(system);
  }
  if (status != 0 && status != 1 && status != 2) Broken("exit status outside 0..2");
  // Saves into a writable directory cannot fail, so "Ende" never reports status 1 here.
  if (status == 1) Broken("status 1 although every save can succeed");
  const std::string messages = err.str();
  if ((status == 2) != (messages.rfind("line ", 0) == 0)) Broken("status 2 without its line");
  return 0;
}
