// SPDX-License-Identifier: GPL-2.0-or-later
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
  SoundMapping& Mapping() { return mapping_; }

  // The pattern store (the 16 steps and the clipboard column), the step selected and the one on
  // the panel, and each voice's gate countdown: every layer reads them, and changes them only
  // through the commands below.
  const Store& PatternStore() const { return patternStore_; }
  int SelectedStep() const { return selectedStep_; }
  int LoadedStep() const { return loadedStep_; }
  const std::array<std::uint8_t, 3>& GateCountdown() const { return gateCountdown_; }

  // The 16 steps as a sequence file holds them (step by step, row by row); the step controls
  // show them. The clipboard column stays.
  using StepValues = std::array<std::uint8_t, kSteps * kRows>;
  void LoadSteps(const StepValues& values);
  StepValues Steps() const;
  // One value of the store, or one whole column, as an edit of the step controls makes it.
  void SetPatternValue(int column, int row, std::uint8_t value);
  void SetColumn(int column, const Column& values);
  // Makes `step` the selected step and loads it, as its step button does.
  void GoToStep(int step);
  // One tick of voice v's gate countdown: true when it ran out with this tick.
  bool CountDownGate(int voice);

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
  Store patternStore_{};
  int selectedStep_ = 0;
  int loadedStep_ = 0;
  std::array<std::uint8_t, 3> gateCountdown_{};
};

}  // namespace sidpanel
