// SPDX-License-Identifier: GPL-2.0-or-later
#include "panel/register_image.h"

#include "chiplink/chip_registers.h"

namespace sidpanel {

void ChipImage::ClearImages() {
  RegisterImage.fill(0);
  SentImage.fill(0);
}

void ChipImage::WriteHeld(std::uint8_t reg, std::uint8_t value) {
  bus_.WriteChipRegister(reg, value);
  if (reg < SentImage.size()) SentImage[reg] = value;
}

void ChipImage::FlushImage(Flush mode) {
  if (held_) return;
  const bool full = mode == Flush::All;
  Image chip = RegisterImage;
  std::array<bool, 3> restrike{};
  if (overlay_ != nullptr) overlay_->Compose(RegisterImage, chip, restrike);
  for (std::size_t i = 0; i < chip.size(); ++i) {
    bool again = false;
    for (int v = 0; v < chip::kVoices; ++v) {
      if (static_cast<int>(i) == chip::kVoiceControl[static_cast<std::size_t>(v)]) {
        again = restrike[static_cast<std::size_t>(v)] && (SentImage[i] & chip::kGateBit) &&
                (chip[i] & chip::kGateBit);
      }
    }
    if (!full && !again && SentImage[i] == chip[i]) continue;
    const auto reg = static_cast<std::uint8_t>(i);
    // The frequency went out before (lower addresses first): the new envelope starts on it.
    if (again) bus_.WriteChipRegister(reg, static_cast<std::uint8_t>(chip[i] & ~chip::kGateBit));
    bus_.WriteChipRegister(reg, chip[i]);
    // Recorded only once written: SentImage is our only record of what the chip holds.
    SentImage[i] = chip[i];
  }
}

}  // namespace sidpanel
