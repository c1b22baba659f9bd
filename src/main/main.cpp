// sidpanel: a control panel for a MOS 6581 sound chip on a parallel-port board, or for the
// built-in emulated board that plays through the sound card.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "chip_link.h"
#include "chiplink/bus_trace.h"
#include "command_line.h"
#include "headless/headless_run.h"
#ifdef SIDPANEL_HAVE_WINDOW
#include "window/main_window.h"
#endif

namespace {

using namespace sidpanel;

std::filesystem::path ProgramDir(const char* argv0) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  return exe.parent_path();
}

class StderrErrors final : public ErrorSink {
 public:
  void Report(const std::string& message) override { std::cerr << "sidpanel: " << message << '\n'; }
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const auto status = ParseCommandLine(argc, argv, o, std::cout, std::cerr)) return *status;

  const std::filesystem::path presetDir =
      o.presetDir ? *o.presetDir : ProgramDir(argv[0]) / "Presets";
  StderrErrors errors;
  ChipLink link(o, errors);

  // Virtual time wherever no real hardware keeps time, unless asked for real time: scripts run
  // fast and render the same.
  const bool virtualTime = o.headless && !o.realtime && link.WithoutHardware();
  SteadyClock steady;
  VirtualClock virtualClock;
  Clock& baseClock = virtualTime ? static_cast<Clock&>(virtualClock) : steady;

  // The window plays the emulated board live; so does a real-time headless run without a WAV file.
  const bool liveAudio = !o.headless || (o.realtime && !o.wav);
  if (const auto mistake = link.Build(baseClock, o, liveAudio))
    return BadOption(std::cerr, *mistake);

  PortIo* io = &link.Io();
  std::ofstream traceFile;
  std::unique_ptr<TracingPortIo> tracedIo;
  std::unique_ptr<TracingClock> tracedClock;
  Clock* clock = &baseClock;
  if (o.busTrace) {
    traceFile.open(*o.busTrace, std::ios::binary | std::ios::trunc);
    if (!traceFile)
      return BadOption(std::cerr, "cannot write the bus trace file '" + *o.busTrace + "'");
    tracedIo = std::make_unique<TracingPortIo>(*io, traceFile);
    tracedClock = std::make_unique<TracingClock>(baseClock, traceFile);
    io = tracedIo.get();
    clock = tracedClock.get();
  }

  std::cerr << "sidpanel: chip link: " << io->Describe() << '\n';

  if (!o.headless) {
#ifdef SIDPANEL_HAVE_WINDOW
    return RunWindow(argc, argv, *io, *clock, presetDir, io->Describe());
#else
    std::cerr << "sidpanel: this build has no window; use --headless\n";
    return 2;
#endif
  }

  std::ifstream scriptFile;
  std::istream* script = &std::cin;
  if (o.script) {
    scriptFile.open(*o.script);
    if (!scriptFile) return BadOption(std::cerr, "cannot read the script '" + *o.script + "'");
    script = &scriptFile;
  }

  const HeadlessRun run{*io,    *clock,   baseClock, virtualTime ? &virtualClock : nullptr,
                        errors, presetDir};
  int status = RunHeadless(run, *script, std::cout, std::cerr);
  if (!link.Finish(baseClock.NowNs()) && status == 0) status = 1;
  return status;
}
