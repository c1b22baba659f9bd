#include "panel/register_image.h"

namespace sidpanel {

void ChipImage::ClearImages() {
  RegisterImage.fill(0);
  SentImage.fill(0);
}

void ChipImage::FlushImage(Flush mode) {
  const bool full = mode == Flush::All;
  for (std::size_t i = 0; i < RegisterImage.size(); ++i) {
    if (!full && SentImage[i] == RegisterImage[i]) continue;
    bus_.WriteChipRegister(static_cast<std::uint8_t>(i), RegisterImage[i]);
    // Recorded only once written: SentImage is our only record of what the chip holds.
    SentImage[i] = RegisterImage[i];
  }
}

}  // namespace sidpanel
