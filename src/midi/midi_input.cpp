// SPDX-License-Identifier: GPL-2.0-or-later
#include "midi/midi_input.h"

#include <cmath>

namespace sidpanel {

// Turns complete MIDI messages into actions on the panel, the note player and the sequencer. Port
// bytes pass through the parser, are merged back into arrival order and reach Receive, where
// real-time messages branch off before the channel filter. Controllers end in ControlChange, which
// tries fixed meanings first, then a pending learn, then the binding. Bound controls change
// through the panel's user calls, and clock steps run as jobs submitted to the sequencer's
// SelectionUnit.
MidiInput::MidiInput(Panel& panel, ChipImage& image, StepSequencer& sequencer, LfoClock& lfo,
                     ErrorSink& errors)
    : panel_(panel),
      image_(image),
      sequencer_(sequencer),
      lfo_(lfo),
      errors_(errors),
      player_(panel, image),
      asid_(image, sequencer.Mapping()) {}

void MidiInput::Apply(const MidiSettings& settings) {
  player_.SetTuning(settings.tuning);
  SetChannel(settings.channel);
  SetClockSync(settings.clockSync);
  // The map must be loaded before the mode is chosen: the next line falls back to the mode the
  // file names when the settings give none.
  UseControllerMap(settings.mapFile.empty() ? DefaultControllerMapPath() : settings.mapFile);
  player_.SetMode(settings.mode.value_or(controllers_.Mode().value_or(VoiceMode::Sound)));
  player_.SetUnisonDetune(settings.unisonDetuneCents);
  player_.SetGlideStepTicks(settings.glideStepTicks);
  if (settings.glideMs) {
    player_.SetGlideMs(*settings.glideMs);
    player_.SetGlide(true);
  }
  player_.SetArp(settings.arp);
  resendAsidState_ = settings.resendAsidState;
  asidStatus_ = settings.asidStatus;
}

bool MidiInput::ResendAsidState() {
  if (!resendAsidState_) return false;
  resendAsidState_();
  return true;
}

// The mode takes effect before the save, so it stays in force when writing fails. With no map file
// chosen yet there is nothing to write, which counts as success.
bool MidiInput::ChooseMode(VoiceMode mode) {
  player_.SetMode(mode);
  controllers_.SetMode(mode);
  if (mapFile_.empty()) return true;
  if (const auto problem = controllers_.Save(mapFile_)) {
    errors_.Report(*problem);
    return false;
  }
  return true;
}

void MidiInput::SetClockSync(bool on) {
  clockSync_ = on;
  // Clearing the running flag makes a newly synced sequencer wait for Start or Continue, even if
  // clocks are already arriving.
  clockRunning_ = false;
  clockCount_ = 0;
  lfo_.SetStepsSequencer(!on);
}

void MidiInput::UseControllerMap(const std::filesystem::path& file) {
  mapFile_ = file;
  std::vector<Message> problems;
  controllers_.Load(file, problems);
  for (const Message& p : problems) errors_.Report(p);
}

void MidiInput::Learn(const std::string& control, std::function<void(int)> done) {
  learnControl_ = control;
  learnDone_ = std::move(done);
}

void MidiInput::CancelLearn() {
  learnControl_.clear();
  learnDone_ = nullptr;
}

void MidiInput::ReceivePortBytes(std::span<const std::uint8_t> bytes) {
  // The parser appends and counts SysEx positions from the start of its output, so both lists must
  // begin empty for the positions to index this batch.
  pending_.clear();
  pendingSysEx_.clear();
  parser_.Feed(bytes, pending_, &pendingSysEx_);
  // A handler below may yield to the event loop, which can bring more bytes: work on a copy.
  const std::vector<MidiMessage> messages = pending_;
  const std::vector<SysExMessage> sysex = pendingSysEx_;
  ReceiveInOrder(messages, sysex);
}

// Needs `sysex` in ascending position. With two messages and a SysEx at position 1, the order is
// message 0, SysEx, message 1. The loop runs one past the last message so that a SysEx after it is
// still delivered.
void MidiInput::ReceiveInOrder(const std::vector<MidiMessage>& messages,
                               const std::vector<SysExMessage>& sysex) {
  std::size_t next = 0;
  for (std::size_t i = 0; i <= messages.size(); ++i) {
    for (; next < sysex.size() && sysex[next].position <= i; ++next) Receive(sysex[next]);
    if (i < messages.size()) Receive(messages[i]);
  }
}

void MidiInput::Receive(const MidiMessage& m) {
  const std::uint8_t type = m.Type();
  if (type >= 0xF0) {
    // The arpeggiator follows the clock whether or not the sequencer does.
    if (type == midi::kClock) player_.ClockPulse();
    if (type == midi::kStart) player_.ClockStart();
    if (!clockSync_) return;
    switch (type) {
      case midi::kStart: {
        clockRunning_ = true;
        clockCount_ = 0;
        SelectionUnit& unit = sequencer_.Unit();
        // The lower bound is looked up when the job runs, not when Start arrives.
        unit.Submit(SelectionUnit::Kind::Other, [this] {
          sequencer_.GoToStep(sequencer_.PatternStore()[0][kRowLowerBound]);
          image_.FlushImage(ChipImage::Flush::ChangedOnly);
        });
        break;
      }
      case midi::kContinue:
        // The count survives Stop: halted after four clocks, the sequencer steps on the second
        // clock after Continue.
        clockRunning_ = true;
        break;
      case midi::kStop:
        clockRunning_ = false;
        break;
      case midi::kClock:
        ClockTick();
        break;
      default:
        break;
    }
    return;
  }
  // Multi plays channels 1 to 3 on their own voices, whatever channel the others listen to.
  if (player_.Mode() != VoiceMode::Multi && channel_ != kOmni && m.Channel() != channel_) return;
  switch (type) {
    case midi::kNoteOn:
      if (m.data2 > 0) {
        // A velocity binding moves its control as a controller would, before the note sounds.
        if (!controllers_.VelocityControl().empty()) {
          MoveControl(controllers_.VelocityControl(), m.data2);
        }
        player_.NoteOn(m.data1, m.Channel());
        break;
      }
      // A note-on with velocity 0 is a note-off in MIDI.
      [[fallthrough]];
    case midi::kNoteOff:
      player_.NoteOff(m.data1, m.Channel());
      break;
    case midi::kControlChange:
      ControlChange(m.data1, m.data2);
      break;
    // Program 0 clicks PS1 and program 8 clicks PS9; higher programs are ignored.
    case midi::kProgramChange:
      // The nine preset slots; a user's click, which saves the slot being left.
      if (m.data1 < 9) panel_.UserClick(panel_.Get("PS" + std::to_string(m.data1 + 1)));
      break;
    case midi::kPitchBend:
      // Two 7-bit halves, low one first: 0 and 64 give 8192, the centre, hence no bend. The raw
      // value is kept so that a new range can be applied to a wheel already held.
      bendValue_ = m.data1 | (m.data2 << 7);
      player_.SetBend((bendValue_ - 8192) / 8192.0 * bendRange_);
      break;
    default:
      break;
  }
}

void MidiInput::ClockTick() {
  if (!clockRunning_) return;
  if (++clockCount_ < kClocksPerSixteenth) return;
  clockCount_ = 0;
  sequencer_.Unit().Submit(SelectionUnit::Kind::Other, [this] {
    sequencer_.StepForward();
    image_.FlushImage(ChipImage::Flush::ChangedOnly);
  });
}

void MidiInput::ControlChange(int cc, int value) {
  switch (cc) {
    case 101:
      rpnMsb_ = value;
      return;
    case 100:
      rpnLsb_ = value;
      return;
    case 6:
    case 38:
      // Data entry counts only while RPN 0 is selected; both halves start at 127, so a stray CC 6
      // changes nothing. Semitones 2 and cents 50 make a range of 2.5.
      if (rpnMsb_ == 0 && rpnLsb_ == 0) {
        (cc == 6 ? rangeSemitones_ : rangeCents_) = value;
        bendRange_ = rangeSemitones_ + rangeCents_ / 100.0;
        player_.SetBend((bendValue_ - 8192) / 8192.0 * bendRange_);
      }
      return;
    case 5:  // portamento time
      player_.SetGlideMs(value * kGlideMsPerStep);
      return;
    case 65:  // portamento on/off
      player_.SetGlide(value >= 64);
      return;
    case 120:  // all sound off
    case 123:  // all notes off
      player_.AllNotesOff();
      return;
    default:
      break;
  }
  if (IsReservedController(cc)) return;
  if (!learnControl_.empty()) {
    const std::string control = learnControl_;
    auto done = std::move(learnDone_);
    // The learn ends before binding, so `done` may start another one without it being cancelled
    // here. A refused binding also ends it, without calling `done`.
    CancelLearn();
    if (controllers_.Bind(cc, control)) {
      if (!mapFile_.empty()) {
        if (const auto problem = controllers_.Save(mapFile_)) errors_.Report(*problem);
      }
      if (done) done(cc);
    }
  }
  // Looked up after the learn, so a controller just bound moves its control with this same
  // message.
  const std::string& control = controllers_.Control(cc);
  if (!control.empty()) MoveControl(control, value);
}

int ScaleController(const ControlDef& d, int value) {
  if (d.kind == Kind::CheckBox) return value >= 64 ? 1 : 0;
  // A vertical slider has its minimum at the top: a fader pushed up puts the thumb up.
  const int v = d.vertical ? 127 - value : value;
  // Over 0..15, value 100 gives 11.8, rounded to 12; a vertical slider uses 27 instead and gives
  // 3.
  return d.min + static_cast<int>(std::lround(static_cast<double>(v) * (d.max - d.min) / 127.0));
}

void MidiInput::MoveControl(const std::string& name, int value) {
  const ControlId id = panel_.Find(name);
  if (id == kNoControl) return;
  const int target = ScaleController(panel_.Def(id), value);
  // Neighbouring controller values can land on one setting (98 to 105 all give 12 over 0..15); the
  // repeats stop here.
  if (panel_.Value(id) == target) return;
  panel_.UserSetValue(id, target);
}

}  // namespace sidpanel
