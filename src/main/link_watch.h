// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What watches the chip link's board traffic: a tap on the link that decodes it for the view
// (registers, write log) and feeds the view's own emulated chip (scopes, envelopes) and, with
// --monitor=audible, a second emulated board that plays what the real chip gets.

#include <memory>

#include "base/clock.h"
#include "base/port_io.h"
#include "chip_link.h"
#include "command_line.h"
#include "view/chip_watch.h"
#include "view/port_tap.h"
#include "view/view_inputs.h"

namespace sidpanel {

class ScopeFeed;

// Thread: the panel's thread.
class LinkWatch {
 public:
  LinkWatch(ChipLink& link, PortIo& io, Clock& clock, const Options& options);
  ~LinkWatch();
  LinkWatch(const LinkWatch&) = delete;
  LinkWatch& operator=(const LinkWatch&) = delete;

  // The link as the system is to use it: every access passes through to `io`.
  PortIo& Io() { return tap_; }
  const ViewInputs& View() const { return view_; }

 private:
  PortTap tap_;
  ChipWatch watch_;
  std::unique_ptr<ScopeFeed> feed_;
  ViewInputs view_;
};

// A watch when the window (which has the view) or a monitor needs one; else nullptr, and the link
// is used as it is.
std::unique_ptr<LinkWatch> WatchLink(ChipLink& link, PortIo& io, Clock& clock,
                                     const Options& options);

}  // namespace sidpanel
