// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The time a chip write carries. By default the time of the port access; but a write made while a
// timer tick is handled belongs to the tick's place on the timer's grid, and one made for a user's
// action to the moment of the action, however late the handler gets round to it. Whoever handles
// the tick or the action opens a WriteStamp for that span; the latch decoder asks For().

#include <cstdint>

#include "base/clock.h"

namespace sidpanel {

// Thread: a stamp belongs to the thread that opens it and covers that thread's writes only.
// Stamps nest: the innermost one counts (a tick handled inside an action's yield has its own).
class WriteStamp {
 public:
  // Writes made from now until this is destroyed carry the time of steady moment `steadyNs`
  // (SteadyNowNs), told in the writing clock's own time.
  explicit WriteStamp(std::int64_t steadyNs);
  // Writes carry clock time `clockNs` exactly (for those who know the writing clock's time).
  struct ClockTime {
    std::int64_t ns;
  };
  explicit WriteStamp(ClockTime clockTime);
  ~WriteStamp();
  WriteStamp(const WriteStamp&) = delete;
  WriteStamp& operator=(const WriteStamp&) = delete;

  // The time for a write made now on `clock`: the innermost stamp's moment (as far before or
  // after `clock`'s now as it lies before or after steady now), else the clock's now.
  static std::int64_t For(const Clock& clock);

 private:
  const WriteStamp* outer_;
  bool steady_;
  std::int64_t ns_;
};

}  // namespace sidpanel
