// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// "LFO 1": a slow pulse generator on the 5 ms timer TLFO1. Each tick counts the step triggers'
// gate countdowns down, then advances the LFO, which gates the chosen voices and can step the
// sequencer at every pulse start.

#include <cstdint>

#include "panel/panel.h"
#include "panel/register_image.h"
#include "sequencer/step_sequencer.h"

namespace sidpanel {

// Thread: the panel's thread.
class LfoClock {
 public:
  LfoClock(Panel& panel, ChipImage& image, StepSequencer& sequencer);

  std::int32_t LfoCounter = 0;
  // -1 idle; 0 the next tick ends the pulse; n > 0 the pulse runs n more ticks before that. A new
  // window starts at 0, so its very first tick takes the pulse-end path.
  std::int32_t LfoPulse = 0;
  // Off while an outside clock (MIDI) steps the sequencer: the pulses still gate the voices.
  bool StepsSequencer() const { return stepsSequencer_; }
  void SetStepsSequencer(bool steps) { stepsSequencer_ = steps; }

  void LfoTick();
  void OnLfoSwitch();
  // How many of the next ticks only count (towards the pulse, its end and the step triggers'
  // gate ends) and so change nothing that can be seen or heard, if nothing else changes
  // meanwhile: no write, no control, no LED. The tick after them does something.
  int QuietTicksAhead() const;

 private:
  Panel& panel_;
  ChipImage& image_;
  StepSequencer& sequencer_;
  ControlId timer_, on_, rate_, width_, led_, seqForward_, seqBackward_;
  ControlId gateBox_[3];
  bool stepsSequencer_ = true;
};

}  // namespace sidpanel
