// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/chip_watch.h"

namespace sidpanel {

void ChipWatch::OnChipEvent(const ChipEvent& event) {
  ++events_;
  switch (event.type) {
    case ChipEvent::Type::ResetAsserted:
      inReset_ = true;
      registers_.fill(0);
      break;
    case ChipEvent::Type::ResetReleased:
      inReset_ = false;
      break;
    case ChipEvent::Type::Write:
      // The log shows what reached the bus; the registers what the chip kept of it.
      log_.Add(LoggedWrite{event.timeNs, event.reg, event.value});
      if (inReset_ || event.reg >= chip::kWritableRegisters) break;
      registers_[event.reg] = event.value;
      lastWrite_[event.reg] = event.timeNs;
      break;
  }
}

}  // namespace sidpanel
