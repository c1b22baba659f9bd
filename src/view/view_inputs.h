// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the view window is given to show: the tap on the chip link (which the window points at the
// port in use), the chip state it decodes, the view's own chip for the scopes (or none) and one
// line saying what the view shows.

#include <cstdint>
#include <string>

#include "chiplink/chip_clock.h"
#include "view/chip_watch.h"
#include "view/port_tap.h"
#include "view/scope_source.h"

namespace sidpanel {

struct ViewInputs {
  PortTap* tap = nullptr;
  const ChipWatch* watch = nullptr;
  ScopeSource* scopes = nullptr;  // nullptr: no scopes (a real chip without --monitor)
  std::string source;
  std::int64_t clockHz = chip::kPalClockHz;
};

}  // namespace sidpanel
