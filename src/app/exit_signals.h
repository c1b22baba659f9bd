#pragma once
// SIGTERM, SIGINT and SIGHUP as requests to end: instead of dying at once (and leaving a real chip
// droning), the program learns of them at a safe point, silences the chip and ends cleanly,
// saving nothing. The handler only records the signal and writes its number into a pipe, which
// the window watches with its event loop and the headless reader with poll.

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
};

// The exit status of a program ended by `signal` this way: 128 + its number, as a shell reports
// a program the signal killed, so that callers can still tell.
constexpr int ExitStatusForSignal(int signal) {
  return 128 + signal;
}

}  // namespace sidpanel
