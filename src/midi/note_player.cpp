// SPDX-License-Identifier: GPL-2.0-or-later
#include "midi/note_player.h"

#include <algorithm>
#include <cmath>

#include "chiplink/chip_registers.h"

namespace sidpanel {

namespace {
// Lays MIDI notes over the sound's registers without changing the sound itself. A key goes either
// through the arpeggiator or straight to the voice allocator; the resulting voice events reach
// Play, which records them in three lanes of pitch, gate and strike. Flush then has the image
// rebuild what the chip gets, and Compose merges the lanes into it. Tick moves glides and the
// free-running arpeggiator, while ClockPulse drives the synced one. The lanes are the shared
// state, so a change to them takes effect on the chip only with the next flush.
constexpr std::uint8_t kGate = chip::kGateBit;
constexpr std::uint8_t kWaveforms = 0xF0;
constexpr std::uint8_t kVoice3Off = 0x80;
constexpr int kClocksPerQuarter = 24;

std::size_t Base(int voice) {
  return static_cast<std::size_t>(chip::kVoiceStride * voice);
}
std::size_t Control(int voice) {
  return static_cast<std::size_t>(chip::kVoiceControl[static_cast<std::size_t>(voice)]);
}
int Word(const Image& image, int voice) {
  return image[Base(voice)] | (image[Base(voice) + 1] << 8);
}
// Stores the low byte first, so 0x1D45 becomes 0x45 then 0x1D. The clamp keeps a value outside
// 0..65535 from wrapping into an unrelated pitch.
void SetWord(Image& image, int voice, long value) {
  const auto v = static_cast<unsigned>(std::clamp<long>(value, 0, kMaxFrequencyRegister));
  image[Base(voice)] = static_cast<std::uint8_t>(v & 0xFF);
  image[Base(voice) + 1] = static_cast<std::uint8_t>(v >> 8);
}
}  // namespace

// The fallback to 0 means callers always get a valid voice index; Compose uses it without a check.
int FirstSoundingVoice(const Image& sound) {
  for (int v = 0; v < chip::kVoices; ++v) {
    if ((sound[Control(v)] & kWaveforms) == 0) continue;
    if (v == 2 && (sound[chip::kModeVolume] & kVoice3Off)) continue;
    return v;
  }
  return 0;
}

NotePlayer::NotePlayer(Panel& panel, ChipImage& image)
    : panel_(panel),
      image_(image),
      frequency_{panel.Get("VCO1_F"), panel.Get("VCO2_F"), panel.Get("VCO3_F")} {
  // The image and the panel both hold on to this object from here on, which is why copying is
  // deleted and the destructor undoes both registrations.
  image_.SetOverlay(this);
  // The user taking a voice's frequency in hand ends a released note's hold on that voice.
  userObserver_ = panel_.AddUserActionObserver([this](ControlId id, bool after) {
    if (!after) return;
    for (int v = 0; v < 3; ++v) {
      if (id != frequency_[static_cast<std::size_t>(v)]) continue;
      const int l = LaneOfVoice(v);
      if (l < 0) continue;
      Lane& lane = lanes_[static_cast<std::size_t>(l)];
      // A held note keeps its pitch against the user's move; only a released one still showing
      // gives way. In Sound and Unison all three controls map to lane 0, so moving one of them
      // frees all three voices.
      if (lane.gate || !lane.shown) continue;
      lane.shown = false;
      Flush();
      if (onPlayChange) onPlayChange();
    }
  });
}

NotePlayer::~NotePlayer() {
  panel_.RemoveUserActionObserver(userObserver_);
  image_.SetOverlay(nullptr);
}

bool NotePlayer::Timbre() const {
  return Mode() == VoiceMode::Poly || Mode() == VoiceMode::Unison;
}

// Maps a chip voice to the lane that drives it, or -1 when notes leave that voice alone, as for
// voices 1 and 2 in Mono. Callers must test for -1 before indexing lanes_.
int NotePlayer::LaneOfVoice(int voice) const {
  switch (Mode()) {
    case VoiceMode::Sound:
    case VoiceMode::Unison:
      return 0;
    case VoiceMode::Mono:
      return voice == 0 ? 0 : -1;
    case VoiceMode::Poly:
    case VoiceMode::Multi:
      return voice;
  }
  return -1;
}

void NotePlayer::SetMode(VoiceMode mode) {
  if (mode == Mode()) return;
  // The arpeggiator's note is ended while the allocator is still in the mode that started it. The
  // events of AllOff can be dropped because the lanes are reset wholesale just below; that reset
  // also sets note to -1, so the first note in the new mode does not glide.
  StopArpNote();
  arp_.Clear();
  allocator_.AllOff();
  allocator_.SetMode(mode);
  for (Lane& lane : lanes_) lane = Lane{};
  taken_ = {};
  Flush();
  TellTicks();
  if (onPlayChange) onPlayChange();
}

void NotePlayer::SetUnisonDetune(double cents) {
  detuneCents_ = std::clamp(cents, 0.0, 100.0);
  Flush();
}

void NotePlayer::NoteOn(int note, int channel) {
  if (arpSettings_.on) {
    // Taken before Press, since afterwards the set is no longer empty. Later keys of a chord only
    // join the set and wait for the next step.
    const bool wasEmpty = arp_.Empty();
    arp_.Press(note);
    arpChannel_ = channel;
    if (wasEmpty) {
      // The first note of a chord sounds at once; the rate counts from it.
      arpElapsedMs_ = 0;
      clockCount_ = 0;
      arp_.Restart();
      ArpStep();
    }
    TellTicks();
    return;
  }
  Play(allocator_.NoteOn(note, channel));
}

void NotePlayer::NoteOff(int note, int channel) {
  if (arpSettings_.on) {
    arp_.Release(note);
    // While other keys remain, the sounding note is left to run until the next step replaces it,
    // even if its own key was the one released.
    if (arp_.Empty()) StopArpNote();
    TellTicks();
    return;
  }
  Play(allocator_.NoteOff(note, channel));
}

void NotePlayer::AllNotesOff() {
  StopArpNote();
  arp_.Clear();
  Play(allocator_.AllOff());
}

void NotePlayer::SetBend(double semitones) {
  bend_ = semitones;
  Flush();
}

void NotePlayer::SetArp(const ArpSettings& settings) {
  const bool wasOn = arpSettings_.on;
  arpSettings_ = settings;
  arpSettings_.octaves = std::clamp(arpSettings_.octaves, 1, 3);
  // Tick takes off at most one step's worth of time per call, so a rate below one tick would let
  // arpElapsedMs_ grow without end.
  arpSettings_.rateMs = std::max(arpSettings_.rateMs, kPlayTickMs);
  arp_.SetLatch(arpSettings_.latch);
  if (arpSettings_.on != wasOn) {
    // Notes held across the switch would never hear their note-off in the other path.
    StopArpNote();
    arp_.Clear();
    Play(allocator_.AllOff());
  } else if (arp_.Empty()) {
    StopArpNote();
  }
  TellTicks();
}

// The old note is stopped before the next is asked for, so when the arpeggiator has nothing to
// give the step ends in silence.
void NotePlayer::ArpStep() {
  StopArpNote();
  const auto next = arp_.Next(arpSettings_.pattern, arpSettings_.octaves);
  if (!next) return;
  arpNote_ = *next;
  Play(allocator_.NoteOn(arpNote_, arpChannel_));
}

void NotePlayer::StopArpNote() {
  if (arpNote_ < 0) return;
  const int note = arpNote_;
  // Cleared before Play, because Play ends in TellTicks, and WantsTicks would otherwise still
  // count this note as running.
  arpNote_ = -1;
  Play(allocator_.NoteOff(note, arpChannel_));
}

bool NotePlayer::WantsTicks() const {
  for (const Lane& lane : lanes_) {
    if (lane.gliding) return true;
  }
  // A division of 0 means the arpeggiator runs on its own rate; with another value ClockPulse
  // steps it and no timer is needed for it.
  return arpSettings_.on && arpSettings_.division == 0 && (!arp_.Empty() || arpNote_ >= 0);
}

void NotePlayer::TellTicks() {
  const bool wanted = WantsTicks();
  if (wanted == ticksWanted_) return;
  // Recorded before the callback, so a callback that leads back here does not report the same
  // change twice.
  ticksWanted_ = wanted;
  if (onTicksWanted) onTicksWanted(wanted);
}

void NotePlayer::Tick() {
  ++tickCount_;
  if (arpSettings_.on && arpSettings_.division == 0 && (!arp_.Empty() || arpNote_ >= 0)) {
    arpElapsedMs_ += kPlayTickMs;
    if (arpElapsedMs_ >= arpSettings_.rateMs) {
      // Subtracting instead of zeroing carries the overshoot on. At a rate of 12 ms the steps fall
      // after 3, 2, 3, 2 and 2 ticks: 60 ms for five steps, exact on average.
      arpElapsedMs_ -= arpSettings_.rateMs;
      ArpStep();
    }
  }
  bool moving = false;
  for (Lane& lane : lanes_) {
    if (!lane.gliding) continue;
    // Time runs on at every tick, even those that send nothing, so a coarser stepTicks_ makes
    // bigger steps but not a slower glide.
    lane.glideElapsedMs += kPlayTickMs;
    moving = true;
  }
  // Steps no closer than the link carries; the last one lands on the note.
  if (moving && tickCount_ % stepTicks_ == 0) {
    for (Lane& lane : lanes_) {
      if (!lane.gliding) continue;
      // A glide from 60 to 72 over 100 ms stands at t = 0.25 after 25 ms, which gives pitch 63. If
      // the glide time is set to 0 on the way, t is 1 and the glide ends at this step.
      const double t = glideMs_ > 0 ? std::min(1.0, double(lane.glideElapsedMs) / glideMs_) : 1.0;
      lane.pitch = lane.glideFrom + (lane.note - lane.glideFrom) * t;
      if (t >= 1.0) lane.gliding = false;
    }
    Flush();
  }
  TellTicks();
}

void NotePlayer::ClockPulse() {
  if (!arpSettings_.on || arpSettings_.division == 0) return;
  // A whole note is 4 * 24 = 96 pulses, so division 16 steps every 6 pulses and division 8 every
  // 12.
  if (++clockCount_ < 4 * kClocksPerQuarter / arpSettings_.division) return;
  clockCount_ = 0;
  if (!arp_.Empty() || arpNote_ >= 0) ArpStep();
}

void NotePlayer::ClockStart() {
  // Only the count restarts here; with division 16 the next step comes on the sixth pulse after
  // this.
  clockCount_ = 0;
  arp_.Restart();
}

void NotePlayer::MoveTo(Lane& lane, int note) {
  // Must be worked out before lane.note is overwritten: a lane that has played nothing yet has no
  // pitch to glide from. The start is the current pitch, not the last target, so a note arriving
  // while a glide from 60 to 72 is at 66 sets off from 66.
  const bool glide = glideOn_ && glideMs_ > 0 && lane.note >= 0 && lane.pitch != note;
  lane.glideFrom = lane.pitch;
  lane.glideElapsedMs = 0;
  lane.gliding = glide;
  lane.note = note;
  if (!glide) lane.pitch = note;
}

void NotePlayer::Play(const std::vector<VoiceEvent>& events) {
  if (events.empty()) return;
  for (const VoiceEvent& e : events) {
    Lane& lane = lanes_[static_cast<std::size_t>(e.voice)];
    switch (e.kind) {
      case VoiceEvent::Kind::Start:
        MoveTo(lane, e.note);
        lane.gate = true;
        lane.shown = true;
        lane.strike = true;
        break;
      case VoiceEvent::Kind::Glide:
        // No strike here: the pitch moves on under the same envelope.
        MoveTo(lane, e.note);
        break;
      case VoiceEvent::Kind::Stop:
        lane.gate = false;
        // Freezes the wheel's position for the release; shown stays set, so the pitch remains on
        // the chip.
        lane.heldBend = bend_;
        break;
    }
  }
  Flush();
  TellTicks();
  if (onPlayChange) onPlayChange();
}

void NotePlayer::Flush() {
  image_.FlushImage(ChipImage::Flush::ChangedOnly);
}

// Overwrites only what notes change, so chip must come in already holding the sound. The order
// matters: gate edges first, then the shared timbre, which rewrites the control registers, then
// frequencies, and last the notes' gates on top of those registers.
void NotePlayer::Compose(const Image& sound, Image& chip, std::array<bool, 3>& restrike) {
  const VoiceMode mode = Mode();
  // The sound's own gate opening (the LFO's pulse, a step's trigger) plays the sound on that
  // voice: a releasing note gives the voice back to it, a held one is struck again.
  std::array<bool, 3> rose{};
  for (int v = 0; v < 3; ++v) {
    const bool open = (sound[Control(v)] & kGate) != 0;
    rose[static_cast<std::size_t>(v)] = open && !soundGate_[static_cast<std::size_t>(v)];
    soundGate_[static_cast<std::size_t>(v)] = open;
  }
  for (int v = 0; v < 3; ++v) {
    const int l = LaneOfVoice(v);
    if (l < 0 || !rose[static_cast<std::size_t>(v)]) continue;
    Lane& lane = lanes_[static_cast<std::size_t>(l)];
    // In Sound and Unison one voice's rising gate is enough to hand all three back, as they share
    // lane 0.
    if (!lane.gate) lane.shown = false;
  }

  const int lead = FirstSoundingVoice(sound);
  if (Timbre()) {
    // Every voice plays the lead's waveform, pulse width, envelope and filter routing; sync,
    // ring and the test bit are off, and VCO 3 is heard.
    const std::size_t lb = Base(lead);
    for (int v = 0; v < 3; ++v) {
      const std::size_t b = Base(v);
      for (const std::size_t r : {std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{6}}) {
        chip[b + r] = sound[lb + r];
      }
      chip[Control(v)] = static_cast<std::uint8_t>((sound[Control(lead)] & kWaveforms) |
                                                   (sound[Control(v)] & kGate));
      const auto bit = static_cast<std::uint8_t>(1u << v);
      // The lead's routing bit is copied to each voice's own bit: with lead 1 and bit 0x02 set in
      // the sound, the chip gets all of 0x07.
      const bool routed = (sound[chip::kFilterResonance] >> lead) & 1u;
      chip[chip::kFilterResonance] = static_cast<std::uint8_t>(
          routed ? (chip[chip::kFilterResonance] | bit) : (chip[chip::kFilterResonance] & ~bit));
    }
    chip[chip::kModeVolume] = static_cast<std::uint8_t>(chip[chip::kModeVolume] & ~kVoice3Off);
  }

  const auto reg = [this](const Lane& lane, double cents) {
    return NoteRegister(lane.pitch + (lane.gate ? bend_ : lane.heldBend) + cents / 100.0, tuning_);
  };
  switch (mode) {
    case VoiceMode::Sound: {
      const Lane& lane = lanes_[0];
      if (!lane.shown) break;
      const int played = reg(lane, 0);
      const int leadValue = Word(sound, lead);
      // A lead at 0 has no interval to keep and would divide by zero below, so all voices take the
      // note itself.
      if (leadValue == 0) {
        for (int v = 0; v < 3; ++v) SetWord(chip, v, played);
        break;
      }
      // Every voice keeps its interval to the lead; one that would leave the chip's range plays
      // as many octaves lower as it needs, as a note does.
      const double scale = double(played) / leadValue;
      for (int v = 0; v < 3; ++v) {
        // With the lead at 4000, another voice at 16000 and a note of 20000, the scale is 5; 80000
        // does not fit and is halved to 40000.
        double value = Word(sound, v) * scale;
        while (value > kMaxFrequencyRegister + 0.5) value /= 2;
        SetWord(chip, v, std::lround(value));
      }
      break;
    }
    case VoiceMode::Unison: {
      const Lane& lane = lanes_[0];
      if (!lane.shown) break;
      SetWord(chip, 0, reg(lane, 0));
      SetWord(chip, 1, reg(lane, detuneCents_));
      SetWord(chip, 2, reg(lane, -detuneCents_));
      break;
    }
    case VoiceMode::Mono:
    case VoiceMode::Poly:
    case VoiceMode::Multi:
      for (int v = 0; v < 3; ++v) {
        const int l = LaneOfVoice(v);
        if (l >= 0 && lanes_[static_cast<std::size_t>(l)].shown) {
          SetWord(chip, v, reg(lanes_[static_cast<std::size_t>(l)], 0));
        }
      }
      break;
  }

  for (int v = 0; v < 3; ++v) {
    const auto i = static_cast<std::size_t>(v);
    const int l = LaneOfVoice(v);
    // Runs before the strike test, so a note struck in the same flush as the sound's gate opens
    // still takes that gate.
    if (rose[i] || !soundGate_[i]) taken_[i] = false;
    if (l < 0) continue;
    const Lane& lane = lanes_[static_cast<std::size_t>(l)];
    if (lane.strike) taken_[i] = soundGate_[i];
    if (!lane.gate) {
      // The sound's gate may still be open from before the note; without clearing it here the
      // envelope would hold on instead of releasing.
      if (taken_[i]) chip[Control(v)] &= static_cast<std::uint8_t>(~kGate);
      continue;
    }
    chip[Control(v)] |= kGate;
    if (lane.strike || rose[i]) restrike[i] = true;
  }
  // Cleared only after the loop, since in Sound and Unison one lane's strike has to reach three
  // voices.
  for (Lane& lane : lanes_) lane.strike = false;
  lastChip_ = chip;
}

std::optional<NotePlayer::Played> NotePlayer::PlayedOn(int voice) const {
  const int l = LaneOfVoice(voice);
  if (l < 0 || !lanes_[static_cast<std::size_t>(l)].shown) return std::nullopt;
  // The chip value dates from the last Compose, while the sound's value is read from the image
  // now.
  return Played{Word(lastChip_, voice), Word(image_.RegisterImage(), voice),
                lanes_[static_cast<std::size_t>(l)].gate};
}

Message NotePlayer::PlayedText(int voice) const {
  const auto p = PlayedOn(voice);
  if (!p) return {};
  return Message::In(kReadoutContext, TRANSLATABLE("Readout", "spielt %1 \u00b7 Klang %2"),
                     NearestNoteName(p->chipValue, tuning_),
                     NearestNoteName(p->soundValue, tuning_));
}

}  // namespace sidpanel
