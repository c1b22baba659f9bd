// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/system.h"

#include <system_error>

#include "app/port_buttons.h"
#include "app/sequence_file.h"
#include "base/translatable.h"
#include "chiplink/chip_registers.h"
#include "chiplink/port_detection.h"
#include "soundfiles/sound_banks.h"
#include "soundfiles/sound_directory.h"
#include "soundfiles/sound_history.h"

namespace sidpanel {

System::System(PortIo& io, Clock& clock, EventPump& pump, ErrorSink& errors,
               std::filesystem::path presetDir)
    : io_(io),
      pump_(pump),
      errors_(errors),
      presetDir_(std::move(presetDir)),
      sequenceFile_(presetDir_ / "Default.SQF"),
      bus_(io, clock),
      image_(bus_),
      mapping_(panel_, image_, pump_),
      presets_(panel_, image_, mapping_, errors_, presetDir_),
      sequencer_(panel_, image_, mapping_),
      lfo_(panel_, image_, sequencer_),
      undo_(panel_) {
  panel_.Bind(panel_.Get("Main"), [this] { Startup(); });
  panel_.Bind(panel_.Get("kEnde"), [this] { Ende(); });
  panel_.Bind(panel_.Get("kInit"), [this] { Init(); });
}

System::~System() = default;

void System::Startup() {
  presets_.Ready = false;
  // A save cut short by a crash leaves its temporary file beside the sound: nobody else writes
  // here while we hold the directory, so every one of them is stale.
  std::vector<std::string> names = SlotFileNames();
  names.emplace_back(kNamesFile);
  for (const std::string& bank : ListBanks(presetDir_)) {
    if (bank != kFirstBank) RemoveStaleTemporaries(BankDirectory(presetDir_, bank), names);
  }
  names.emplace_back("Default.SQF");
  RemoveStaleTemporaries(presetDir_, names);
  panel_.SetCaption(panel_.Get("Main"),
                    TRANSLATABLE("Caption", "Ermittle Prarallelports auf diesem Rechner..."));
  YieldToPendingEvents(pump_);
  const DetectedPorts ports = DetectPorts(io_);
  ShowDetectedPorts(panel_, ports);
  // With no port found the bus keeps the base it had.
  if (const std::int32_t base = ChosenBase(ports); base != 0) bus_.UseBase(base);
  YieldToPendingEvents(pump_);
  bus_.ClearControlShadow();
  bus_.InitBoard();
  image_.ClearImages();
  presets_.CurrentPreset = 1;
  presets_.LoadPreset(1);
  mapping_.ShowImage();
  std::error_code missing;
  LoadSequence(sequencer_,
               factory_.empty() || std::filesystem::exists(sequenceFile_, missing)
                   ? sequenceFile_
                   : factory_ / sequenceFile_.filename(),
               errors_);
  sequencer_.GoToStep(0);
  presets_.Ready = true;
  started_ = true;
  TellOfUnsavedSounds();
}

void System::ReadMissingSoundsFrom(const std::filesystem::path& factory) {
  factory_ = factory;
  presets_.ReadMissingFrom(factory);
}

System::Saved System::SaveAll(std::string& problem) {
  // Start-up lets window events run before preset 1 is on the panel: saving then would write the
  // blank panel over the user's sound.
  if (!started_) {
    problem = "the panel has not started up yet";
    return Saved::kRefused;
  }
  mapping_.ReadPanel();
  // A user who never had the directory (or removed it) would otherwise lose both files.
  std::error_code ec;
  if (const std::error_code made = CreateSoundDirectory(presetDir_)) {
    // Say where and why once; the saves below then name their files.
    errors_.Report(Message::Of(TRANSLATABLE("Message", "cannot create the sound directory %1: %2"),
                               presetDir_.string(), SystemError(made)));
  }
  if (guard_ && std::filesystem::is_directory(presetDir_, ec)) {
    if (const auto refused = guard_()) {
      errors_.Report(*refused);
      problem = refused->Text();
      return Saved::kRefused;
    }
  }
  const bool presetSaved = presets_.SavePreset(presets_.CurrentPreset);
  const bool sequenceSaved = SaveSequence(sequencer_, sequenceFile_, errors_);
  if (!presetSaved || !sequenceSaved) {
    problem = "the sound could not be saved (see the program's messages)";
    return Saved::kFailed;
  }
  return Saved::kSaved;
}

std::string System::Save() {
  std::string problem;
  SaveAll(problem);
  return problem;
}

void System::Ende() {
  if (!started_) return;
  std::string problem;
  switch (SaveAll(problem)) {
    case Saved::kSaved:
      break;
    case Saved::kRefused:
      endeFailed_ = true;
      errors_.Report(Message::Of(
          TRANSLATABLE("Message", "Not ended: nothing was saved and nothing was lost.")));
      return;
    case Saved::kFailed:
      // Ending now would lose the sound: stay open and let the user make room and try again.
      endeFailed_ = true;
      errors_.Report(
          Message::Of(TRANSLATABLE("Message",
                                   "Not ended: the sound could not be saved (see above). "
                                   "Nothing was lost; fix the problem and press "
                                   "\"Ende\" again.")));
      return;
  }
  endeFailed_ = false;
  Silence();
  quitRequested_ = true;
  if (quit_) quit_();
}

void System::Silence() {
  // Before start-up has found the port there is nothing of ours on the chip, and no port we
  // know to be a board.
  if (!started_) return;
  image_.SetRegister(chip::kModeVolume, 0);
  // A player holding the chip is silenced too: the program must not leave it sounding.
  if (image_.Held()) {
    image_.WriteHeld(chip::kModeVolume, 0);
    return;
  }
  image_.FlushImage(ChipImage::Flush::ChangedOnly);
}

void System::Init() {
  bus_.InitBoard();
  image_.ClearImages();
  // A held note plays on over the cleared sound (with no note this writes nothing).
  image_.FlushImage(ChipImage::Flush::ChangedOnly);
}

}  // namespace sidpanel
