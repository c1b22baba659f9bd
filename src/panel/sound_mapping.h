// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The 47 sound controls and the register bits they stand for, in both directions: the edit
// handlers, ReadPanel (panel to image) and ShowImage (image to panel, then a full flush). One table
// of fields drives all three.

#include <cstdint>
#include <vector>

#include "base/event_pump.h"
#include "panel/panel.h"
#include "panel/register_image.h"

namespace sidpanel {

struct SoundField {
  enum class Type : std::uint8_t {
    Word,  // 16-bit value: low byte in reg, floor(value / 256) in reg + 1 (frequency, pulse width)
    Cutoff,  // 11 bits: value AND 7 in reg, floor(value / 8) in reg + 1
    Bit,     // one bit (mask) of reg
    Nibble,  // the high or low nibble of reg, stored as 15 - value when inverted
  };
  const char* name;
  Type type;
  std::uint8_t reg;
  std::uint8_t mask = 0;  // Bit
  bool high = false;      // Nibble: bits 4-7
  bool inverted = false;  // Nibble: envelope sliders, top of travel (0) is the nibble 15
};

// In the order ShowImage sets the controls.
const std::vector<SoundField>& SoundFields();

// Thread: the panel's thread.
class SoundMapping {
 public:
  SoundMapping(Panel& panel, ChipImage& image, EventPump& pump);

  // Set only while ShowImage writes the panel: the sound, preset and trigger handlers then return
  // at once, so the half-set panel is never written back into the image.
  bool PanelBusy() const { return panelBusy_; }

  void ReadPanel();
  void ShowImage();
  // Shows a sound that is not the panel's (a stream a player sends): the controls follow it as
  // they follow a loaded sound, but the image keeps the panel's own sound, nothing is flushed,
  // and ReadPanel reads that own sound until ShowImage puts it back on the controls.
  void ShowOther(const Image& sound);
  bool ShowingOther() const { return showingOther_; }

 private:
  void Edit(std::size_t field);
  void Store(const SoundField& f, int value, Image& image) const;
  int Show(const SoundField& f, const Image& image) const;

  Panel& panel_;
  ChipImage& image_;
  EventPump& pump_;
  std::vector<ControlId> ids_;
  bool panelBusy_ = false;
  bool showingOther_ = false;
};

}  // namespace sidpanel
