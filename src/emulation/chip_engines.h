// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The emulation engine's chips, made and reset one way for every path that runs them: the
// sounding chip and the view's copies. All chips of one set share a cycle counter and are clocked
// in step.

#include <sidplay/builders/resid.h>
#include <sidplay/sidbuilder.h>

#include <string>
#include <vector>

#include "emulation/chip_host.h"
#include "emulation/emulation_options.h"

namespace sidpanel {

// Thread: the one thread that drives them (the engine is not thread-safe).
class ChipEngines {
 public:
  // `copies` chips of the model `chip`. Throws std::runtime_error when the engine cannot make
  // them; the message starts with `what` ("the chip emulation").
  ChipEngines(const char* builderName, int copies, EmulationOptions::Chip chip,
              const std::string& what);
  ~ChipEngines();
  ChipEngines(const ChipEngines&) = delete;
  ChipEngines& operator=(const ChipEngines&) = delete;

  // The engine's reads are not const, though they change nothing: a const set still reads.
  sidemu& operator[](int copy) const { return *chips_[static_cast<std::size_t>(copy)]; }
  int Copies() const { return static_cast<int>(chips_.size()); }
  CycleContext& Context() { return context_; }

  // The chip's reset: every register 0. reset() restarts the engines' access clock at 0, so the
  // shared counter follows (or the next write would first clock through cycles that never
  // happened), and every writable register is written once, because the engine leaves some of
  // their state unset after reset().
  void Reset();

 private:
  void Release();

  CycleContext context_;
  QuietEnvironment environment_;
  ReSIDBuilder builder_;
  std::vector<sidemu*> chips_;
};

}  // namespace sidpanel
