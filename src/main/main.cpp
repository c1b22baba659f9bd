// sidpanel: a control panel for a MOS 6581 sound chip on a parallel-port board, or for the
// built-in emulated board that plays through the sound card.

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/error_relay.h"
#include "app/exit_signals.h"
#include "app/message_text.h"
#include "app/script_reader.h"
#include "app/system.h"
#include "asid/asid_message.h"
#include "capabilities.h"
#include "chip_link.h"
#include "chiplink/bus_trace.h"
#include "command_line.h"
#include "diagnose/diagnose.h"
#include "headless/headless_run.h"
#include "link_watch.h"
#include "midi/port/rtmidi_port.h"
#include "output_file.h"
#include "session/nsm/nsm_link.h"
#include "session/session_client.h"
#include "soundfiles/bank_archive.h"
#include "soundfiles/directory_lock.h"
#include "soundfiles/sound_directory.h"
#ifdef SIDPANEL_HAVE_WINDOW
#include "window/main_window.h"
#include "window/startup_refusal.h"
#endif

namespace {

using namespace sidpanel;

// Over ASID each glide step is one message with the three voices' frequencies; on a classic MIDI
// cable (3125 bytes/s) a step may go out only as often as the cable carries that message.
int AsidGlideStepTicks() {
  constexpr long kCableBytesPerSecond = 3125;
  asid::RegisterMessage step;
  for (const int reg : {0, 1, 7, 8, 14, 15}) step.Add(static_cast<std::uint8_t>(reg), 0x7F);
  const auto bytes = static_cast<long>(step.Encode().size());
  const long perTickBytes = kCableBytesPerSecond * kPlayTickMs;  // bytes per tick × 1000
  return static_cast<int>((bytes * 1000 + perTickBytes - 1) / perTickBytes);
}

std::filesystem::path ProgramPath(const char* argv0) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  return exe;
}

struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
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

// --export-bank and --import-bank: one file in or out, no window, then the end.
int RunBankFile(const Options& o, const SoundDirectory& sounds, const SoundPlaces& places) {
  if (o.exportBank) {
    if (const auto failed = ExportBank(sounds.path, *o.exportBank, *o.exportFile)) {
      std::cerr << "sidpanel: " << *failed << '\n';
      return 1;
    }
    std::cout << "sidpanel: bank \"" << *o.exportBank << "\" exported to " << *o.exportFile
              << '\n';
    return 0;
  }
  // A new bank is a write into the sound directory: the one-program rule holds for it too.
  StderrAndKeep notes;
  PrepareSoundDirectory(sounds, places, notes);
  std::error_code ec;
  std::filesystem::create_directories(sounds.path, ec);
  auto taken = DirectoryLock::Take(sounds.path);
  if (!taken.lock && !taken.unwritable) {
    std::cerr << "sidpanel: " << taken.message << '\n';
    return 3;
  }
  const ImportedBank imported = ImportBank(sounds.path, *o.importFile, o.importName);
  if (!imported.error.empty()) {
    std::cerr << "sidpanel: " << imported.error << '\n';
    return 1;
  }
  std::cout << "sidpanel: " << *o.importFile << " imported as bank \"" << imported.bank
            << "\" in " << sounds.path.string() << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else: no capability but the one direct I/O needs, and that only until it has
  // its ports.
  ForgetUnsafeEnvironment();
  const bool direct = WantsDirectPort(argc, argv);
  if (const auto refused = DropCapabilities(direct)) {
    std::cerr << "sidpanel: " << *refused << '\n';
    return 1;
  }
  ExitSignals::Install();

  const std::filesystem::path program = ProgramPath(argv[0]);
  const std::filesystem::path programDir = program.parent_path();
  Options o;
  const auto soundsInUse = [&](const Options& parsed) {
    return "Sound directory in use: " +
           DescribeSoundDirectory(ChooseSoundDirectory(Places(parsed, programDir))) + "\n";
  };
  if (const auto status = ParseCommandLine(argc, argv, o, std::cout, std::cerr, soundsInUse))
    return *status;

  // In a studio's session (NSM_URL set): the session manager says where this program keeps its
  // sounds and settings. Only the window and a real-time headless run join; a script in virtual
  // time run from a session's terminal is no client of it.
  std::unique_ptr<SessionLink> sessionLink;
  std::unique_ptr<SessionClient> session;
  SoundPlaces places = Places(o, programDir);
  const bool joins = !Env("NSM_URL").empty() && !o.diagnose && !o.exportBank && !o.importFile &&
                     (!o.headless || o.realtime);
  if (joins) {
    std::string error;
    sessionLink = ConnectNsm(Env("NSM_URL"), error);
    if (sessionLink) session = std::make_unique<SessionClient>(*sessionLink);
    const SessionAnnouncement announcement{"sidpanel", program.filename().string(),
                                           static_cast<int>(::getpid())};
    const auto opened =
        session ? session->Join(announcement, std::chrono::seconds(10), error) : std::nullopt;
    if (opened) {
      places.session = opened->path;
      // The session's own settings, beside its sounds, unless the command line names others.
      if (o.midi.mapFile.empty()) o.midi.mapFile = std::filesystem::path(opened->path) / "midi.conf";
      std::cerr << "sidpanel: in the session \"" << opened->name << "\" as " << opened->clientId
                << '\n';
    } else {
      session.reset();
      std::cerr << "sidpanel: " << error << "; running outside the session\n";
    }
  }
  const SoundDirectory sounds = ChooseSoundDirectory(places);
  if (o.diagnose) {
    DiagnoseEnv env = DiagnoseEnv::System();
    env.version = SIDPANEL_VERSION;
    env.program = program;
    env.sounds = sounds;
    return RunDiagnose(env, DiagnoseSections(), std::cout);
  }
  const std::filesystem::path presetDir = sounds.path;
  if (o.exportBank || o.importFile) return RunBankFile(o, sounds, places);

  // One program per sound directory, taken before anything reads or writes there. A directory
  // that does not exist yet is taken once it is made (at the first run, or by "Ende").
  std::unique_ptr<DirectoryLock> lock;
  bool unlockedTold = false;
  const auto takeLock = [&]() -> std::optional<std::string> {
    std::error_code ec;
    if (lock || !std::filesystem::is_directory(presetDir, ec)) return std::nullopt;
    auto taken = DirectoryLock::Take(presetDir);
    if (!taken.note.empty() && !unlockedTold) {
      std::cerr << "sidpanel: " << taken.note << '\n';
      unlockedTold = true;
    }
    // A directory this user may not write is safe from a second program too; its sounds load.
    if (taken.unwritable) return std::nullopt;
    if (!taken.lock) return taken.message;
    lock = std::move(taken.lock);
    return std::nullopt;
  };
  const auto refuse = [&](const std::string& message) {
    std::cerr << "sidpanel: " << message << '\n';
    if (session) session->Opened(message);
#ifdef SIDPANEL_HAVE_WINDOW
    if (!o.headless) ShowStartupRefusal(argc, argv, message);
#endif
    return 3;
  };
  if (const auto refused = takeLock()) return refuse(*refused);
  StderrAndKeep startupNotes;
  PrepareSoundDirectory(sounds, places, startupNotes);
  if (const auto refused = takeLock()) return refuse(*refused);
  if (session) {
    std::error_code ec;
    session->Opened(std::filesystem::is_directory(presetDir, ec)
                        ? std::string()
                        : "the session's sound directory " + presetDir.string() +
                              " could not be made (see the program's messages)");
  }
  // A session manager's "save" is "Ende" without the end.
  const auto serveSession = [&session](System& system) {
    if (session) session->Serve([&system] { return system.Save(); });
  };
  // A directory that cannot be made (a read-only home): the factory sounds play, read from the
  // installation, and everything says that nothing can be saved.
  std::string soundsText = DescribeSoundDirectory(sounds);
  std::optional<std::filesystem::path> factoryOnly;
  if (const auto unsaved = WhyNothingCanBeSaved(presetDir)) {
    std::error_code ec;
    if (!std::filesystem::is_directory(presetDir, ec)) factoryOnly = FindFactorySounds(places);
    soundsText = "nothing can be saved: " + *unsaved + "; " +
                 (factoryOnly ? "the factory sounds are read from " + factoryOnly->string()
                              : std::string("sounds from ") + soundsText);
  }
  const auto guardDirectory = [&takeLock, &factoryOnly](System& system) {
    system.GuardDirectory(takeLock);
    if (factoryOnly) system.ReadMissingSoundsFrom(*factoryOnly);
  };

  ErrorRelay errors(std::cerr);
  ChipLink link(o, errors);
  if (link.Kind() == "asid") o.midi.glideStepTicks = AsidGlideStepTicks();
  // Direct I/O has its port ranges now (the permission stays with the process); the capability
  // that granted them goes before the first Qt object exists.
  if (direct) {
    if (const auto refused = DropCapabilities(false)) {
      std::cerr << "sidpanel: " << *refused << '\n';
      return 1;
    }
  }
  // A port asked for by name that cannot be had stops the run: a script or a player must not
  // go on believing a chip listens. (With "auto" the emulated board takes over instead.)
  if (const auto& unusable = link.Unusable()) {
    std::cerr << "sidpanel: " << unusable->substr(0, unusable->find('\n')) << '\n';
#ifdef SIDPANEL_HAVE_WINDOW
    if (!o.headless) ShowStartupRefusal(argc, argv, *unusable);
#endif
    return 1;
  }

  // Virtual time wherever no real hardware keeps time, unless asked for real time: scripts run
  // fast and render the same.
  const bool virtualTime = o.headless && !o.realtime && link.WithoutHardware();
  SteadyClock steady;
  VirtualClock virtualClock;
  // In the window without hardware the board's waits pass at once: the window is usable at once.
  // (A real-time headless run keeps them, as a stand-in for the hardware's timing.)
  UnsettledClock unsettled;
  Clock& baseClock = virtualTime                             ? static_cast<Clock&>(virtualClock)
                     : !o.headless && link.WithoutHardware() ? static_cast<Clock&>(unsettled)
                                                             : steady;

  // MIDI from a port: always in the window; headless in real time when asked for (--midi-api or
  // --midi-in), since an idle client in the sound server's graph costs every period of the live
  // audio; a script in virtual time plays its own "midi" lines. Opened before the live audio
  // starts, so the sound server's graph changes before it plays.
  std::unique_ptr<MidiPort> midiPort;
  std::string midiSaid;
  const bool midiAsked = o.midi.api != "auto" || !o.midi.connect.empty();
  if (!o.headless || (!virtualTime && midiAsked)) {
    midiPort = OpenRtMidiPort({o.midi.api, o.midi.connect}, midiSaid);
  }

  // The window plays the emulated board live; so does a real-time headless run without a WAV file.
  const bool liveAudio = !o.headless || (o.realtime && !o.wav);
  // The board renders into a temporary beside the WAV file, put in place when the run succeeds.
  std::unique_ptr<OutputFile> wav;
  Options built = o;
  if (o.wav && link.Kind() == "emulated") {
    if (const auto mistake = ChipLink::CheckSoundFile(*o.wav))
      return BadOption(std::cerr, *mistake);
    wav = std::make_unique<OutputFile>(*o.wav, "WAV");
    // A directory that is missing or may not be written is told now, not after the whole run.
    if (const auto cannot = wav->Prepare()) return BadOption(std::cerr, *cannot);
    built.wavWritePath = wav->WritePath().string();
  }
  std::unique_ptr<OutputFile> trace;
  if (o.busTrace) {
    trace = std::make_unique<OutputFile>(*o.busTrace, "bus trace");
    if (const auto cannot = trace->Prepare()) return BadOption(std::cerr, *cannot);
  }
  if (const auto mistake = link.Build(baseClock, built, liveAudio))
    return BadOption(std::cerr, *mistake);

  PortIo* io = &link.Io();
  const std::unique_ptr<LinkWatch> watch = WatchLink(link, *io, baseClock, o);
  if (watch) io = &watch->Io();
  std::unique_ptr<TracingPortIo> tracedIo;
  std::unique_ptr<TracingClock> tracedClock;
  Clock* clock = &baseClock;
  if (trace) {
    if (const auto cannot = trace->OpenStream()) return BadOption(std::cerr, *cannot);
    tracedIo = std::make_unique<TracingPortIo>(*io, trace->Stream());
    tracedClock = std::make_unique<TracingClock>(baseClock, trace->Stream());
    io = tracedIo.get();
    clock = tracedClock.get();
  }

  std::cerr << "sidpanel: chip link: " << io->Describe() << '\n';
  std::cerr << "sidpanel: sounds: " << soundsText << '\n';

  if (!midiSaid.empty()) std::cerr << "sidpanel: " << midiSaid << '\n';

  // The outputs appear only when the run succeeds; a failing one keeps the earlier files. A run
  // a signal ended (128 + N) ended cleanly where it was asked to: its outputs are whole.
  const auto finish = [&](int status) {
    const bool finished = link.Finish(baseClock.NowNs());
    if (!finished && status == 0) status = 1;
    const bool clean = finished && (status == 0 || status > 128);
    for (OutputFile* file : {trace.get(), wav.get()}) {
      if (file == nullptr) continue;
      if (!clean) {
        file->Discard();
      } else if (const auto failed = file->Commit()) {
        std::cerr << "sidpanel: " << *failed << '\n';
        status = 1;
      }
    }
    return status;
  };

  // A library that ends the process with exit() (the toolkit, when the X server is gone) ends a
  // run as a signal does: the chip has been silenced, and the outputs are whole.
  const ExitSignals::LastWord outputsAtExit([&] { finish(0); });

  if (!o.headless) {
#ifdef SIDPANEL_HAVE_WINDOW
    WindowRun extras;
    extras.relay = &errors;
    extras.onSystem = guardDirectory;
    extras.liveStatus = [&] { return link.LiveStatusText(); };
    extras.liveBrief = [&] { return link.LiveStatusText(true); };
    extras.liveNews = [&] { return link.PollLive(); };
    extras.sessionFd = session ? session->WakeFd() : -1;
    extras.onSessionWake = serveSession;
    return finish(RunWindow(argc, argv, *io, *clock, presetDir, io->Describe(), soundsText,
                            startupNotes.kept, &o.midi, midiPort.get(), &watch->View(), &extras));
#else
    std::cerr << "sidpanel: this build has no window; use --headless\n";
    return 2;
#endif
  }

  int scriptFd = STDIN_FILENO;
  FileDescriptor scriptFile;
  if (o.script) {
    scriptFile.fd = ::open(o.script->c_str(), O_RDONLY | O_CLOEXEC);
    if (scriptFile.fd < 0) {
      return BadOption(std::cerr, "cannot read the script " + QuoteText(*o.script) + ": " +
                                      std::strerror(errno));
    }
    scriptFd = scriptFile.fd;
  }
  FdScriptReader script(scriptFd, ExitSignals::Fd());

  HeadlessRun run{*io,    *clock,    baseClock, virtualTime ? &virtualClock : nullptr,
                  errors, presetDir, o.midi,    midiPort.get()};
  run.onSystem = guardDirectory;
  run.stopSignal = &ExitSignals::Pending;
  run.stopFd = ExitSignals::Fd();
  run.sessionFd = session ? session->WakeFd() : -1;
  run.onSessionWake = serveSession;
  const int status = finish(RunHeadless(run, script, std::cout, std::cerr));
  // A real-time run that played live says at its end how the sound went.
  if (const std::string live = link.LiveStatusText(); !live.empty())
    std::cerr << "sidpanel: " << live << '\n';
  return status;
}
