// SPDX-License-Identifier: GPL-2.0-or-later
#include "link_watch.h"

#ifdef SIDPANEL_HAVE_EMULATION
#include "chiplink/chip_clock.h"
#include "emulation/scope_feed.h"
#else
namespace sidpanel {
// A build without emulation still needs a complete type here: unique_ptr cannot delete an
// incomplete one, even though feed_ then stays null.
class ScopeFeed {};
}  // namespace sidpanel
#endif

namespace sidpanel {

// view_ keeps plain pointers to tap_, watch_ and the feed, so it is valid only as long as this
// object lives at its address.
LinkWatch::LinkWatch(ChipLink& link, PortIo& io, Clock& clock, const Options& options)
    : tap_(io, clock) {
  tap_.AddChipSink(watch_);
  if (PortIo* monitor = link.MonitorBoard()) tap_.AddBoardCopy(*monitor);
  view_.tap = &tap_;
  view_.watch = &watch_;
  view_.clockHz = options.clock == "ntsc" ? chip::kNtscClockHz : chip::kPalClockHz;
  // A real chip without a monitor gets no feed, so view_.scopes is left unset.
  const bool scopes = link.WithoutHardware() || link.Monitored();
#ifdef SIDPANEL_HAVE_EMULATION
  if (scopes) {
    feed_ = std::make_unique<ScopeFeed>(
        clock,
        options.chip == "8580" ? EmulationOptions::Chip::Mos8580 : EmulationOptions::Chip::Mos6581,
        options.clock == "ntsc" ? EmulationOptions::Standard::Ntsc
                                : EmulationOptions::Standard::Pal);
    tap_.AddChipSink(*feed_);
    view_.scopes = feed_.get();
  }
#endif
  const std::string& kind = link.Kind();
  // Asked before the kind, since a monitored link still names its real port: "ppdev" with a silent
  // monitor would otherwise get the last text, which recommends --monitor.
  if (link.Monitored()) {
    view_.source =
        std::string(options.monitor == "audible" ? "Monitor (hörbar)" : "Monitor (stumm)") +
        ": eine Emulation erhält dieselben Schreibzugriffe wie der Chip an " + kind +
        " und zeigt, was er tun sollte";
  } else if (kind == "emulated") {
    view_.source = "Emulation: eine Kopie des emulierten Chips mit denselben Schreibzugriffen";
  } else if (kind == "none") {
    view_.source = "Kein Chip: eine Emulation zeigt, was ein Chip mit diesen Schreibzugriffen täte";
  } else {
    view_.source =
        "Chip an " + kind + ": Register und Schreibzugriffe vom Bus; Scopes mit --monitor";
  }
  // Scopes were due but no feed was made, which happens only in a build without emulation.
  if (!view_.scopes && scopes)
    view_.source += " (dieses Programm hat keine Emulation: keine Scopes)";
}

// Defined here because the header only forward-declares ScopeFeed.
LinkWatch::~LinkWatch() = default;

std::unique_ptr<LinkWatch> WatchLink(ChipLink& link, PortIo& io, Clock& clock,
                                     const Options& options) {
  // A headless run shows no view, so only a monitor board needs the tap; on nullptr BuildLink
  // keeps the link's own port.
  if (options.headless && !link.MonitorBoard()) return nullptr;
  return std::make_unique<LinkWatch>(link, io, clock, options);
}

}  // namespace sidpanel
