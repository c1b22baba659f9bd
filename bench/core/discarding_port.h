// SPDX-License-Identifier: GPL-2.0-or-later
// A port that reads 0xFF and throws its writes away, so a benchmark measures only our own work.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/port_io.h"

namespace sidpanel::bench {

class DiscardingPort final : public PortIo {
 public:
  std::uint8_t Inp32(std::uint16_t) override { return 0xFF; }
  void Out32(std::uint16_t address, std::uint8_t value) override {
    benchmark::DoNotOptimize(address);
    benchmark::DoNotOptimize(value);
  }
  std::string Describe() const override { return "discarding"; }
};

}  // namespace sidpanel::bench
