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
  enum class Flush : std::uint8_t {
    ChangedOnly,  // the registers that differ from SentImage
    All,          // all 32, whatever was sent before
  };

  explicit ChipImage(BoardBus& bus) : bus_(bus) {}

  Image RegisterImage{};
  Image SentImage{};

  void ClearImages();
  // Sends the registers `mode` names, in ascending address order.
  void FlushImage(Flush mode);

 private:
  BoardBus& bus_;
};

}  // namespace sidpanel
