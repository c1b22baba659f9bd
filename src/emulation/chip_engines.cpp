// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/chip_engines.h"

#include <stdexcept>

#include "chiplink/chip_registers.h"

namespace sidpanel {

// environment_ keeps the address of context_, which is declared before it and so already exists
// here.
ChipEngines::ChipEngines(const char* builderName, int copies, EmulationOptions::Chip chip,
                         const std::string& what)
    : environment_(&context_), builder_(builderName) {
  // Fewer chips than asked for counts as failure: 2 made out of 3 throws.
  if (!builder_ || builder_.create(static_cast<unsigned>(copies)) < static_cast<unsigned>(copies) ||
      !builder_) {
    throw std::runtime_error(what + " could not be created: " + builder_.error());
  }
  for (int copy = 0; copy < copies; ++copy) {
    sidemu* c = builder_.lock(
        &environment_, chip == EmulationOptions::Chip::Mos8580 ? SID2_MOS8580 : SID2_MOS6581);
    if (c == nullptr) {
      // Copied before Release calls into the builder again.
      const std::string error = builder_.error();
      // A constructor that throws never gets its destructor run, so the chips locked so far are
      // given back here.
      Release();
      throw std::runtime_error(what + " could not be locked: " + error);
    }
    // Cycle-exact clocking: the faster setting changes the sound.
    c->optimisation(0);
    chips_.push_back(c);
  }
  Reset();
}

ChipEngines::~ChipEngines() {
  Release();
}

// Emptying the list makes a second call do nothing.
void ChipEngines::Release() {
  for (sidemu* c : chips_) builder_.unlock(c);
  chips_.clear();
}

void ChipEngines::Reset() {
  context_.now = 0;
  for (sidemu* c : chips_) {
    c->reset(0);
    for (int reg = 0; reg < chip::kWritableRegisters; ++reg)
      c->write(static_cast<uint_least8_t>(reg), 0);
  }
}

}  // namespace sidpanel
