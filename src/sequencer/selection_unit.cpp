// SPDX-License-Identifier: GPL-2.0-or-later
#include "sequencer/selection_unit.h"

#include <algorithm>

namespace sidpanel {

void SelectionUnit::Submit(Kind kind, std::function<void()> action) {
  if (!MustHold(kind) && held_.empty()) {
    action();
    return;
  }
  if (kind == Kind::Tick && std::any_of(held_.begin(), held_.end(),
                                        [](const auto& h) { return h.first == Kind::Tick; })) {
    return;
  }
  held_.emplace_back(kind, std::move(action));
  Drain();
}

void SelectionUnit::SubmitTick(std::function<void()> tick) {
  // The usual case, 200 times a second: nothing to wait for, so nothing is wrapped or kept.
  if (!MustHold(Kind::Tick) && held_.empty()) {
    BeginTick();
    tick();
    EndTick();
    return;
  }
  Submit(Kind::Tick, [this, tick = std::move(tick)] {
    BeginTick();
    tick();
    EndTick();
  });
}

void SelectionUnit::EndSelection() {
  --depth_;
  Drain();
}

void SelectionUnit::EndTick() {
  tickRunning_ = false;
  Drain();
}

void SelectionUnit::Drain() {
  // One drain loop at a time: actions run from it may start selections whose own end would drain
  // again; what they hold is appended and picked up here, in order.
  if (draining_) return;
  draining_ = true;
  while (!held_.empty() && !MustHold(held_.front().first)) {
    auto action = std::move(held_.front().second);
    held_.pop_front();
    action();
  }
  draining_ = false;
}

}  // namespace sidpanel
