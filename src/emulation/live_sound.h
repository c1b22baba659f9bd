#pragma once
// The emulated board's live sound: the sound card's stream and the live engine it runs, started
// together and stopped in the right order.

#include <cstdint>
#include <memory>
#include <string>

#include "base/clock.h"
#include "base/error_sink.h"
#include "chiplink/chip_events.h"
#include "emulation/emulation_options.h"

namespace sidpanel {

class AudioDevice;
class LiveEngine;

// Thread: the panel's thread, for every member function; the engine runs on the audio thread.
class LiveSound {
 public:
  // Opens the sound card and starts the engine on it, at `clock`'s time now. Null when there is no
  // sound, which is told through `errors` in one line (the board then works on silently).
  static std::unique_ptr<LiveSound> Start(Clock& clock, const EmulationOptions& options,
                                          ErrorSink& errors);
  ~LiveSound();  // the callback has ended before the engine it feeds goes away
  LiveSound(const LiveSound&) = delete;
  LiveSound& operator=(const LiveSound&) = delete;

  // Hands a chip event to the audio thread; false when its queue is full (the event is dropped).
  bool Push(const ChipEvent& event);
  // The audio system failed on its own thread, and why.
  bool Failed() const;
  std::string FailureText() const;
  // The sound card's name.
  const std::string& Name() const;

 private:
  LiveSound(std::unique_ptr<AudioDevice> device, std::unique_ptr<LiveEngine> engine);

  std::unique_ptr<LiveEngine> engine_;
  std::unique_ptr<AudioDevice> device_;  // after the engine: destroyed first
};

}  // namespace sidpanel
