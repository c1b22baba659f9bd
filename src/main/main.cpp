// SPDX-License-Identifier: GPL-2.0-or-later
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
#include <functional>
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
#include "asid/asid_link.h"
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
#include "window/language.h"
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
  using ErrorSink::Report;
  void Report(const std::string& message) override { Report(Message(message)); }
  void Report(const Message& message) override {
    std::cerr << "sidpanel: " << message << '\n';
    kept.push_back(message);
  }
  std::vector<Message> kept;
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
// The help in the language the command line names, else in the one the window keeps in its
// settings; English when neither names one (and in a build without the window's catalogues).
#ifdef SIDPANEL_HAVE_WINDOW
std::optional<sidpanel::Language> HelpLanguage(const std::string& language) {
  return language.empty() ? sidpanel::SavedLanguage() : sidpanel::LanguageFromCode(language);
}
#endif

std::string HelpText(const std::string& language, const char* english) {
#ifdef SIDPANEL_HAVE_WINDOW
  if (const auto chosen = HelpLanguage(language)) {
    return sidpanel::CatalogueText(*chosen, "Help", english);
  }
#else
  (void)language;
#endif
  return english;
}

// A core message in the help's language.
std::string HelpMessage(const std::string& language, const sidpanel::Message& message) {
#ifdef SIDPANEL_HAVE_WINDOW
  if (const auto chosen = HelpLanguage(language)) return sidpanel::CatalogueText(*chosen, message);
#else
  (void)language;
#endif
  return message.Text();
}

int RunBankFile(const Options& o, const SoundDirectory& sounds, const SoundPlaces& places) {
  if (o.exportBank) {
    if (const auto failed = ExportBank(sounds.path, *o.exportBank, *o.exportFile)) {
      std::cerr << "sidpanel: " << *failed << '\n';
      return 1;
    }
    std::cout << "sidpanel: bank \"" << *o.exportBank << "\" exported to " << *o.exportFile << '\n';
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
  if (!imported.error.Empty()) {
    std::cerr << "sidpanel: " << imported.error << '\n';
    return 1;
  }
  std::cout << "sidpanel: " << *o.importFile << " imported as bank \"" << imported.bank << "\" in "
            << sounds.path.string() << '\n';
  return 0;
}

// The run's pieces in the order a start makes them; each step below fills in some and returns a
// status when the run ends there.
class Start {
 public:
  Start(int argc, char** argv) : argc_(argc), argv_(argv) {}

  // Before anything else: no capability but the one direct I/O needs, and that only until it has
  // its ports.
  std::optional<int> DropPrivileges() {
    ForgetUnsafeEnvironment();
    direct_ = WantsDirectPort(argc_, argv_);
    if (const auto refused = DropCapabilities(direct_)) {
      std::cerr << "sidpanel: " << *refused << '\n';
      return 1;
    }
    ExitSignals::Install();
    return std::nullopt;
  }

  // The command line, and the runs that need no chip: --diagnose, a bank file in or out.
  std::optional<int> ReadCommandLine() {
    program_ = ProgramPath(argv_[0]);
    programDir_ = program_.parent_path();
    const auto soundsInUse = [this](const Options& parsed) {
      return HelpMessage(parsed.language,
                         Message::Of(TRANSLATABLE("Message", "Sound directory in use: %1"),
                                     DescribeSoundDirectory(
                                         ChooseSoundDirectory(Places(parsed, programDir_))))) +
             "\n";
    };
    if (const auto status =
            ParseCommandLine(argc_, argv_, o_, std::cout, std::cerr, soundsInUse, HelpText))
      return *status;
    places_ = Places(o_, programDir_);
    JoinSession();
    sounds_ = ChooseSoundDirectory(places_);
    if (o_.diagnose) {
      DiagnoseEnv env = DiagnoseEnv::System();
      env.version = SIDPANEL_VERSION;
      env.program = program_;
      env.sounds = sounds_;
      return RunDiagnose(env, DiagnoseSections(), std::cout);
    }
    if (o_.exportBank || o_.importFile) return RunBankFile(o_, sounds_, places_);
    return std::nullopt;
  }

  // One program per sound directory, taken before anything reads or writes there. A directory
  // that does not exist yet is taken once it is made (at the first run, or by "Ende").
  std::optional<int> TakeSoundDirectory() {
    if (const auto refused = TakeLock()) return Refuse(*refused);
    PrepareSoundDirectory(sounds_, places_, startupNotes_);
    if (const auto refused = TakeLock()) return Refuse(*refused);
    if (session_) {
      std::error_code ec;
      session_->Opened(std::filesystem::is_directory(sounds_.path, ec)
                           ? std::string()
                           : "the session's sound directory " + sounds_.path.string() +
                                 " could not be made (see the program's messages)");
    }
    // A directory that cannot be made (a read-only home): the factory sounds play, read from the
    // installation, and everything says that nothing can be saved.
    soundsText_ = DescribeSoundDirectory(sounds_);
    if (const auto unsaved = WhyNothingCanBeSaved(sounds_.path)) {
      std::error_code ec;
      if (!std::filesystem::is_directory(sounds_.path, ec))
        factoryOnly_ = FindFactorySounds(places_);
      soundsText_ =
          factoryOnly_
              ? Message::Of(TRANSLATABLE("Message",
                                         "nothing can be saved: %1; the factory sounds "
                                         "are read from %2"),
                            *unsaved, factoryOnly_->string())
              : Message::Of(TRANSLATABLE("Message", "nothing can be saved: %1; sounds from %2"),
                            *unsaved, soundsText_);
    }
    return std::nullopt;
  }

  std::optional<int> OpenChipLink() {
    link_ = std::make_unique<ChipLink>(o_, errors_);
    if (link_->Kind() == "asid") o_.midi.glideStepTicks = AsidGlideStepTicks();
    // Direct I/O has its port ranges now (the permission stays with the process); the capability
    // that granted them goes before the first Qt object exists.
    if (direct_) {
      if (const auto refused = DropCapabilities(false)) {
        std::cerr << "sidpanel: " << *refused << '\n';
        return 1;
      }
    }
    // A port asked for by name that cannot be had stops the run: a script or a player must not
    // go on believing a chip listens. (With "auto" the emulated board takes over instead.)
    if (const auto& unusable = link_->Unusable()) {
      const std::string said = unusable->Text();
      std::cerr << "sidpanel: " << said.substr(0, said.find('\n')) << '\n';
#ifdef SIDPANEL_HAVE_WINDOW
      if (!o_.headless) ShowStartupRefusal(argc_, argv_, *unusable, o_.language);
#endif
      return 1;
    }
    return std::nullopt;
  }

  // Virtual time wherever no real hardware keeps time, unless asked for real time: scripts run
  // fast and render the same. Otherwise, without hardware (the window, or a real-time headless
  // run) the board's waits pass at once: nothing has to settle, so the panel is usable and the
  // chip sounds at once; the bus trace still records them.
  void ChooseClock() {
    virtualTime_ = o_.headless && !o_.realtime && link_->WithoutHardware();
    // The steady clocks count from here, as the link's start-up has passed.
    steady_.emplace();
    unsettled_.emplace();
    baseClock_ = virtualTime_               ? static_cast<Clock*>(&virtualClock_)
                 : link_->WithoutHardware() ? static_cast<Clock*>(&*unsettled_)
                                            : &*steady_;
  }

  // MIDI from a port: always in the window; headless in real time when asked for (--midi-api or
  // --midi-in), since an idle client in the sound server's graph costs every period of the live
  // audio; a script in virtual time plays its own "midi" lines. Opened before the live audio
  // starts, so the sound server's graph changes before it plays.
  // The window opens it once it is on the screen (see OpenLate).
  void OpenMidi() {
    const bool midiAsked = o_.midi.api != "auto" || !o_.midi.connect.empty();
    if (!o_.headless) return;
    if (!virtualTime_ && midiAsked) {
      midiPort_ = OpenRtMidiPort({o_.midi.api, o_.midi.connect}, midiSaid_);
    }
  }

  // The WAV file and the bus trace are written to temporaries beside them, put in place when the
  // run succeeds; then the link is built, with the view's watch and the trace around its port.
  std::optional<int> BuildLink() {
    // The window plays the emulated board live; so does a real-time headless run without a WAV
    // file.
    const bool liveAudio = !o_.headless || (o_.realtime && !o_.wav);
    Options built = o_;
    if (o_.wav && link_->Kind() == "emulated") {
      if (const auto mistake = ChipLink::CheckSoundFile(*o_.wav))
        return BadOption(std::cerr, mistake->Text());
      wav_ = std::make_unique<OutputFile>(*o_.wav, "WAV");
      // A directory that is missing or may not be written is told now, not after the whole run.
      if (const auto cannot = wav_->Prepare()) return BadOption(std::cerr, cannot->Text());
      built.wavWritePath = wav_->WritePath().string();
    }
    if (o_.busTrace) {
      trace_ = std::make_unique<OutputFile>(*o_.busTrace, "bus trace");
      if (const auto cannot = trace_->Prepare()) return BadOption(std::cerr, cannot->Text());
    }
    if (const auto mistake = link_->Build(*baseClock_, built, liveAudio, !o_.headless))
      return BadOption(std::cerr, mistake->Text());

    io_ = &link_->Io();
    if (AsidLink* asid = link_->Asid()) {
      o_.midi.resendAsidState = [asid] { asid->SendState(); };
      o_.midi.asidStatus = [asid] { return asid->StatusText().Text(); };
    }
    watch_ = WatchLink(*link_, *io_, *baseClock_, o_);
    if (watch_) io_ = &watch_->Io();
    clock_ = baseClock_;
    if (trace_) {
      if (const auto cannot = trace_->OpenStream()) return BadOption(std::cerr, cannot->Text());
      tracedIo_ = std::make_unique<TracingPortIo>(*io_, trace_->Stream());
      tracedClock_ = std::make_unique<TracingClock>(*baseClock_, trace_->Stream());
      io_ = tracedIo_.get();
      clock_ = tracedClock_.get();
    }
    return std::nullopt;
  }

  void SayWhatRuns() const {
    std::cerr << "sidpanel: chip link: " << io_->Describe() << '\n';
    std::cerr << "sidpanel: sounds: " << soundsText_.Text() << '\n';
    if (!midiSaid_.empty()) std::cerr << "sidpanel: " << midiSaid_ << '\n';
  }

  // The window or the script, to the end; then the outputs.
  int Run() {
    // A library that ends the process with exit() (the toolkit, when the X server is gone) ends
    // a run as a signal does: the chip has been silenced, and the outputs are whole.
    const ExitSignals::LastWord outputsAtExit([this] { Finish(0); });
    return o_.headless ? RunScript() : RunInWindow();
  }

 private:
  // In a studio's session (NSM_URL set): the session manager says where this program keeps its
  // sounds and settings. Only the window and a real-time headless run join; a script in virtual
  // time run from a session's terminal is no client of it.
  void JoinSession() {
    const bool joins = !Env("NSM_URL").empty() && !o_.diagnose && !o_.exportBank &&
                       !o_.importFile && (!o_.headless || o_.realtime);
    if (!joins) return;
    std::string error;
    sessionLink_ = ConnectNsm(Env("NSM_URL"), error);
    if (sessionLink_) session_ = std::make_unique<SessionClient>(*sessionLink_);
    const SessionAnnouncement announcement{"sidpanel", program_.filename().string(),
                                           static_cast<int>(::getpid())};
    const auto opened =
        session_ ? session_->Join(announcement, std::chrono::seconds(10), error) : std::nullopt;
    if (!opened) {
      session_.reset();
      std::cerr << "sidpanel: " << error << "; running outside the session\n";
      return;
    }
    places_.session = opened->path;
    // The session's own settings, beside its sounds, unless the command line names others.
    if (o_.midi.mapFile.empty())
      o_.midi.mapFile = std::filesystem::path(opened->path) / "midi.conf";
    std::cerr << "sidpanel: in the session \"" << opened->name << "\" as " << opened->clientId
              << '\n';
  }

  // A session manager's "save" is "Ende" without the end.
  std::function<void(System&)> ServeSession() {
    return [this](System& system) {
      if (session_) session_->Serve([&system] { return system.Save(); });
    };
  }

  Failure TakeLock() {
    std::error_code ec;
    if (lock_ || !std::filesystem::is_directory(sounds_.path, ec)) return std::nullopt;
    auto taken = DirectoryLock::Take(sounds_.path);
    if (!taken.note.Empty() && !unlockedTold_) {
      std::cerr << "sidpanel: " << taken.note << '\n';
      unlockedTold_ = true;
    }
    // A directory this user may not write is safe from a second program too; its sounds load.
    if (taken.unwritable) return std::nullopt;
    if (!taken.lock) return taken.message;
    lock_ = std::move(taken.lock);
    return std::nullopt;
  }

  int Refuse(const Message& message) {
    std::cerr << "sidpanel: " << message << '\n';
    if (session_) session_->Opened(message.Text());
#ifdef SIDPANEL_HAVE_WINDOW
    if (!o_.headless) ShowStartupRefusal(argc_, argv_, message, o_.language);
#endif
    return 3;
  }

  std::function<void(System&)> GuardDirectory() {
    return [this](System& system) {
      system.GuardDirectory([this] { return TakeLock(); });
      if (factoryOnly_) system.ReadMissingSoundsFrom(*factoryOnly_);
    };
  }

  // The outputs appear only when the run succeeds; a failing one keeps the earlier files. A run
  // a signal ended (128 + N) ended cleanly where it was asked to: its outputs are whole.
  int Finish(int status) {
    const bool finished = link_->Finish(baseClock_->NowNs());
    if (!finished && status == 0) status = 1;
    const bool clean = finished && (status == 0 || status > 128);
    for (OutputFile* file : {trace_.get(), wav_.get()}) {
      if (file == nullptr) continue;
      if (!clean) {
        file->Discard();
      } else if (const auto failed = file->Commit()) {
        std::cerr << "sidpanel: " << *failed << '\n';
        status = 1;
      }
    }
    return status;
  }

  int RunInWindow() {
#ifdef SIDPANEL_HAVE_WINDOW
    WindowRun extras;
    extras.relay = &errors_;
    extras.onSystem = GuardDirectory();
    extras.liveStatus = [this] { return link_->LiveStatusText(); };
    extras.liveBrief = [this] { return link_->LiveStatusText(true); };
    extras.liveNews = [this] { return link_->PollLive(); };
    extras.language = o_.language;
    extras.sessionFd = session_ ? session_->WakeFd() : -1;
    extras.onSessionWake = ServeSession();
    extras.recordRefused = [this] { return link_->RecordingRefused(); };
    extras.recordStart = [this](const std::filesystem::path& file, bool flac) {
      return link_->StartRecording(file, flac);
    };
    const auto shown = [](const ChipLink::Recording& r) {
      return WindowRun::Recording{r.active, r.seconds, r.peak, r.error};
    };
    extras.recordNow = [this, shown] { return shown(link_->RecordingNow()); };
    extras.recordStop = [this, shown] { return shown(link_->StopRecording()); };
    extras.openLate = [this] { return OpenLate(); };
    return Finish(RunWindow(argc_, argv_, *io_, *clock_, sounds_.path, io_->Description(),
                            soundsText_, startupNotes_.kept, &o_.midi, midiPort_.get(),
                            &watch_->View(), &extras));
#else
    std::cerr << "sidpanel: this build has no window; use --headless\n";
    return 2;
#endif
  }

  // The window's sound server clients, opened once it shows: MIDI first, so that the server's
  // graph changes before the live sound plays.
  MidiPort* OpenLate() {
    midiPort_ = OpenRtMidiPort({o_.midi.api, o_.midi.connect}, midiSaid_);
    if (!midiSaid_.empty()) std::cerr << "sidpanel: " << midiSaid_ << '\n';
    link_->StartLive();
    return midiPort_.get();
  }

  int RunScript() {
    int scriptFd = STDIN_FILENO;
    FileDescriptor scriptFile;
    if (o_.script) {
      scriptFile.fd = ::open(o_.script->c_str(), O_RDONLY | O_CLOEXEC);
      if (scriptFile.fd < 0) {
        return BadOption(std::cerr, "cannot read the script " + QuoteText(*o_.script) + ": " +
                                        std::strerror(errno));
      }
      scriptFd = scriptFile.fd;
    }
    FdScriptReader script(scriptFd, ExitSignals::Fd());

    HeadlessRun run{*io_,    *clock_,      *baseClock_, virtualTime_ ? &virtualClock_ : nullptr,
                    errors_, sounds_.path, o_.midi,     midiPort_.get()};
    run.onSystem = GuardDirectory();
    run.stopSignal = &ExitSignals::Pending;
    run.stopFd = ExitSignals::Fd();
    // A sound device lost or back is said when it happens, not at the next write.
    if (const int fd = link_->LiveNoticeFd(); fd >= 0)
      run.watches.push_back({fd, [this] { link_->PollLive(); }});
    // A session manager's request is answered while the script waits, once the system exists.
    System* system = nullptr;
    if (session_) {
      const auto guard = run.onSystem;
      run.onSystem = [guard, &system](System& made) {
        guard(made);
        system = &made;
      };
      run.watches.push_back({session_->WakeFd(), [this, &system] {
                               if (system != nullptr) ServeSession()(*system);
                             }});
    }
    const int status = Finish(RunHeadless(run, script, std::cout, std::cerr));
    // A real-time run that played live says at its end how the sound went.
    if (const std::string live = link_->LiveStatusText().Text(); !live.empty())
      std::cerr << "sidpanel: " << live << '\n';
    return status;
  }

  int argc_;
  char** argv_;
  bool direct_ = false;
  std::filesystem::path program_;
  std::filesystem::path programDir_;
  Options o_;
  SoundPlaces places_;
  std::unique_ptr<SessionLink> sessionLink_;
  std::unique_ptr<SessionClient> session_;
  SoundDirectory sounds_;
  std::unique_ptr<DirectoryLock> lock_;
  bool unlockedTold_ = false;
  StderrAndKeep startupNotes_;
  Message soundsText_;  // what the run says of its sounds
  std::optional<std::filesystem::path> factoryOnly_;
  ErrorRelay errors_{std::cerr};
  std::unique_ptr<ChipLink> link_;
  std::optional<SteadyClock> steady_;
  VirtualClock virtualClock_;
  std::optional<UnsettledClock> unsettled_;
  Clock* baseClock_ = nullptr;
  bool virtualTime_ = false;
  std::unique_ptr<MidiPort> midiPort_;
  std::string midiSaid_;
  std::unique_ptr<OutputFile> wav_;
  std::unique_ptr<OutputFile> trace_;
  PortIo* io_ = nullptr;
  std::unique_ptr<LinkWatch> watch_;
  std::unique_ptr<TracingPortIo> tracedIo_;
  std::unique_ptr<TracingClock> tracedClock_;
  Clock* clock_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  Start start(argc, argv);
  if (const auto status = start.DropPrivileges()) return *status;
  if (const auto status = start.ReadCommandLine()) return *status;
  if (const auto status = start.TakeSoundDirectory()) return *status;
  if (const auto status = start.OpenChipLink()) return *status;
  start.ChooseClock();
  start.OpenMidi();
  if (const auto status = start.BuildLink()) return *status;
  start.SayWhatRuns();
  return start.Run();
}
