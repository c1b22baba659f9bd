// sidpanel: a control panel for a MOS 6581 sound chip on a parallel-port board, or for the
// built-in emulated board that plays through the sound card.

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "chip_link.h"
#include "chiplink/bus_trace.h"
#include "command_line.h"
#include "diagnose/diagnose.h"
#include "headless/headless_run.h"
#include "link_watch.h"
#include "midi/port/rtmidi_port.h"
#include "soundfiles/sound_directory.h"
#ifdef SIDPANEL_HAVE_WINDOW
#include "window/main_window.h"
#endif

namespace {

using namespace sidpanel;

std::filesystem::path ProgramPath(const char* argv0) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  return exe;
}

class StderrErrors final : public ErrorSink {
 public:
  void Report(const std::string& message) override { std::cerr << "sidpanel: " << message << '\n'; }
};

// Keeps what start-up found for the window, which shows it once it is up.
class StderrAndKeep final : public ErrorSink {
 public:
  void Report(const std::string& message) override {
    std::cerr << "sidpanel: " << message << '\n';
    kept.push_back(message);
  }
  std::vector<std::string> kept;
};

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// $HOME, else the account's home directory.
std::string HomeDirectory() {
  if (std::string home = Env("HOME"); !home.empty()) return home;
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return {};
}

SoundPlaces Places(const Options& o, const std::filesystem::path& programDir) {
  SoundPlaces places;
  places.commandLine = o.presetDir;
  places.programDir = programDir;
  places.xdgDataHome = Env("XDG_DATA_HOME");
  places.home = HomeDirectory();
  places.sourcePresets = SIDPANEL_SOURCE_PRESETS;
  return places;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path program = ProgramPath(argv[0]);
  const std::filesystem::path programDir = program.parent_path();
  Options o;
  const auto soundsInUse = [&](const Options& parsed) {
    return "Sound directory in use: " +
           DescribeSoundDirectory(ChooseSoundDirectory(Places(parsed, programDir))) + "\n";
  };
  if (const auto status = ParseCommandLine(argc, argv, o, std::cout, std::cerr, soundsInUse))
    return *status;

  const SoundPlaces places = Places(o, programDir);
  const SoundDirectory sounds = ChooseSoundDirectory(places);
  if (o.diagnose) {
    DiagnoseEnv env = DiagnoseEnv::System();
    env.version = SIDPANEL_VERSION;
    env.program = program;
    env.sounds = sounds;
    return RunDiagnose(env, DiagnoseSections(), std::cout);
  }
  const std::filesystem::path presetDir = sounds.path;
  StderrErrors errors;
  StderrAndKeep startupNotes;
  PrepareSoundDirectory(sounds, places, startupNotes);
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
  const std::unique_ptr<LinkWatch> watch = WatchLink(link, *io, baseClock, o);
  if (watch) io = &watch->Io();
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
  std::cerr << "sidpanel: sounds: " << DescribeSoundDirectory(sounds) << '\n';

  // MIDI from a port wherever time is real; a script in virtual time plays its own "midi" lines.
  std::unique_ptr<MidiPort> midiPort;
  if (!o.headless || !virtualTime) {
    std::string said;
    midiPort = OpenRtMidiPort({o.midi.api, o.midi.connect}, said);
    if (!said.empty()) std::cerr << "sidpanel: " << said << '\n';
  }

  if (!o.headless) {
#ifdef SIDPANEL_HAVE_WINDOW
    return RunWindow(argc, argv, *io, *clock, presetDir, io->Describe(),
                     DescribeSoundDirectory(sounds), startupNotes.kept, &o.midi, midiPort.get(),
                     &watch->View());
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

  const HeadlessRun run{*io,    *clock,    baseClock, virtualTime ? &virtualClock : nullptr,
                        errors, presetDir, o.midi,   midiPort.get()};
  int status = RunHeadless(run, *script, std::cout, std::cerr);
  if (!link.Finish(baseClock.NowNs()) && status == 0) status = 1;
  return status;
}
