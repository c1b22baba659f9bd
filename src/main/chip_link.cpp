// SPDX-License-Identifier: GPL-2.0-or-later
#include "chip_link.h"

#include <unistd.h>

#include <iostream>

#include "asid/asid_link.h"
#include "asid/rtmidi_output.h"
#include "ports/direct_port.h"
#include "ports/ppdev_port.h"
#ifdef SIDPANEL_HAVE_EMULATION
#include "base/audio_rate.h"
#include "emulation/emulated_board.h"
#include "emulation/recorder.h"
#include "emulation/wav_renderer.h"
#else
namespace sidpanel {
// Empty definitions, because ChipLink holds unique_ptrs to both types and its constructor and
// destructor, compiled below, need complete types to delete.
class EmulatedBoard {};
class Recorder {};
}  // namespace sidpanel
#endif

namespace sidpanel {

namespace {

// Passes the backends' messages on and keeps them, so that a port that cannot be used is refused
// with the reason and its fix in one text (the window's dialog has no standard error).
constexpr const char* kCannotBeUsed = TRANSLATABLE("Message", "--port %1: the port cannot be used");

// The same in every language: one message a line, and a summary with what led to it below.
constexpr const char* kLines = "%1\n%2";
constexpr const char* kSaidBelow = "%1:\n%2";

class KeepingSink final : public ErrorSink {
 public:
  explicit KeepingSink(ErrorSink& next) : next_(next) {}
  using ErrorSink::Report;
  // Wraps plain text in a Message so that both overloads take the one path that forwards and
  // keeps.
  void Report(const std::string& message) override { Report(Message(message)); }
  void Report(const Message& message) override {
    next_.Report(message);
    // The first message is kept as it is and each later one goes on a new line below: after "a",
    // "b" and "c", kept_ reads as three lines in that order.
    kept_ = kept_.Empty() ? message : Message::Of(kLines, kept_, message);
  }
  // `summary`, then what the backend said.
  Message With(const Message& summary) const {
    // With nothing kept, the summary stands alone rather than ending in a colon with nothing below
    // it.
    return kept_.Empty() ? summary : Message::Of(kSaidBelow, summary, kept_);
  }

 private:
  ErrorSink& next_;
  Message kept_;
};

}  // namespace

// Settles kind_ and opens what can fail early. Named targets are tested before the probing
// branches, so a named port never falls through to a search. "emulated" and "none" match no
// branch: io_ keeps pointing at nullPort_, and the emulated board waits for Build, which has the
// clock.
ChipLink::ChipLink(const Options& options, ErrorSink& next) : errors_(next), kind_(options.port) {
  KeepingSink errors(next);
  // The option as the user wrote it, for messages: "ppdev" with target "/dev/parport1" gives
  // "ppdev:/dev/parport1". Taken before kind_ can change below.
  const std::string asked = options.portTarget.empty() ? kind_ : kind_ + ":" + options.portTarget;
  if (kind_ == "ppdev" && !options.portTarget.empty()) {
    auto ppdev = std::make_unique<PpdevPort>(errors, PpdevPort::NamedNode{options.portTarget});
    if (!ppdev->HasPorts()) unusable_ = Message::Of(kCannotBeUsed, asked);
    // Kept even when it has no port, so the kind and the backend stay what was asked for;
    // unusable_ carries the bad news.
    hardware_ = std::move(ppdev);
  } else if (kind_ == "direct" && options.directBase != 0) {
    // The cast keeps the low 16 bits, so directBase must already be within 0xFFFF. A base of 0
    // means none was named and is handled by the probing branch further down.
    auto direct = std::make_unique<DirectPort>(
        errors,
        DirectPort::NamedBase{static_cast<std::uint16_t>(options.directBase), options.unsafePort});
    if (!direct->HasAccess()) unusable_ = Message::Of(kCannotBeUsed, asked);
    hardware_ = std::move(direct);
  } else if (kind_ == "auto" || kind_ == "ppdev") {
    auto ppdev = std::make_unique<PpdevPort>(errors);
    if (ppdev->HasPorts()) {
      hardware_ = std::move(ppdev);
      // "auto" is replaced here or just below, so after the constructor kind_ names an actual link
      // and WithoutHardware() and Build can compare it directly.
      kind_ = "ppdev";
    } else if (kind_ == "auto") {
      // The probed ppdev backend is dropped at the end of this branch; hardware_ stays null.
      kind_ = "emulated";
    } else {
      // Two different troubles: the kernel lists no port at all, which drivers or a named card may
      // cure, or it lists some and none can be used.
      unusable_ = Message::Of(
          !ppdev->Listed()
              ? TRANSLATABLE("Message",
                             "--port ppdev: the kernel lists no parallel port at 0x3BC, 0x278 or "
                             "0x378; load the drivers with 'sudo modprobe parport_pc ppdev', or "
                             "name a port card with --port ppdev:/dev/parportN")
              : TRANSLATABLE("Message", "--port ppdev: no parallel port can be used"));
      hardware_ = std::move(ppdev);
    }
  } else if (kind_ == "direct") {
    auto direct = std::make_unique<DirectPort>(errors);
    if (!direct->HasAccess())
      unusable_ =
          Message::Of(TRANSLATABLE("Message", "--port direct: no parallel port can be used"));
    hardware_ = std::move(direct);
  } else if (kind_ == "asid") {
    // As for MIDI input: without --midi-api, the ALSA sequencer where there is one, else JACK.
    const bool alsa = options.midiApi == "alsa" ||
                      (options.midiApi == "auto" && ::access("/dev/snd/seq", R_OK | W_OK) == 0);
    // Held until Build, which has the clock AsidLink needs. If no port was named, a failed opening
    // leaves unusable_ empty and Build reports the problem instead.
    asidOutput_ = std::make_unique<MidiOutputOpening>(
        OpenMidiOutput(alsa ? MidiSystem::Alsa : MidiSystem::Jack, options.portTarget));
    // A board named on the command line that is not there stops the run as a missing parallel
    // port does; the virtual port waits for whoever connects to it.
    if (!asidOutput_->output && !options.portTarget.empty())
      unusable_ =
          Message::Of(TRANSLATABLE("Message", "--port %1: %2"), asked, asidOutput_->problem);
  }
  // Must follow all the branches: only now has the local sink heard everything the backend said.
  if (unusable_) unusable_ = errors.With(*unusable_);
  if (hardware_) io_ = hardware_.get();
}

// Defined here rather than in the header, where the types behind the unique_ptrs are only
// declared.
ChipLink::~ChipLink() = default;

Failure ChipLink::Build(Clock& clock, const Options& options, bool liveAudio, bool liveLater) {
  // Tests the settled kind, so "--port auto" accepts --wav when no parallel port was found and
  // refuses it when one was.
  if (options.wav && kind_ != "emulated") {
    return "--wav needs the emulated board (--port emulated)";
  }
  if (!options.monitor.empty()) {
    // Reported but not a failure: the run goes on with monitored_ false, and no monitor board is
    // built.
    if (WithoutHardware()) {
      errors_.Report(Message::Of(TRANSLATABLE("Message",
                                              "--monitor: no real chip link was found (the link "
                                              "is %1); nothing to monitor"),
                                 kind_));
    } else {
      monitored_ = true;
    }
  }
  if (kind_ == "asid" && asidOutput_) {
    // Moved out and reset, so the output has one owner and a second Build would skip this block.
    MidiOutputOpening opened = std::move(*asidOutput_);
    asidOutput_.reset();
    if (!opened.output)
      errors_.Report(Message::Of(TRANSLATABLE("Message", "ASID: %1"), opened.problem));
    // A link is made even without an output, and it is given the reason. The callback holds
    // `this`, which stays valid because ChipLink can be neither copied nor moved and owns asid_.
    asid_ = std::make_unique<AsidLink>(clock, std::move(opened.output), opened.problem,
                                       AsidLink::Options{},
                                       [this](const Message& m) { errors_.Report(m); });
    io_ = asid_.get();
  }
#ifdef SIDPANEL_HAVE_EMULATION
  // Checked before a board exists, so a bad suffix returns without opening sound or a file.
  if (options.wav) {
    std::string error;
    if (!SoundFileFormat(*options.wav, error)) return "--wav: " + error;
  }
  EmulationOptions eo;
  // Anything but "8580" selects the 6581; likewise anything but "ntsc" selects PAL and anything
  // but "authentic" the clean stage.
  eo.chip =
      options.chip == "8580" ? EmulationOptions::Chip::Mos8580 : EmulationOptions::Chip::Mos6581;
  eo.standard =
      options.clock == "ntsc" ? EmulationOptions::Standard::Ntsc : EmulationOptions::Standard::Pal;
  eo.outputStage = options.outputStage == "authentic" ? EmulationOptions::OutputStage::Authentic
                                                      : EmulationOptions::OutputStage::Clean;
  ParseAudioApi(options.audio, eo.audio.api);
  if (options.audioDevice) eo.audio.device = *options.audioDevice;
  eo.audio.frames = options.audioBuffer;
  // Milliseconds to nanoseconds, 20 becoming 20'000'000. Widened first, since 32 bits would
  // overflow above 2147 ms.
  eo.fixedLatencyNs = static_cast<std::int64_t>(options.audioLatencyMs) * 1'000'000;
  eo.audio.connect = !options.noConnect;
  eo.liveLater = liveLater;
  if (kind_ == "emulated") {
    eo.liveAudio = liveAudio;
    if (options.wav) {
      // wavPath is where the samples go, wavName the path the user gave; they differ only when
      // wavWritePath is set.
      eo.wavPath = options.wavWritePath.empty() ? *options.wav : options.wavWritePath;
      eo.wavName = *options.wav;
    }
    eo.renderFromNs = options.renderFromMs * 1'000'000;
    board_ = std::make_unique<EmulatedBoard>(clock, eo, errors_);
    // From here Io() is the board; a reference taken before Build still means the null port.
    io_ = &board_->Port();
  }
  if (monitored_ && options.monitor == "audible") {
    // Beside the real chip, heard through the sound card: the same writes, as a second board.
    eo.liveAudio = true;
    // io_ is left alone, so the real chip stays the link and the caller feeds this board through
    // MonitorBoard(). Monitoring excludes the emulated kind, so one Build never makes both boards.
    monitorBoard_ = std::make_unique<EmulatedBoard>(clock, eo, errors_);
  }
#else
  (void)liveLater;
  if (monitored_ && options.monitor == "audible")
    std::cerr << "sidpanel: this build has no emulated chip; the monitor is silent\n";
  (void)clock, (void)liveAudio;
  if (kind_ == "emulated" && options.wav) return "this build has no emulated board to render --wav";
  if (kind_ == "emulated")
    std::cerr << "sidpanel: this build has no emulated board; using no chip link\n";
#endif
  return std::nullopt;
}

void ChipLink::StartLive() {
#ifdef SIDPANEL_HAVE_EMULATION
  if (board_) board_->StartLive();
  if (monitorBoard_) monitorBoard_->StartLive();
#endif
}

// Static, so a path can be checked without a link. Without emulation every path passes here, and
// Build refuses --wav instead.
Failure ChipLink::CheckSoundFile(const std::string& path) {
#ifdef SIDPANEL_HAVE_EMULATION
  std::string error;
  if (!SoundFileFormat(path, error)) return "--wav: " + error;
#else
  (void)path;
#endif
  return std::nullopt;
}

std::vector<Message> ChipLink::PollLive() {
#ifdef SIDPANEL_HAVE_EMULATION
  if (board_) return board_->Poll();
#endif
  return {};
}

// Asks the same board as PollLive, so the descriptor and the messages belong together.
int ChipLink::LiveNoticeFd() const {
#ifdef SIDPANEL_HAVE_EMULATION
  if (board_) return board_->NoticeFd();
#endif
  return -1;
}

Message ChipLink::LiveStatusText(bool brief) const {
  if (asid_) return asid_->StatusText(brief);
#ifdef SIDPANEL_HAVE_EMULATION
  if (board_) {
    if (const std::optional<LiveStatus> live = board_->Live())
      return brief ? DescribeLiveBrief(*live) : DescribeLive(*live);
  }
#else
  (void)brief;
#endif
  return {};
}

PortIo* ChipLink::MonitorBoard() {
#ifdef SIDPANEL_HAVE_EMULATION
  if (monitorBoard_) return &monitorBoard_->Port();
#endif
  return nullptr;
}

bool ChipLink::Finish(std::int64_t endNs) {
#ifdef SIDPANEL_HAVE_EMULATION
  if (board_) return board_->Finish(endNs);
#else
  (void)endNs;
#endif
  return true;
}

namespace {
#ifdef SIDPANEL_HAVE_EMULATION
ChipLink::Recording Seen(const RecordingStatus& s) {
  // Converted to double before dividing, so fractions of a second survive: half of kOutputRateHz
  // frames gives 0.5.
  return {s.active, double(s.frames) / kOutputRateHz, s.peak, s.error};
}
#endif
}  // namespace

Failure ChipLink::RecordingRefused() const {
#ifdef SIDPANEL_HAVE_EMULATION
  // At most one board exists, and it must have live sound. An emulated board that only renders a
  // file gets the second message, a real chip without an audible monitor the first.
  const EmulatedBoard* heard = board_ ? board_.get() : monitorBoard_.get();
  if (heard && heard->Live()) return std::nullopt;
  if (kind_ != "emulated" && !monitorBoard_) {
    return Message::Of(TRANSLATABLE("Message",
                                    "only the emulated board can be recorded (with a real chip: "
                                    "--monitor=audible)"));
  }
  return Message::Of(TRANSLATABLE("Message", "the emulated board plays without a sound card"));
#else
  return Message::Of(TRANSLATABLE("Message", "this build has no emulated board"));
#endif
}

Failure ChipLink::StartRecording(const std::filesystem::path& file, bool flac) {
  if (const auto refused = RecordingRefused()) return refused;
#ifdef SIDPANEL_HAVE_EMULATION
  // Not null here: RecordingRefused() passed only because one of the boards is live.
  EmulatedBoard* heard = board_ ? board_.get() : monitorBoard_.get();
  if (!recorder_) recorder_ = std::make_unique<Recorder>();
  Message error;
  auto sink = OpenRecordingFile(file, kOutputRateHz,
                                flac ? RecordingFormat::Flac : RecordingFormat::Wav, error);
  if (!sink) return error;
  if (!recorder_->Start(std::move(sink)))
    return Message::Of(TRANSLATABLE("Message", "a recording is running already"));
  // Attached only after Start succeeded; later recordings hand over the same recorder again.
  heard->SetRecorder(recorder_.get());
  return std::nullopt;
#else
  (void)file, (void)flac;
  return std::nullopt;
#endif
}

ChipLink::Recording ChipLink::RecordingNow() const {
#ifdef SIDPANEL_HAVE_EMULATION
  if (recorder_) return Seen(recorder_->Status());
#endif
  return {};
}

ChipLink::Recording ChipLink::StopRecording() {
#ifdef SIDPANEL_HAVE_EMULATION
  // Nothing was ever recorded, so the answer is an inactive recording of 0 seconds.
  if (!recorder_) return {};
  const Recording last = Seen(recorder_->Stop());
  // The tap stays: it takes nothing while no recording runs, and the recorder lives as long as
  // the boards.
  return last;
#else
  return {};
#endif
}

}  // namespace sidpanel
