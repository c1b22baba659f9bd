// SPDX-License-Identifier: GPL-2.0-or-later
// What one register write and the two kinds of flush cost on the panel's thread, over a port that
// discards its writes (so only our own work is measured).

#include <benchmark/benchmark.h>

#include "chiplink/board_bus.h"
#include "discarding_port.h"
#include "panel/register_image.h"

namespace {

using namespace sidpanel;

using bench::DiscardingPort;

struct Rig {
  DiscardingPort port;
  VirtualClock clock;
  BoardBus bus{port, clock};
  ChipImage image{bus};
  Rig() { bus.UseBase(0x378); }
};

void BM_WriteChipRegister(benchmark::State& state) {
  Rig rig;
  std::uint8_t value = 0;
  for (auto _ : state) rig.bus.WriteChipRegister(24, value++);
}
BENCHMARK(BM_WriteChipRegister);

void BM_ChangeOnlyFlushOneChanged(benchmark::State& state) {
  Rig rig;
  std::uint8_t value = 0;
  for (auto _ : state) {
    rig.image.SetRegister(24, ++value);
    rig.image.FlushImage(ChipImage::Flush::ChangedOnly);
  }
}
BENCHMARK(BM_ChangeOnlyFlushOneChanged);

void BM_FullFlush(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.image.FlushImage(ChipImage::Flush::All);
}
BENCHMARK(BM_FullFlush);

}  // namespace
