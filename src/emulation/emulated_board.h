// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The built-in emulated board: a port at 0x378 whose latch traffic is decoded into chip register
// writes and reset pulses, an emulated chip that sounds them, and the sound going to the sound
// card (live, on the audio thread) and/or a WAV file (rendered in the clock's time).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/error_sink.h"
#include "base/port_io.h"
#include "emulation/emulation_options.h"
#include "emulation/live_sound.h"
#include "emulation/recorder.h"

namespace sidpanel {

// Thread: the panel's thread, for every member function. The live sound runs on the audio
// system's thread, which is started in the constructor and ended in the destructor.
class EmulatedBoard {
 public:
  // Without a sound card (or with liveAudio and no device) it says so in one line through
  // `errors` and works on silently; a WAV file that cannot be created is reported the same way.
  EmulatedBoard(Clock& clock, const EmulationOptions& options, ErrorSink& errors);
  ~EmulatedBoard();
  EmulatedBoard(const EmulatedBoard&) = delete;
  EmulatedBoard& operator=(const EmulatedBoard&) = delete;

  // With liveLater: opens the live sound now (once; later calls do nothing). What the chip got
  // before is played from here, in order; the port's texts then name the sound card.
  void StartLive();
  // The emulated port at 0x378 (feeds the decoder, and through it the chip).
  PortIo& Port();
  // Headless: renders up to clock time endNs and closes the WAV file; false (and reported) if
  // writing failed. True when there is no WAV file.
  bool Finish(std::int64_t endNs);
  // Tells the user what the live sound has to say (a device lost or back) and returns it too;
  // call it now and then.
  std::vector<Message> Poll();
  // Readable while the live sound has something to say; -1 without live sound.
  int NoticeFd() const;
  // How the live sound is doing; nothing when the board plays no live sound.
  std::optional<LiveStatus> Live() const;
  // Hands every block of the live sound to `recorder` as well; false (nothing done) when the
  // board plays no live sound. Set it back to null before the recorder goes.
  bool SetRecorder(Recorder* recorder);

 private:
  class Router;
  std::unique_ptr<Router> router_;
};

}  // namespace sidpanel
