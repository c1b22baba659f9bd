#include "chip_link.h"

#include <iostream>

#include "ports/direct_port.h"
#include "ports/ppdev_port.h"
#ifdef SIDPANEL_HAVE_EMULATION
#include "emulation/emulated_board.h"
#else
namespace sidpanel {
class EmulatedBoard {};
}  // namespace sidpanel
#endif

namespace sidpanel {

ChipLink::ChipLink(const Options& options, ErrorSink& errors)
    : errors_(errors), kind_(options.port) {
  if (kind_ == "auto" || kind_ == "ppdev") {
    auto ppdev = std::make_unique<PpdevPort>(errors);
    if (ppdev->HasPorts()) {
      hardware_ = std::move(ppdev);
      kind_ = "ppdev";
    } else if (kind_ == "auto") {
      kind_ = "emulated";
    } else {
      hardware_ = std::move(ppdev);  // the user asked for it: detection will find nothing
    }
  } else if (kind_ == "direct") {
    hardware_ = std::make_unique<DirectPort>(errors);
  }
  if (hardware_) io_ = hardware_.get();
}

ChipLink::~ChipLink() = default;

std::optional<std::string> ChipLink::Build(Clock& clock, const Options& options, bool liveAudio) {
  if (options.wav && kind_ != "emulated") {
    return "--wav needs the emulated board (--port emulated)";
  }
#ifdef SIDPANEL_HAVE_EMULATION
  if (kind_ == "emulated") {
    EmulationOptions eo;
    eo.chip =
        options.chip == "8580" ? EmulationOptions::Chip::Mos8580 : EmulationOptions::Chip::Mos6581;
    eo.standard = options.clock == "ntsc" ? EmulationOptions::Standard::Ntsc
                                          : EmulationOptions::Standard::Pal;
    eo.liveAudio = liveAudio;
    if (options.wav) eo.wavPath = *options.wav;
    board_ = std::make_unique<EmulatedBoard>(clock, eo, errors_);
    io_ = &board_->Port();
  }
#else
  (void)clock, (void)liveAudio;
  if (kind_ == "emulated" && options.wav) return "this build has no emulated board to render --wav";
  if (kind_ == "emulated")
    std::cerr << "sidpanel: this build has no emulated board; using no chip link\n";
#endif
  return std::nullopt;
}

bool ChipLink::Finish(std::int64_t endNs) {
#ifdef SIDPANEL_HAVE_EMULATION
  if (board_) return board_->Finish(endNs);
#else
  (void)endNs;
#endif
  return true;
}

}  // namespace sidpanel
