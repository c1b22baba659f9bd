// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The working image of the chip's 32 registers and the image last sent. The flush is the only path
// from the image to the chip: it sends what differs (or everything), in ascending address order.

#include <array>
#include <cstdint>

#include "chiplink/board_bus.h"

namespace sidpanel {

using Image = std::array<std::uint8_t, 32>;

// What playing lays over the sound on its way to the chip. The image keeps the sound (what the
// panel shows, with the LFO's and the steps' gates), so the presets, the pattern and the undo
// never see a played note; every flush sends what the overlay makes of it.
class ImageOverlay {
 public:
  virtual ~ImageOverlay() = default;
  // `chip` comes in as a copy of `sound` and leaves as what the chip is to hold. A voice marked in
  // `restrike` has its gate closed and opened again within this flush (the envelope starts over),
  // when the chip's gate was open.
  virtual void Compose(const Image& sound, Image& chip, std::array<bool, 3>& restrike) = 0;
};

// Thread: the panel's thread; a flush never yields, so the image cannot change during one.
class ChipImage {
 public:
  enum class Flush : std::uint8_t {
    ChangedOnly,  // the registers that differ from SentImage
    All,          // all 32, whatever was sent before
  };

  explicit ChipImage(BoardBus& bus) : bus_(bus) {}
  BoardBus& Bus() { return bus_; }

  // The sound, and what the chip holds (the sound with the overlay on it).
  const Image& RegisterImage() const { return registerImage_; }
  const Image& SentImage() const { return sentImage_; }

  // Changes to the sound reach the chip at the next flush.
  void SetRegister(int reg, std::uint8_t value) {
    registerImage_[static_cast<std::size_t>(reg)] = value;
  }
  void SetSound(const Image& sound) { registerImage_ = sound; }
  // Opens or closes `voice`'s gate bit (0 to 2) and leaves the rest of its control register.
  void SetGate(int voice, bool open);

  // nullptr for none; the overlay must outlive its use or be taken away first.
  void SetOverlay(ImageOverlay* overlay) { overlay_ = overlay; }

  void ClearImages();
  // Sends the registers `mode` names, in ascending address order; nothing while the chip is held.
  void FlushImage(Flush mode);

  // While something from outside plays the chip (a stream of register writes from a player), the
  // panel's flushes send nothing: the image keeps the panel's sound for when the chip is given
  // back. The holder writes through WriteHeld, which SentImage records as a flush would.
  void Hold(bool held) { held_ = held; }
  bool Held() const { return held_; }
  void WriteHeld(std::uint8_t reg, std::uint8_t value);

 private:
  BoardBus& bus_;
  ImageOverlay* overlay_ = nullptr;
  Image registerImage_{};
  Image sentImage_{};
  bool held_ = false;
};

}  // namespace sidpanel
