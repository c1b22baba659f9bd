// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Readouts of the sequencer's steps for a musician: each step frame's tooltip names the step's
// three notes ("A4 · E3 · –"), and the status line names them when a step is selected.

#include <QObject>
#include <array>
#include <functional>
#include <string>

#include "app/system.h"
#include "midi/pitch.h"

namespace sidpanel {

class MainWindow;

// Thread: the GUI thread, which is the panel's. The window and the system must outlive it.
class StepReadouts final : public QObject {
 public:
  StepReadouts(MainWindow& window, System& system, std::function<Tuning()> tuning);
  ~StepReadouts() override;

  // The notes of step `step` as its pattern column holds them now.
  std::string Notes(int step) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MainWindow& window_;
  System& system_;
  std::function<Tuning()> tuning_;
  std::array<ControlId, kSteps> frames_{}, leds_{};
  int observer_ = 0;
};

}  // namespace sidpanel
