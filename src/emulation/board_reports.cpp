// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/board_reports.h"

#include "base/legacy_ports.h"

namespace sidpanel {

std::string BoardCapability(const BoardSound& sound) {
  if (!sound.card.empty()) return " Emulation (Soundkarte)";
  if (sound.wav) return " Emulation (WAV-Datei)";
  return " Emulation (stumm)";
}

std::string BoardDescription(const EmulationOptions& options, const BoardSound& sound) {
  std::string audio = "silent";
  // The file as the user named it, not the temporary it is written as until the run ends.
  const std::string& wav = options.wavName.empty() ? options.wavPath : options.wavName;
  if (sound.cardLater) {
    audio = "the sound card, opened once the window is up";
  } else if (!sound.card.empty()) {
    audio = sound.card + (sound.wav ? " and WAV file " + wav : "");
  } else if (sound.wav) {
    audio = "WAV file " + wav;
  }
  return "emulated board at " + legacy::Hex(legacy::kLpt1Base) + " (" + ChipName(options.chip) +
         ", " + StandardName(options.standard) + "), audio: " + audio;
}

void BoardReports::Once(bool& told, const std::string& message) {
  if (told) return;
  told = true;
  errors_.Report(message);
}

void BoardReports::WavCannotStart(const std::string& why) {
  Once(wavTold_, "emulated board: " + why + "; no WAV file is rendered");
}

void BoardReports::WavFailed(const std::string& why) {
  Once(wavTold_, "emulated board: " + why);
}

void BoardReports::QueueFull() {
  Once(queueTold_,
       "emulated board: the sound card is not taking chip writes (queue full); the chip gets the "
       "full register state again once it does");
}

void BoardReports::AudioNotice(const std::string& text) {
  errors_.Report("emulated board: " + text);
}

}  // namespace sidpanel
