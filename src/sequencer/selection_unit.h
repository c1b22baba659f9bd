// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A step selection is one unit. Its ShowImage yields to pending window events; a selection,
// stepping, copy, paste or LFO tick that arrives there would break the selection running, so it
// is held and run, in the order of arrival, once the running selection has finished.

#include <deque>
#include <functional>

namespace sidpanel {

// Thread: the panel's thread.
class SelectionUnit {
 public:
  enum class Kind { Tick, Other };

  // Runs `action` now, or holds it while a selection (or, for a tick, another tick) is running.
  // Due ticks do not pile up: at most one tick is held.
  void Submit(Kind kind, std::function<void()> action);
  // Submits an LFO tick: while it runs, a tick released inside it waits for it to finish.
  void SubmitTick(std::function<void()> tick);

  // Bracket a selection. End runs what was held once the outermost selection is over.
  void BeginSelection() { ++depth_; }
  void EndSelection();

  // Bracket the sequencer's own writes of the step controls from the pattern store: the controls'
  // handlers then write nothing back into the store.
  void BeginControlWrites() { ++controlWrites_; }
  void EndControlWrites() { --controlWrites_; }
  bool WritingControls() const { return controlWrites_ > 0; }

  bool InSelection() const { return depth_ > 0; }
  std::size_t HeldCount() const { return held_.size(); }

 private:
  void BeginTick() { tickRunning_ = true; }
  void EndTick();
  bool MustHold(Kind kind) const { return depth_ > 0 || (kind == Kind::Tick && tickRunning_); }
  void Drain();

  int depth_ = 0;
  int controlWrites_ = 0;
  bool tickRunning_ = false;
  bool draining_ = false;
  std::deque<std::pair<Kind, std::function<void()>>> held_;
};

}  // namespace sidpanel
