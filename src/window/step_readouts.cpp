// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/step_readouts.h"

#include <QEvent>
#include <QWidget>

#include "panel/control_table.h"
#include "window/main_window.h"

namespace sidpanel {

StepReadouts::StepReadouts(MainWindow& window, System& system, std::function<Tuning()> tuning)
    : QObject(&window), window_(window), system_(system), tuning_(std::move(tuning)) {
  Panel& panel = system_.panel();
  for (int s = 0; s < kSteps; ++s) {
    frames_[s] = panel.Get("F00(" + std::to_string(s) + ")");
    leds_[s] = panel.Get("SQQ_Led(" + std::to_string(s) + ")");
    // The tooltip is made when it is asked for: the pattern changes in many ways (selections,
    // paste, a version loaded back), and it must show the store as it is.
    window_.ControlWidget(frames_[s])->installEventFilter(this);
  }
  observer_ = panel.AddObserver([this](ControlId id, Prop prop) {
    if (prop != Prop::FillColor || !system_.StartedUp()) return;
    for (int s = 0; s < kSteps; ++s) {
      if (id != leds_[s] || system_.panel().FillColor(id) != kGreen) continue;
      window_.ShowNotice("Schritt " + std::to_string(s) + ": " + Notes(s), 3000);
      return;
    }
  });
}

StepReadouts::~StepReadouts() {
  system_.panel().RemoveObserver(observer_);
}

std::string StepReadouts::Notes(int step) const {
  const Column& column = system_.sequencer().PatternStore()[static_cast<std::size_t>(step)];
  return VoiceNotesText(std::span<const std::uint8_t>(column.data(), chip::kRegisterCount),
                        tuning_());
}

bool StepReadouts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    for (int s = 0; s < kSteps; ++s) {
      QWidget* frame = window_.ControlWidget(frames_[s]);
      if (watched == frame) frame->setToolTip(QString::fromStdString(Notes(s)));
    }
  }
  return false;
}

}  // namespace sidpanel
