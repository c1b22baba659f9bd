// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The headless driver: the same system as the window, driven by a line-based script. It parses
// lines and prints answers; every behaviour comes from the core.

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "app/script_reader.h"
#include "app/system.h"
#include "midi/computer_keyboard.h"
#include "midi/midi_input.h"

namespace sidpanel {

// Thread: the panel's thread.
class HeadlessDriver {
 public:
  // advanceTo(ns) moves time forward to the clock time ns: at once for a virtual clock, by
  // sleeping for a real one. Timer ticks are delivered by the driver between such moves.
  HeadlessDriver(System& system, Clock& clock, std::function<void(std::int64_t)> advanceTo,
                 std::ostream& out, std::ostream& err);
  ~HeadlessDriver();

  // Runs start-up, then the script to its end or to "ende". Returns the exit status: 0; 1 when
  // "Ende" could not save; 2 for a line that cannot be carried out or a script that cannot be
  // read to its end; 128 + N when signal N asked the program to end. Nothing is saved but by
  // "Ende"; every end but "Ende" (which does it itself) and a failed "Ende" silences the chip.
  int Run(ScriptReader& script);
  int Run(std::istream& script);

  // Asked between lines and between timer ticks: a signal number ends the run (see Run).
  void StopWhen(std::function<int()> pendingSignal) { stopSignal_ = std::move(pendingSignal); }
  // MIDI and the computer keyboard, for the script's "midi", "keydown" and "keyup" and for a port.
  MidiInput& Midi() { return midi_; }

  // In real time, a wake-up costs more than an LFO tick that only counts (towards the pulse, its
  // end or a step trigger's gate end: LfoClock::QuietTicksAhead). Given these, the driver does not
  // wake for such ticks: `sleepUntil(ns)` sleeps until clock time ns or until something arrives
  // (MIDI, news), whichever is first, handling nothing, and says whether ns was reached;
  // `takeArrived()` handles what arrived. The ticks slept through are still delivered one by one,
  // in order, each with its own due time, right before the next tick that does something or before
  // what arrived is handled, whichever comes first; so every tick has the same effect as if the
  // driver had woken for it. Without them (virtual time) every tick is advanced to by advanceTo.
  void SleepThroughQuietTicks(std::function<bool(std::int64_t)> sleepUntil,
                              std::function<void()> takeArrived) {
    sleepUntil_ = std::move(sleepUntil);
    takeArrived_ = std::move(takeArrived);
  }

 private:
  class StreamErrors final : public ErrorSink {
   public:
    explicit StreamErrors(std::ostream& err) : err_(err) {}
    using ErrorSink::Report;
    void Report(const std::string& message) override { err_ << "sidpanel: " << message << '\n'; }

   private:
    std::ostream& err_;
  };
  // One line of the script: the command's name, the words after it, and the whole line (for
  // commands whose text is the rest of it).
  struct Command {
    const std::string& line;
    std::string name;
    std::vector<std::string> args;
    // Empty when there are `n` words after the name, else "usage: " and `usage`.
    std::string Need(std::size_t n, const char* usage) const;
  };
  // Each command: empty when it was carried out, else the reason.
  using Handler = std::string (HeadlessDriver::*)(const Command&);
  struct CommandEntry {
    const char* name;
    Handler run;
  };
  static const CommandEntry kCommands[];

  std::string Set(const Command& c);
  std::string Click(const Command& c);
  std::string DblClick(const Command& c);
  std::string Type(const Command& c);
  std::string Key(const Command& c);
  std::string WaitOrTick(const Command& c);
  std::string GetCommand(const Command& c);
  std::string Images(const Command& c);
  std::string Store(const Command& c);
  std::string State(const Command& c);
  std::string UndoRedo(const Command& c);
  std::string History(const Command& c);
  std::string Restore(const Command& c);
  std::string Bank(const Command& c);
  std::string Name(const Command& c);
  std::string Ende(const Command& c);
  std::string MidiBytes(const Command& c);
  std::string MidiMode(const Command& c);
  std::string Glide(const Command& c);
  std::string Arp(const Command& c);
  std::string Played(const Command& c);
  std::string Asid(const Command& c);
  std::string PianoKey(const Command& c);
  // The control `name` when it exists and is enabled; else the reason.
  std::string EnabledControl(const std::string& name, ControlId& id) const;

  // Empty when the line was carried out, else the reason.
  std::string Execute(const std::string& line);
  std::string Get(const std::string& what);
  void Wait(std::int64_t ns);
  // The LFO's tick due next, stamped with its due time.
  void DeliverLfoTick();
  // Sleeps through the quiet LFO ticks ahead (see SleepThroughQuietTicks) up to `target` at the
  // latest and delivers those due when it wakes; false when the next tick must be woken for.
  bool SleepThroughQuiet(std::int64_t target);
  // The note player's 5 ms timer (glide, arpeggiator): -1 while it wants none.
  std::int64_t nextPlayTickNs_ = -1;
  void RebaseTimer();
  int Stop(int signal);

  System& system_;
  Panel& panel_;
  Clock& clock_;
  std::function<void(std::int64_t)> advanceTo_;
  std::function<bool(std::int64_t)> sleepUntil_;
  std::function<void()> takeArrived_;
  std::ostream& out_;
  std::ostream& err_;
  ControlId timer_;
  std::int64_t nextTickNs_ = 0;
  int observer_ = 0;
  bool ended_ = false;
  std::function<int()> stopSignal_;
  StreamErrors errors_;
  MidiInput midi_;
  ComputerKeyboard keys_;
};

}  // namespace sidpanel
