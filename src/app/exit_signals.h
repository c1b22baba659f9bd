// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// SIGTERM, SIGINT, SIGHUP and every other catchable signal that would end the program (SIGQUIT,
// SIGUSR1, SIGALRM, SIGPIPE, ...) as requests to end: instead of dying at once (and leaving a real
// chip droning and temporary files behind), the program learns of them at a safe point, silences
// the chip and ends cleanly, saving nothing. The handler only records the signal and writes its
// number into a pipe, which the window watches with its event loop and the headless reader with
// poll.
//
// A library may also end the process with exit() from inside its own code (the window's toolkit
// does when the X server goes away). Last words, kept while their owner lives, run then: the chip
// is silenced and the output files put in place all the same.

#include <cstddef>
#include <functional>

namespace sidpanel {

class ExitSignals {
 public:
  // Installs the handlers (once per process; later calls do nothing). Returns false when the
  // pipe or a handler could not be set up; the signals then keep their default action.
  static bool Install();
  // The first of the three signals received, or 0. Async-signal-safe.
  static int Pending();
  // Readable once a signal has arrived (it stays readable); -1 before Install.
  static int Fd();

  // Runs `word` if the process calls exit() while this object lives; the newest first. Thread: the
  // main thread only.
  class LastWord {
   public:
    explicit LastWord(std::function<void()> word);
    ~LastWord();
    LastWord(const LastWord&) = delete;
    LastWord& operator=(const LastWord&) = delete;

   private:
    std::size_t index_;
  };
};

// The exit status of a program ended by `signal` this way: 128 + its number, as a shell reports
// a program the signal killed, so that callers can still tell.
constexpr int ExitStatusForSignal(int signal) {
  return 128 + signal;
}

}  // namespace sidpanel
