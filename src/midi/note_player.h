// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Notes on the chip, never on the sound. The player is the register image's overlay: a note sets
// the playing voices' frequency registers and gate bits in what the flush sends, on top of the
// sound the image keeps; the panel, the presets, the pattern, the undo and the history see only
// the user's edits. A held note stays on top of whatever sound comes (a preset, a step, "Init");
// a released note keeps its pitch through the release, until a new note takes the voice, the
// LFO or a step opens the voice's gate for the sound, or the user moves the voice's frequency.
//
// Gates: a note takes its voice's gate. It opens it (striking the envelope again when it was
// open) and its release closes it, whatever the LFO or a step had opened before. A pulse or a
// trigger that opens the sound's gate afterwards strikes the envelope again (closed and opened
// within one flush) while the note is held, and its end leaves the note's gate open; with no note
// held it plays the sound's gate as ever.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "base/message.h"
#include "midi/arpeggiator.h"
#include "midi/pitch.h"
#include "midi/voice_allocator.h"
#include "panel/panel.h"
#include "panel/register_image.h"

namespace sidpanel {

inline constexpr int kPlayTickMs = 5;
inline constexpr double kDefaultUnisonDetuneCents = 7.0;

// The voice whose note the sound plays: the first with a waveform bit set (VCO 3 only while
// "3 aus" is off); VCO 1 when none sounds.
int FirstSoundingVoice(const Image& sound);

// Thread: the panel's thread.
class NotePlayer final : public ImageOverlay {
 public:
  NotePlayer(Panel& panel, ChipImage& image);
  ~NotePlayer() override;
  NotePlayer(const NotePlayer&) = delete;
  NotePlayer& operator=(const NotePlayer&) = delete;

  void SetTuning(const Tuning& t) { tuning_ = t; }
  const Tuning& GetTuning() const { return tuning_; }
  // Ends the notes that sound, then plays on in the new mode (the chip gets the change at once).
  void SetMode(VoiceMode mode);
  VoiceMode Mode() const { return allocator_.Mode(); }
  // Unison's spread: VCO 2 this many cents above the note, VCO 3 as far below; 0 for none.
  void SetUnisonDetune(double cents);
  double UnisonDetune() const { return detuneCents_; }

  // channel 0..15; only multi looks at it.
  void NoteOn(int note, int channel = 0);
  void NoteOff(int note, int channel = 0);
  void AllNotesOff();
  // Pitch bend in semitones (±range at the wheel's ends); moves every voice that holds a note.
  void SetBend(double semitones);
  double Bend() const { return bend_; }

  // Glide: each new note's pitch moves from the last one over `ms`, in steps of the 5 ms timer,
  // no more often than every `stepTicks` ticks (what the chip link carries).
  void SetGlide(bool on) { glideOn_ = on; }
  bool GlideOn() const { return glideOn_; }
  void SetGlideMs(int ms) { glideMs_ = ms < 0 ? 0 : ms; }
  int GlideMs() const { return glideMs_; }
  void SetGlideStepTicks(int ticks) { stepTicks_ = ticks < 1 ? 1 : ticks; }
  int GlideStepTicks() const { return stepTicks_; }

  void SetArp(const ArpSettings& settings);
  const ArpSettings& Arp() const { return arpSettings_; }

  // The 5 ms timer: wanted while a glide moves or the arpeggiator runs on its own rate.
  bool WantsTicks() const;
  void Tick();
  // Called when WantsTicks changes (the driver starts or stops its timer).
  std::function<void(bool)> onTicksWanted;
  // The MIDI clock (24 a quarter note) and its Start, for the arpeggiator in sync.
  void ClockPulse();
  void ClockStart();

  // What a voice plays on the chip when a note (held or releasing) is on it.
  struct Played {
    int chipValue;   // the frequency register the chip has
    int soundValue;  // the sound's own
    bool held;       // the note's gate is open
  };
  std::optional<Played> PlayedOn(int voice) const;
  // "spielt A4 · Klang C4" for a voice a note plays, empty otherwise.
  Message PlayedText(int voice) const;
  // Told after notes begin or end (not at every glide step).
  std::function<void()> onPlayChange;

  const VoiceAllocator& Allocator() const { return allocator_; }

  void Compose(const Image& sound, Image& chip, std::array<bool, 3>& restrike) override;

 private:
  struct Lane {
    int note = -1;        // the note it plays, or played last
    bool gate = false;    // the note is held
    bool shown = false;   // its pitch is on the chip (held, or releasing)
    bool strike = false;  // a new note: the envelope starts over at the next flush
    double pitch = 0;     // where the glide is, in notes (no bend)
    double heldBend = 0;  // the bend when the note was released: a release keeps its pitch
    double glideFrom = 0;
    int glideElapsedMs = 0;
    bool gliding = false;
  };

  void Play(const std::vector<VoiceEvent>& events);
  void MoveTo(Lane& lane, int note);
  int LaneOfVoice(int voice) const;
  bool Timbre() const;  // the mode plays the first sounding voice's timbre on every voice
  void ArpStep();
  void StopArpNote();
  void Flush();
  void TellTicks();

  Panel& panel_;
  ChipImage& image_;
  Tuning tuning_;
  VoiceAllocator allocator_;
  std::array<Lane, 3> lanes_{};
  std::array<bool, 3> soundGate_{};  // the sound's gates at the last flush
  std::array<bool, 3> taken_{};      // a note took the gate the sound holds open
  Image lastChip_{};
  Image lastSound_{};
  std::array<ControlId, 3> frequency_{};
  int userObserver_ = 0;
  double bend_ = 0;
  double detuneCents_ = kDefaultUnisonDetuneCents;
  bool glideOn_ = false;
  int glideMs_ = 0;
  int stepTicks_ = 1;
  int tickCount_ = 0;
  ArpSettings arpSettings_;
  Arpeggiator arp_;
  int arpNote_ = -1;
  int arpChannel_ = 0;
  int arpElapsedMs_ = 0;
  int clockCount_ = 0;
  bool ticksWanted_ = false;
};

}  // namespace sidpanel
