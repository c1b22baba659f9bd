#pragma once
// The working image of the chip's 32 registers and the image last sent. The flush is the only path
// from the image to the chip: it sends what differs (or everything), in ascending address order.

#include <array>
#include <cstdint>

#include "chiplink/board_bus.h"

namespace sidpanel {

using Image = std::array<std::uint8_t, 32>;

// Thread: the panel's thread; a flush never yields, so the image cannot change during one.
class ChipImage {
 public:
  static constexpr std::int16_t kFullFlush = -1;

  explicit ChipImage(BoardBus& bus) : bus_(bus) {}

  Image RegisterImage{};
  Image SentImage{};

  void ClearImages();
  // -1: write all 32 registers; any other mode: only those that differ from SentImage.
  void FlushImage(std::int16_t mode);

 private:
  BoardBus& bus_;
};

}  // namespace sidpanel
