// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/preset_slots.h"

#include <string>

namespace sidpanel {

PresetSlots::PresetSlots(Panel& panel, ChipImage& image, SoundMapping& mapping, ErrorSink& errors,
                         std::filesystem::path presetDir)
    : panel_(panel), image_(image), mapping_(mapping), errors_(errors), dir_(std::move(presetDir)) {
  names_ = ReadSlotNames(dir_, errors_);
  for (int n = 1; n <= 9; ++n) {
    buttons_[n - 1] = panel_.Get("PS" + std::to_string(n));
    panel_.Bind(buttons_[n - 1], [this, n] { OnPresetClick(n); });
  }
}

void PresetSlots::UseBank(const std::string& name, std::filesystem::path dir) {
  bank_ = name;
  dir_ = std::move(dir);
  names_ = ReadSlotNames(dir_, errors_);
}

bool PresetSlots::SetName(int n, const std::string& name) {
  if (n < 1 || n > 9) return false;
  if (const auto bad = CheckSlotName(name)) {
    errors_.Report(Message::Of(TRANSLATABLE("Message", "Preset %1 keeps its name: %2"), n, *bad));
    return false;
  }
  SlotNames names = names_;
  names[n - 1] = name;
  if (!SaveSlotNames(dir_, names, errors_)) return false;
  names_ = names;
  Changed();
  return true;
}

void PresetSlots::Changed() {
  for (const auto& changed : changed_) changed();
}

std::filesystem::path PresetSlots::SlotFile(int n) const {
  return dir_ / (std::to_string(n) + ".6581");
}

bool PresetSlots::SavePreset(int n) {
  return SaveNumberFile(SlotFile(n), image_.RegisterImage(), errors_);
}

void PresetSlots::LoadPreset(int n) {
  std::filesystem::path file = SlotFile(n);
  std::error_code ec;
  if (!fallback_.empty() && bank_ == kFirstBank && !std::filesystem::exists(file, ec))
    file = fallback_ / file.filename();
  // What a bad file leaves is what was read so far over the image as it was.
  Image sound = image_.RegisterImage();
  LoadNumberFile(file, sound, errors_);
  image_.SetSound(sound);
}

void PresetSlots::OnPresetClick(int n) {
  // n equals CurrentPreset only when we re-select the current button ourselves, below.
  if (mapping_.PanelBusy() || n == CurrentPreset) return;
  if (!Ready) {
    panel_.SetValue(buttons_[CurrentPreset - 1], 1);
    return;
  }
  mapping_.ReadPanel();
  if (!SavePreset(CurrentPreset)) {
    // Loading the new slot now would throw away the sound that could not be saved: stay.
    errors_.Report(
        Message::Of(TRANSLATABLE("Message",
                                 "Preset %1 was not loaded, so that the sound of preset %2 "
                                 "is not lost."),
                    n, CurrentPreset));
    panel_.SetValue(buttons_[CurrentPreset - 1], 1);
    return;
  }
  CurrentPreset = n;
  LoadPreset(n);
  mapping_.ShowImage();
  Changed();
}

}  // namespace sidpanel
