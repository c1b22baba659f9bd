// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the emulated board says about itself: the texts shown for it (behind "LPT1:" and on the
// chip link line), and its troubles, each told once.

#include <string>

#include "base/error_sink.h"
#include "emulation/emulation_options.h"

namespace sidpanel {

// Where the board's sound goes, as far as it got started.
struct BoardSound {
  bool wav = false;        // the WAV file is being written
  Message card;            // the sound card's name; empty when nothing plays live
  bool cardLater = false;  // the sound card opens once the window is up
};

// The capability text shown behind the port's name.
std::string BoardCapability(const BoardSound& sound);
// The chip link line: which chip, which clock and where the sound goes.
Message BoardDescription(const EmulationOptions& options, const BoardSound& sound);

// Thread: the panel's thread.
class BoardReports {
 public:
  explicit BoardReports(ErrorSink& errors) : errors_(errors) {}

  void WavCannotStart(const Message& why);
  void WavFailed(const Message& why);
  void QueueFull();
  // The sound device lost, back, or warning: each is told, as it happens.
  void AudioNotice(const Message& text);

 private:
  void Once(bool& told, const Message& message);

  ErrorSink& errors_;
  bool wavTold_ = false;
  bool queueTold_ = false;
};

}  // namespace sidpanel
