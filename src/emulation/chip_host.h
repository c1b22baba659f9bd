// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the chip engine needs around it when there is no computer: an event context whose cycle
// counter we own, and an environment with no interrupts, no bus and nothing to report.

#include <sidplay/builders/resid.h>
#include <sidplay/sidbuilder.h>

namespace sidpanel {

// Counts cycles since the engine's last reset, because reset() restarts the engine's own access
// clock. Thread: the one thread that drives its engine.
class CycleContext final : public EventContext {
 public:
  void cancel(Event*) override {}
  void schedule(Event*, event_clock_t, event_phase_t) override {}
  event_clock_t getTime(event_phase_t) const override { return now; }
  event_clock_t getTime(event_clock_t clock, event_phase_t) const override { return now - clock; }
  event_phase_t phase() const override { return EVENT_CLOCK_PHI1; }

  event_clock_t now = 0;
};

class QuietEnvironment final : public c64env {
 public:
  explicit QuietEnvironment(EventContext* context) : c64env(context) {}
  void interruptIRQ(bool) override {}
  void interruptNMI() override {}
  void interruptRST() override {}
  void signalAEC(bool) override {}
  uint8_t readMemRamByte(uint_least16_t) override { return 0; }
  void sid2crc(uint8_t) override {}
  void lightpen() override {}
};

}  // namespace sidpanel
