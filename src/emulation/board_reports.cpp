// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/board_reports.h"

#include "base/legacy_ports.h"

namespace sidpanel {

namespace {
// The %1 takes the reason, itself a Message; WavFailed and AudioNotice share this frame.
constexpr const char* kBoardSays = TRANSLATABLE("Message", "emulated board: %1");
}  // namespace

// The card is tested first, so with both a card and a WAV file running the caption names only the
// card.
std::string BoardCapability(const BoardSound& sound) {
  if (!sound.card.Empty()) return TRANSLATABLE("Caption", " Emulation (Soundkarte)");
  if (sound.wav) return TRANSLATABLE("Caption", " Emulation (WAV-Datei)");
  return TRANSLATABLE("Caption", " Emulation (stumm)");
}

Message BoardDescription(const EmulationOptions& options, const BoardSound& sound) {
  // Stays "silent" unless one of the branches below replaces it.
  Message audio = Message::Of(TRANSLATABLE("Message", "silent"));
  // The file as the user named it, not the temporary it is written as until the run ends.
  const std::string& wav = options.wavName.empty() ? options.wavPath : options.wavName;
  // Tested before the others: while the card is still to be opened, the line names neither a card
  // nor a WAV file.
  if (sound.cardLater) {
    audio = Message::Of(TRANSLATABLE("Message", "the sound card, opened once the window is up"));
  } else if (!sound.card.Empty()) {
    // With card "JACK, system" and file "a.wav" this gives "JACK, system and WAV file a.wav".
    audio = sound.wav ? Message::Of(TRANSLATABLE("Message", "%1 and WAV file %2"), sound.card, wav)
                      : sound.card;
  } else if (sound.wav) {
    audio = Message::Of(TRANSLATABLE("Message", "WAV file %1"), wav);
  }
  return Message::Of(TRANSLATABLE("Message", "emulated board at %1 (%2, %3), audio: %4"),
                     legacy::Hex(legacy::kLpt1Base), ChipName(options.chip),
                     StandardName(options.standard), audio);
}

// The caller's flag is never cleared, so a trouble stays told for the life of this object.
void BoardReports::Once(bool& told, const Message& message) {
  if (told) return;
  told = true;
  errors_.Report(message);
}

void BoardReports::WavCannotStart(const Message& why) {
  Once(wavTold_,
       Message::Of(TRANSLATABLE("Message", "emulated board: %1; no WAV file is rendered"), why));
}

// Shares its flag with WavCannotStart: whichever comes first is told, and the other then stays
// quiet.
void BoardReports::WavFailed(const Message& why) {
  Once(wavTold_, Message::Of(kBoardSays, why));
}

void BoardReports::QueueFull() {
  Once(queueTold_, Message::Of(TRANSLATABLE("Message",
                                            "emulated board: the sound card is not taking chip "
                                            "writes (queue full); the chip gets the full "
                                            "register state again once it does")));
}

// Goes past Once on purpose, since a device can be lost and come back repeatedly.
void BoardReports::AudioNotice(const Message& text) {
  errors_.Report(Message::Of(kBoardSays, text));
}

}  // namespace sidpanel
