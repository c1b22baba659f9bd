#pragma once
// The 16-step sequencer: the pattern store, step selection, stepping within the bounds, the
// per-step voice triggers, copy and paste through the clipboard column, and the bounds boxes.

#include <array>
#include <cstdint>
#include <string_view>

#include "panel/panel.h"
#include "panel/register_image.h"
#include "panel/sound_mapping.h"
#include "sequencer/selection_unit.h"

namespace sidpanel {

inline constexpr int kSteps = 16;
inline constexpr int kClipboardColumn = 16;
inline constexpr int kRows = 64;
inline constexpr int kRowTrigger = 32;  // flag of voice v at 32 + 2v, its gate length at 33 + 2v
inline constexpr int kRowLowerBound = 38;
inline constexpr int kRowUpperBound = 39;

using Column = std::array<std::uint8_t, kRows>;
using Store = std::array<Column, kSteps + 1>;

// The bounds boxes' reading of a typed text: blanks ignored, a decimal number read from the start,
// the nearest whole number (halves to even), clamped to 0..15.
int ParseBoundText(std::string_view text);

// Thread: the panel's thread.
class StepSequencer {
 public:
  StepSequencer(Panel& panel, ChipImage& image, SoundMapping& mapping);

  Store PatternStore{};
  int SelectedStep = 0;
  int LoadedStep = 0;
  std::array<std::uint8_t, 3> GateCountdown{};

  void SelectStep(int target);
  void StepForward();
  void StepBackward();
  void FireStepTriggers();
  void ShowStepControls();
  void Copy();
  void Paste();

  SelectionUnit& Unit() { return unit_; }

 private:
  void OnBoundText(ControlId box, int row);
  void ReadStepControls(int step);

  Panel& panel_;
  ChipImage& image_;
  SoundMapping& mapping_;
  SelectionUnit unit_;
  // [voice][step]
  std::array<std::array<ControlId, kSteps>, 3> trigBox_{}, trigSlider_{};
  std::array<ControlId, kSteps> led_{};
  ControlId tMin_ = kNoControl, tMax_ = kNoControl;
};

}  // namespace sidpanel
