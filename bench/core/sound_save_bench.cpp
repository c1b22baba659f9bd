// SPDX-License-Identifier: GPL-2.0-or-later
// What keeping the history costs a save: one preset file saved (atomic replace, fsyncs included)
// into an empty directory's file, and into one whose history is already full (100 versions, so
// every save also lists and prunes).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "base/atomic_file.h"
#include "base/error_sink.h"
#include "soundfiles/number_file.h"
#include "soundfiles/sound_file.h"
#include "soundfiles/sound_history.h"

namespace {

namespace fs = std::filesystem;

class Quiet final : public sidpanel::ErrorSink {
 public:
  void Report(const std::string&) override {}
};

fs::path FreshDir(const char* what) {
  const fs::path dir = fs::temp_directory_path() /
                       ("sidpanel-bench-" + std::string(what) + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The plain atomic replace, as every save did before the history.
void BM_AtomicReplaceOnly(benchmark::State& state) {
  const fs::path dir = FreshDir("atomic");
  std::array<std::uint8_t, 32> values{};
  std::uint8_t n = 0;
  for (auto _ : state) {
    values[0] = ++n;
    benchmark::DoNotOptimize(
        sidpanel::WriteFileAtomically(dir / "1.6581", sidpanel::FormatNumberLines(values)));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_AtomicReplaceOnly)->Unit(benchmark::kMicrosecond);

// A save that changes the file: the old bytes go into a full history first.
void BM_SaveWithFullHistory(benchmark::State& state) {
  const fs::path dir = FreshDir("history");
  Quiet quiet;
  std::array<std::uint8_t, 32> values{};
  for (int i = 0; i < 101; ++i) {
    values[0] = static_cast<std::uint8_t>(i);
    sidpanel::SaveNumberFile(dir / "1.6581", values, quiet);
  }
  std::uint8_t n = 0;
  for (auto _ : state) {
    values[0] = ++n;
    benchmark::DoNotOptimize(sidpanel::SaveNumberFile(dir / "1.6581", values, quiet));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_SaveWithFullHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
