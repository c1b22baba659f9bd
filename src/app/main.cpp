// sidpanel: a control panel for a MOS 6581 sound chip on a parallel-port board, or for the
// built-in emulated board that plays through the sound card.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/headless.h"
#include "app/system.h"
#include "chiplink/bus_trace.h"
#include "ports/direct_port.h"
#include "ports/ppdev_port.h"
#ifdef SIDPANEL_HAVE_EMULATION
#include "emulation/emulated_board.h"
#endif
#ifdef SIDPANEL_HAVE_WINDOW
#include "app/window/main_window.h"
#endif

namespace {

using namespace sidpanel;

// Printed as it stands by --help. The port, chip and clock values named here are checked one by
// one in ParseOptions, so a new value has to be added in both places.
constexpr const char* kUsage = R"(Usage: sidpanel [OPTIONS]

A control panel for a MOS 6581 (SID) sound chip on a parallel-port interface board.
Without a board, the built-in emulated board plays through the sound card.

Options:
  --port P          chip link: auto (default: ppdev if it finds a port, else emulated),
                    ppdev, direct (raw I/O, needs CAP_SYS_RAWIO), emulated, none
  --preset-dir DIR  directory of the preset files 1.6581..9.6581 and Default.SQF
                    (default: Presets/ beside the program)
  --headless        no window: read commands from --script FILE or standard input
  --script FILE     the headless script (default: standard input)
  --bus-trace FILE  write every port access and board wait to FILE
  --wav FILE        headless with the emulated board: render the chip's output to FILE
  --chip MODEL      emulated chip: 6581 (default) or 8580
  --clock STD       emulated chip clock: pal (default, 985248 Hz) or ntsc
  --help            show this help and exit
  --version         show the version and exit
)";

// The command line after parsing. An empty optional means the option was not given, which main
// tells apart from a value; port, chip and clock hold one of the accepted words, since
// ParseOptions refuses others.
struct Options {
  std::string port = "auto";
  std::optional<std::filesystem::path> presetDir;
  bool headless = false;
  std::optional<std::string> script, busTrace, wav;
  std::string chip = "6581";
  std::string clock = "pal";
};

// Returns 2, the status for a command line that cannot be carried out, so that callers can write
// `return BadOption(...)`. It also serves for files that cannot be opened, and in ParseOptions the
// 2 becomes the engaged optional that makes main stop.
int BadOption(const std::string& message) {
  std::cerr << "sidpanel: " << message << "\nTry 'sidpanel --help'.\n";
  return 2;
}

// Parses argv; returns an exit status when the program should stop now.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i], value;
    bool hasValue = false;
    // Splits at the first '=' only, so "--wav=a=b.wav" becomes the option "--wav" with the value
    // "a=b.wav". Arguments that don't begin with "--" are left whole.
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    // Fetches the value of the current option, either the part after '=' or the next argument. In
    // the second case it moves i on, so the loop does not read the value as an option; it returns
    // false when no argument is left.
    const auto take = [&](std::string& out) -> bool {
      if (hasValue) {
        out = value;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--version") {
      std::cout << "sidpanel " << SIDPANEL_VERSION << '\n';
      return 0;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--port" || arg == "--preset-dir" || arg == "--script" ||
               arg == "--bus-trace" || arg == "--wav" || arg == "--chip" || arg == "--clock") {
      // The empty check also refuses "--port=", where take succeeds with an empty text.
      if (!take(v) || v.empty()) return BadOption("option " + arg + " needs a value");
      if (arg == "--port") {
        if (v != "auto" && v != "ppdev" && v != "direct" && v != "emulated" && v != "none") {
          return BadOption("unknown port '" + v + "' (auto, ppdev, direct, emulated, none)");
        }
        o.port = v;
      } else if (arg == "--preset-dir") {
        o.presetDir = v;
      } else if (arg == "--script") {
        o.script = v;
      } else if (arg == "--bus-trace") {
        o.busTrace = v;
      } else if (arg == "--wav") {
        o.wav = v;
      } else if (arg == "--chip") {
        if (v != "6581" && v != "8580") return BadOption("unknown chip '" + v + "' (6581, 8580)");
        o.chip = v;
      } else {
        if (v != "pal" && v != "ntsc") return BadOption("unknown clock '" + v + "' (pal, ntsc)");
        o.clock = v;
      }
    } else {
      // Quotes args[i] rather than arg, so that the user sees the argument as typed, with any
      // "=value" that was split off.
      return BadOption("unknown option '" + args[i] + "'");
    }
  }
  // Checked after the loop, so that --headless may come before or after the options that need it.
  if (o.script && !o.headless) return BadOption("--script needs --headless");
  if (o.wav && !o.headless) return BadOption("--wav needs --headless");
  return std::nullopt;
}

// The directory of the running program, from the link Linux keeps in /proc: /opt/sid/sidpanel
// gives /opt/sid. If the link cannot be read, argv[0] is taken relative to the current directory.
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

// For the headless run, which has no window and so no event loop whose events could be waiting.
class NothingPending final : public EventPump {
 public:
  void RunPending() override {}
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const auto status = ParseOptions(argc, argv, o)) return *status;

  const std::filesystem::path presetDir = o.presetDir ? *o.presetDir : ProgramDir(argv[0]) / "Presets";
  StderrErrors errors;

  std::unique_ptr<PortIo> hardware;
  // From here on `port` is the link really chosen: "auto" is replaced by "ppdev" or "emulated"
  // below, and the later tests rely on never seeing "auto".
  std::string port = o.port;
  if (port == "auto" || port == "ppdev") {
    auto ppdev = std::make_unique<PpdevPort>(errors);
    if (ppdev->HasPorts()) {
      hardware = std::move(ppdev);
      port = "ppdev";
    } else if (port == "auto") {
      port = "emulated";
    } else {
      hardware = std::move(ppdev);  // the user asked for it: detection will find nothing
    }
  } else if (port == "direct") {
    hardware = std::make_unique<DirectPort>(errors);
  }
  // Has to wait until "auto" is resolved: the same command line is accepted where no ppdev port is
  // found and refused where one is.
  if (o.wav && port != "emulated") return BadOption("--wav needs the emulated board (--port emulated)");

  // Virtual time wherever no real hardware keeps time: scripts run fast and render the same.
  const bool virtualTime = o.headless && (port == "emulated" || port == "none");
  // Both clocks are made, but only the one baseClock refers to is used. They are declared before
  // the board, the tracers and the system, which keep using them, and so are destroyed after them.
  SteadyClock steady;
  VirtualClock virtualClock;
  Clock& baseClock = virtualTime ? static_cast<Clock&>(virtualClock) : steady;

  // `io` owns nothing. It points to the hardware, the null port or the board's port, and later
  // perhaps to the tracer around it; the owners are locals of main and live until it returns. It
  // is null for "emulated" until the board is set up below.
  PortIo* io = hardware.get();
  NullPortIo nullPort;
  if (port == "none") io = &nullPort;
#ifdef SIDPANEL_HAVE_EMULATION
  std::unique_ptr<EmulatedBoard> board;
  if (port == "emulated") {
    EmulationOptions eo;
    eo.chip = o.chip == "8580" ? EmulationOptions::Chip::Mos8580 : EmulationOptions::Chip::Mos6581;
    eo.standard = o.clock == "ntsc" ? EmulationOptions::Standard::Ntsc : EmulationOptions::Standard::Pal;
    // A headless run does not play through the sound card.
    eo.liveAudio = !o.headless;
    if (o.wav) eo.wavPath = *o.wav;
    // The board gets the base clock, not the tracing one made below, so its own use of the clock
    // does not show up in the trace.
    board = std::make_unique<EmulatedBoard>(baseClock, eo, errors);
    io = &board->Port();
  }
#else
  if (port == "emulated" && o.wav) return BadOption("this build has no emulated board to render --wav");
  if (port == "emulated") {
    std::cerr << "sidpanel: this build has no emulated board; using no chip link\n";
    io = &nullPort;
  }
#endif

  // Declared before the two tracers that write to it, so that the stream is destroyed after them.
  std::ofstream traceFile;
  std::unique_ptr<TracingPortIo> tracedIo;
  std::unique_ptr<TracingClock> tracedClock;
  Clock* clock = &baseClock;
  if (o.busTrace) {
    traceFile.open(*o.busTrace, std::ios::binary | std::ios::trunc);
    if (!traceFile) return BadOption("cannot write the bus trace file '" + *o.busTrace + "'");
    // The tracers wrap what was chosen above and share one stream, so port accesses and waits
    // stand in the file in the order they happened. The pointers are switched only after both are
    // built.
    tracedIo = std::make_unique<TracingPortIo>(*io, traceFile);
    tracedClock = std::make_unique<TracingClock>(baseClock, traceFile);
    io = tracedIo.get();
    clock = tracedClock.get();
  }

  // Goes to standard error, as standard output belongs to the headless driver's output.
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
  // Standard input unless --script names a file; scriptFile is declared outside the `if` because
  // the driver reads from it later.
  std::istream* script = &std::cin;
  if (o.script) {
    scriptFile.open(*o.script);
    if (!scriptFile) return BadOption("cannot read the script '" + *o.script + "'");
    script = &scriptFile;
  }

  NothingPending pump;
  int status = 0;
  {
    // The block ends the driver and the system before the board is finished below, while the port
    // and clock they refer to still exist.
    System system(*io, *clock, pump, errors, presetDir);
    // `ns` is a point on baseClock, not a length: at 1000, a target of 1500 moves on by 500, and a
    // target already reached does nothing. Virtual time is simply set forward; real time has to be
    // slept through.
    const auto advanceTo = [&](std::int64_t ns) {
      const std::int64_t now = baseClock.NowNs();
      if (ns <= now) return;
      if (virtualTime) {
        virtualClock.AdvanceNs(ns - now);
      } else {
        std::this_thread::sleep_for(std::chrono::nanoseconds(ns - now));
      }
    };
    HeadlessDriver driver(system, baseClock, advanceTo, std::cout, std::cerr);
    status = driver.Run(*script);
  }
#ifdef SIDPANEL_HAVE_EMULATION
  // A failed Finish turns success into 1 but does not hide a failure the script already returned:
  // status 2 stays 2.
  if (board && !board->Finish(baseClock.NowNs()) && status == 0) status = 1;
#endif
  return status;
}
