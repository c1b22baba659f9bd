// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Everything MIDI does to the panel, from complete messages: notes and pitch bend through the note
// player, controllers through their bindings (and "MIDI lernen"), program changes as clicks on the
// preset buttons, and the MIDI clock stepping the sequencer. The port, the headless script and the
// computer keyboard all end up here.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error_sink.h"
#include "midi/asid_player.h"
#include "midi/controller_map.h"
#include "midi/midi_parser.h"
#include "midi/note_player.h"
#include "panel/panel.h"
#include "panel/register_image.h"
#include "sequencer/lfo_clock.h"
#include "sequencer/step_sequencer.h"

namespace sidpanel {

inline constexpr int kOmni = -1;

// A controller's value 0..127 over a control's range: Min..Max for sliders (a vertical slider,
// whose Min is at the top, reversed so that a fader pushed up puts the thumb up), 64 and above
// checks a check box.
int ScaleController(const ControlDef& d, int value);
inline constexpr int kClocksPerSixteenth = 6;

// How the user set playing up (command line, or the window's defaults).
struct MidiSettings {
  std::string api = "auto";  // the MIDI system of the port: alsa, jack or auto
  std::string connect;       // --midi-in: connect to the first output port whose name has this
  // Unset: what midi.conf says, else sound.
  std::optional<VoiceMode> mode;
  double unisonDetuneCents = kDefaultUnisonDetuneCents;
  std::optional<int> glideMs;  // --glide MS: glide on with this time
  int glideStepTicks = 1;      // the fewest 5 ms ticks between glide steps the chip link carries
  ArpSettings arp;
  int channel = -1;               // 0..15, or -1 for every channel
  std::filesystem::path mapFile;  // the controller bindings; empty for the default place
  bool clockSync = false;
  Tuning tuning;
  // Set when the chip link is an ASID board: sends it the start and the whole register state
  // again (for a board connected after the start).
  std::function<void()> resendAsidState;
  // Set with it: how the ASID link is doing, one line (its port, connections, drops, merges).
  std::function<std::string()> asidStatus;
};

// Thread: the panel's thread.
class MidiInput {
 public:
  MidiInput(Panel& panel, ChipImage& image, StepSequencer& sequencer, LfoClock& lfo,
            ErrorSink& errors);

  NotePlayer& Player() { return player_; }
  // ASID arriving at the input.
  AsidPlayer& Asid() { return asid_; }
  ControllerMap& Controllers() { return controllers_; }

  // 0..15, or kOmni for every channel.
  void SetChannel(int channel) { channel_ = channel; }
  int Channel() const { return channel_; }
  // Sequencer in time with the MIDI clock: every sixth clock steps forward, Start selects the
  // lower bound, Stop stops. While it is on the LFO does not step the sequencer.
  void SetClockSync(bool on);
  bool ClockSync() const { return clockSync_; }
  // The wheel's range in semitones; RPN 0 sets it too.
  double BendRange() const { return bendRange_; }

  // Where the controller bindings are read from and learned bindings saved to. Reads it now and
  // reports each bad line to the error sink.
  void UseControllerMap(const std::filesystem::path& file);
  const std::filesystem::path& ControllerMapFile() const { return mapFile_; }

  // "MIDI lernen": the next controller that moves binds itself to `control`, the binding is saved
  // and `done` is called with the controller number. A second Learn replaces the first.
  void Learn(const std::string& control, std::function<void(int cc)> done);
  void CancelLearn();
  bool Learning() const { return !learnControl_.empty(); }

  // Takes all of `settings` (reading the controller map, whose bad lines go to the error sink).
  void Apply(const MidiSettings& settings);
  // The voice mode chosen by the user (the menu, the script): played at once and kept in the
  // controller map's file. Returns false, reporting why, when the file could not be written.
  bool ChooseMode(VoiceMode mode);
  // The glide's time as CC 5 sets it: value × 10 ms.
  static constexpr int kGlideMsPerStep = 10;

  // "Zustand senden": the ASID board gets the start and the whole register state again. False
  // when the chip link is no ASID board.
  bool ResendAsidState();
  bool CanResendAsidState() const { return static_cast<bool>(resendAsidState_); }
  // The ASID link's status line; empty when the chip link is no ASID board.
  std::string AsidStatus() const { return asidStatus_ ? asidStatus_() : std::string(); }

  void Receive(const MidiMessage& m);
  void Receive(const SysExMessage& m) { asid_.Receive(m); }
  // Raw bytes from a port: running status honoured, everything malformed dropped, SysEx to the
  // ASID player, each in the order it came.
  void ReceivePortBytes(std::span<const std::uint8_t> bytes);
  // Messages and SysEx as a reader gave them, each SysEx at its position among the messages.
  void ReceiveInOrder(const std::vector<MidiMessage>& messages,
                      const std::vector<SysExMessage>& sysex);

 private:
  void ControlChange(int cc, int value);
  void MoveControl(const std::string& name, int value);
  void ClockTick();

  Panel& panel_;
  ChipImage& image_;
  StepSequencer& sequencer_;
  LfoClock& lfo_;
  ErrorSink& errors_;
  NotePlayer player_;
  AsidPlayer asid_;
  ControllerMap controllers_;
  MidiStreamParser parser_;
  std::vector<MidiMessage> pending_;
  std::vector<SysExMessage> pendingSysEx_;
  std::filesystem::path mapFile_;
  int channel_ = kOmni;
  bool clockSync_ = false;
  bool clockRunning_ = false;
  int clockCount_ = 0;
  double bendRange_ = 2.0;
  int bendValue_ = 8192;
  int rpnMsb_ = 127, rpnLsb_ = 127;
  int rangeSemitones_ = 2, rangeCents_ = 0;
  std::string learnControl_;
  std::function<void(int)> learnDone_;
  std::function<void()> resendAsidState_;
  std::function<std::string()> asidStatus_;
};

}  // namespace sidpanel
