// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Which chip link the program drives and building it: a real port backend, the emulated board,
// or no link at all.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/error_sink.h"
#include "base/failure.h"
#include "base/port_io.h"
#include "chiplink/bus_trace.h"
#include "command_line.h"

namespace sidpanel {

class EmulatedBoard;
class AsidLink;
class Recorder;
struct MidiOutputOpening;

// Thread: the panel's thread.
class ChipLink {
 public:
  // Picks the link --port asks for. "auto" is ppdev when it finds a port, else the emulated board;
  // "ppdev" stays ppdev even when it finds nothing (detection then finds no port). A named port
  // (ppdev:/dev/parportN, direct:0xHHHH) is the only one opened and probed. Opening a real
  // backend reports its trouble through `errors`. The ASID link's MIDI output is opened here too,
  // so that a named one that is not there is Unusable.
  ChipLink(const Options& options, ErrorSink& errors);
  ~ChipLink();
  ChipLink(const ChipLink&) = delete;
  ChipLink& operator=(const ChipLink&) = delete;

  // When the user asked for a parallel port backend by name (--port ppdev, direct, or one of
  // their named ports) or a board on a named MIDI port (--port asid:NAME) and it has no port to
  // drive: why, with what fixes it (the backend's own
  // messages went to the error sink before). The run then stops rather than go on with no chip;
  // "auto" falls back to the emulated board instead.
  const Failure& Unusable() const { return unusable_; }

  // "ppdev", "direct", "emulated", "none" or "asid".
  const std::string& Kind() const { return kind_; }
  // Whether the run has no real hardware to keep time, so headless time may be virtual.
  bool WithoutHardware() const { return kind_ == "emulated" || kind_ == "none"; }

  // Builds the emulated board on `clock` when that is the link (live sound when `liveAudio`, the
  // WAV file of the options), or connects the ASID link to its MIDI port (a port that cannot be
  // had is reported, and the link then answers no detection). A mistake in how the program was
  // started comes back as the message for BadOption. With `liveLater` the live sound (the board's
  // and the audible monitor's) opens only at StartLive.
  Failure Build(Clock& clock, const Options& options, bool liveAudio, bool liveLater = false);
  // Opens the live sound Build left for later (nothing when there is none to open).
  void StartLive();

  PortIo& Io() { return *io_; }
  // The ASID link when that is the link (and it was built); else nullptr.
  AsidLink* Asid() { return asid_.get(); }
  // Whether an emulated chip monitors a real link (--monitor, and the link is ppdev, direct or
  // asid).
  bool Monitored() const { return monitored_; }
  // The audible monitor's board (--monitor=audible), to be fed the link's board traffic; else
  // nullptr.
  PortIo* MonitorBoard();
  // Renders the emulated board's WAV file up to clock time endNs and closes it; false when that
  // failed (reported). True for every other link.
  bool Finish(std::int64_t endNs);
  // The emulated board's live sound: what it has to tell since the last call (also reported), and
  // one line of how it is doing (empty without live sound).
  std::vector<Message> PollLive();
  // Readable while PollLive has something to tell; -1 without live sound.
  int LiveNoticeFd() const;
  // A --wav path whose suffix names no format this build writes: the mistake, for BadOption.
  static Failure CheckSoundFile(const std::string& path);
  // How the live sound (or the ASID link) is doing: the whole account, or in brief for the
  // window's status line (empty without either).
  Message LiveStatusText(bool brief = false) const;

  // Recording what the emulated board plays (the live sound's own samples, or the audible
  // monitor's). Why it cannot be recorded (a real chip without an audible monitor, no live
  // sound), or nothing when it can.
  Failure RecordingRefused() const;
  struct Recording {
    bool active = false;
    double seconds = 0;
    float peak = 0;
    Message error;  // why it ended by itself (a full disk), or why the file failed
  };
  // Starts recording into a new file (FLAC, else WAV); the reason when it could not start.
  Failure StartRecording(const std::filesystem::path& file, bool flac);
  Recording RecordingNow() const;
  Recording StopRecording();

 private:
  ErrorSink& errors_;
  std::string kind_;
  // Before the boards: it outlives their audio threads.
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<PortIo> hardware_;
  Failure unusable_;
  NullPortIo nullPort_;
  std::unique_ptr<EmulatedBoard> board_;
  std::unique_ptr<EmulatedBoard> monitorBoard_;
  bool monitored_ = false;
  std::unique_ptr<MidiOutputOpening> asidOutput_;  // opened with the link, taken by Build
  std::unique_ptr<AsidLink> asid_;
  PortIo* io_ = &nullPort_;
};

}  // namespace sidpanel
