// SPDX-License-Identifier: GPL-2.0-or-later
#include "sequencer/lfo_clock.h"

#include <algorithm>

#include "chiplink/chip_registers.h"

namespace sidpanel {

namespace {
using chip::kGateBit;
using chip::kVoiceControl;
}  // namespace

LfoClock::LfoClock(Panel& panel, ChipImage& image, StepSequencer& sequencer)
    : panel_(panel),
      image_(image),
      sequencer_(sequencer),
      timer_(panel.Get("TLFO1")),
      on_(panel.Get("cLFO1on")),
      rate_(panel.Get("LFO1Rate")),
      width_(panel.Get("LFO1PW")),
      led_(panel.Get("LFO1S")),
      seqForward_(panel.Get("cLFO1_SEQ1")),
      seqBackward_(panel.Get("cLFO1_SEQ2")),
      gateBox_{panel.Get("cLFO1_Gate1"), panel.Get("cLFO1_Gate2"), panel.Get("cLFO1_Gate3")} {
  panel_.Bind(on_, [this] { OnLfoSwitch(); });
  // A tick never runs inside a step change: the sequencer's unit holds it until the change ends.
  panel_.Bind(timer_, [this] {
    sequencer_.Unit().SubmitTick([this] {
      // A tick held back while the box was switched off is gone with the timer.
      if (!panel_.Enabled(timer_)) return;
      LfoTick();
    });
  });
}

void LfoClock::OnLfoSwitch() {
  panel_.SetEnabled(timer_, false);
  if (panel_.Checked(on_)) panel_.SetEnabled(timer_, true);
}

int LfoClock::QuietTicksAhead() const {
  // Mirrors LfoTick: each branch that returns early without a change is a quiet tick.
  int quiet = 0;
  if (LfoPulse > 0) {
    quiet = LfoPulse;
  } else if (LfoPulse < 0) {
    quiet = std::max(0, panel_.Value(rate_) - LfoCounter - 1);
  }
  for (const std::uint8_t count : sequencer_.GateCountdown()) {
    // The tick that counts a gate down to zero ends the gate.
    if (count > 0) quiet = std::min(quiet, count - 1);
  }
  return quiet;
}

void LfoClock::LfoTick() {
  for (int v = 0; v < 3; ++v) {
    if (sequencer_.CountDownGate(v)) image_.SetGate(v, false);
  }

  if (LfoPulse > 0) {
    --LfoPulse;
    return;
  }
  if (LfoPulse < 0) {
    ++LfoCounter;
    if (LfoCounter < panel_.Value(rate_)) return;
    panel_.SetFillColor(led_, kGreen);
    LfoPulse = panel_.Value(width_);
    for (int v = 0; v < 3; ++v) {
      if (panel_.Checked(gateBox_[v])) image_.SetGate(v, true);
    }
    if (stepsSequencer_ && panel_.Checked(seqForward_)) sequencer_.StepForward();
    if (stepsSequencer_ && panel_.Checked(seqBackward_)) sequencer_.StepBackward();
    image_.FlushImage(ChipImage::Flush::ChangedOnly);
    return;
  }
  panel_.SetFillColor(led_, kBlack);
  LfoPulse = -1;
  LfoCounter = 0;
  for (int v = 0; v < 3; ++v) {
    if (panel_.Checked(gateBox_[v])) image_.SetGate(v, false);
  }
  image_.FlushImage(ChipImage::Flush::ChangedOnly);
}

}  // namespace sidpanel
