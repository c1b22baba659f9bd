// SPDX-License-Identifier: GPL-2.0-or-later
// The system's side of the library of banks: switching, naming, saving into any slot, and making,
// renaming and deleting banks.

#include <algorithm>

#include "app/system.h"
#include "soundfiles/sound_banks.h"

namespace sidpanel {

std::vector<std::string> System::Banks() const {
  return ListBanks(presetDir_);
}

SlotNames System::NamesOf(const std::string& bank) const {
  if (bank == presets_.Bank()) return presets_.Names();
  struct Quiet final : ErrorSink {
    using ErrorSink::Report;
    void Report(const std::string&) override {}
  } quiet;
  return ReadSlotNames(BankDirectory(presetDir_, bank), quiet);
}

bool System::SwitchBank(const std::string& name, int slot) {
  if (!started_ || mapping_.PanelBusy() || slot < 1 || slot > 9) return false;
  if (!BankExists(presetDir_, name)) {
    errors_.Report(Message::Of(TRANSLATABLE("Message", "there is no bank \"%1\""), name));
    return false;
  }
  mapping_.ReadPanel();
  if (!presets_.SavePreset(presets_.CurrentPreset)) {
    errors_.Report(Message::Of(TRANSLATABLE("Message",
                                            "The bank \"%1\" was not loaded, so that the sound "
                                            "of preset %2 is not lost."),
                               name, presets_.CurrentPreset));
    return false;
  }
  presets_.UseBank(name, BankDirectory(presetDir_, name));
  presets_.CurrentPreset = slot;
  // The button follows; its handler sees its own slot and does nothing more.
  panel_.SetValue(panel_.Get("PS" + std::to_string(slot)), 1);
  presets_.LoadPreset(slot);
  mapping_.ShowImage();
  // The edits before were made to another sound.
  undo_.Clear();
  presets_.Changed();
  return true;
}

bool System::NameSlot(int n, const std::string& name) {
  if (n < 1 || n > 9) {
    errors_.Report(Message::Of(TRANSLATABLE("Message", "there is no slot %1 (1 to 9)"), n));
    return false;
  }
  return presets_.SetName(n, name);
}

bool System::SaveSoundAs(const std::string& bank, int slot,
                         const std::optional<std::string>& name) {
  if (!started_ || mapping_.PanelBusy()) return false;
  if (slot < 1 || slot > 9) {
    errors_.Report(Message::Of(TRANSLATABLE("Message", "there is no slot %1 (1 to 9)"), slot));
    return false;
  }
  if (!BankExists(presetDir_, bank)) {
    errors_.Report(Message::Of(TRANSLATABLE("Message", "there is no bank \"%1\""), bank));
    return false;
  }
  if (name) {
    if (const auto bad = CheckSlotName(*name)) {
      errors_.Report(Message::Of(TRANSLATABLE("Message", "The sound was not saved: %1"), *bad));
      return false;
    }
  }
  mapping_.ReadPanel();
  const auto dir = BankDirectory(presetDir_, bank);
  if (!SaveNumberFile(dir / SlotFileNames()[static_cast<std::size_t>(slot - 1)],
                      image_.RegisterImage(), errors_)) {
    return false;
  }
  if (!name) return true;
  if (bank == presets_.Bank()) return presets_.SetName(slot, *name);
  SlotNames names = ReadSlotNames(dir, errors_);
  names[static_cast<std::size_t>(slot - 1)] = *name;
  return SaveSlotNames(dir, names, errors_);
}

bool System::CreateBank(const std::string& name) {
  if (const auto failed = sidpanel::CreateBank(presetDir_, name)) {
    errors_.Report(Message::Of(TRANSLATABLE("Message", "No bank made: %1"), *failed));
    return false;
  }
  return true;
}

bool System::RenameBank(const std::string& from, const std::string& to) {
  if (const auto failed = sidpanel::RenameBank(presetDir_, from, to)) {
    errors_.Report(Message::Of(TRANSLATABLE("Message", "The bank keeps its name: %1"), *failed));
    return false;
  }
  if (from == presets_.Bank()) {
    presets_.UseBank(to, BankDirectory(presetDir_, to));
    presets_.Changed();
  }
  return true;
}

bool System::DeleteBank(const std::string& name) {
  if (name == presets_.Bank() && !SwitchBank(std::string(kFirstBank))) return false;
  if (const auto failed = sidpanel::DeleteBank(presetDir_, name)) {
    errors_.Report(Message::Of(TRANSLATABLE("Message", "The bank stays: %1"), *failed));
    return false;
  }
  return true;
}

namespace {
// Sends `sound` to the chip through the flush, keeping the panel's sound in the image.
void SendOverlay(ChipImage& image, const Image& sound) {
  const Image panel = image.RegisterImage();
  image.SetSound(sound);
  image.FlushImage(ChipImage::Flush::ChangedOnly);
  image.SetSound(panel);
}
}  // namespace

bool System::AuditionStart(const std::string& bank, int slot) {
  if (!started_ || slot < 1 || slot > 9 || !BankExists(presetDir_, bank)) return false;
  Image sound{};
  const auto file = BankDirectory(presetDir_, bank) / SlotFileNames()[std::size_t(slot - 1)];
  if (!LoadNumberFile(file, sound, errors_)) return false;
  // A stored sound has its gates closed: open those of the voices with a waveform, so the note
  // sounds as the sound's own envelopes shape it. A gate still open from the last audition is
  // closed first, so the envelope starts again from its attack.
  if (auditioning_) AuditionRelease();
  for (int v = 0; v < 3; ++v) {
    std::uint8_t& control = sound[static_cast<std::size_t>(7 * v + 4)];
    control = (control & 0xF0) != 0 ? control | 0x01 : control & 0xFE;
  }
  auditioned_ = sound;
  auditioning_ = true;
  SendOverlay(image_, sound);
  return true;
}

void System::AuditionRelease() {
  if (!auditioning_) return;
  Image released = auditioned_;
  for (int v = 0; v < 3; ++v) released[static_cast<std::size_t>(7 * v + 4)] &= 0xFE;
  SendOverlay(image_, released);
}

void System::AuditionEnd() {
  if (!auditioning_) return;
  auditioning_ = false;
  image_.FlushImage(ChipImage::Flush::ChangedOnly);
}

}  // namespace sidpanel
