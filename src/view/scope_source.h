// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the view's scopes and envelope levels come from: an emulated chip fed with the same writes
// as the chip link, rendering on a thread of its own into a ScopeRing. The view starts it when it
// is shown and stops it when hidden, so a closed view costs nothing.

#include <cstdint>
#include <string>

#include "view/register_fields.h"
#include "view/scope_ring.h"

namespace sidpanel {

class ScopeSource {
 public:
  virtual ~ScopeSource() = default;
  // Thread: the panel's thread. Starts rendering from a chip holding `registers` (what the chip
  // was told so far); nothing when it runs already. Empty when it runs; otherwise why it could not
  // start (then it is not running and a later Start tries again).
  [[nodiscard]] virtual std::string Start(const ChipRegisters& registers) = 0;
  // Thread: the panel's thread. Ends the rendering; the ring keeps the last frames.
  virtual void Stop() = 0;
  virtual const ScopeRing& Ring() const = 0;
  // Output samples per second of the ring.
  virtual int SampleRate() const = 0;
  // The chip's clock in Hz (for the frequencies the view derives from the registers).
  virtual std::int64_t ClockHz() const = 0;
};

}  // namespace sidpanel
