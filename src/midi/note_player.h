#pragma once
// Notes on the panel, played as a user would: a note-on moves the voice's frequency slider (its
// handler writes the frequency registers), then sets the voice's gate bit in the image and
// flushes; a note-off clears the gate bit and flushes. So the image, the flush, the sound files
// and the sequencer see nothing they would not see from a user's hands.

#include "midi/pitch.h"
#include "midi/voice_allocator.h"
#include "panel/panel.h"
#include "panel/register_image.h"

namespace sidpanel {

// Thread: the panel's thread.
class NotePlayer {
 public:
  NotePlayer(Panel& panel, ChipImage& image);

  void SetTuning(const Tuning& t) { tuning_ = t; }
  const Tuning& GetTuning() const { return tuning_; }
  // Ends the notes that sound, then plays on in the new mode.
  void SetMode(VoiceMode mode);
  VoiceMode Mode() const { return allocator_.Mode(); }

  void NoteOn(int note);
  void NoteOff(int note);
  void AllNotesOff();
  // Pitch bend in semitones (±range at the wheel's ends); moves every voice that holds a note.
  void SetBend(double semitones);
  double Bend() const { return bend_; }

  const VoiceAllocator& Allocator() const { return allocator_; }

 private:
  void Apply(const std::vector<VoiceEvent>& events);
  void SetPitch(int voice, int note);
  void SetGate(int voice, bool open);

  Panel& panel_;
  ChipImage& image_;
  Tuning tuning_;
  VoiceAllocator allocator_;
  ControlId frequency_[3];
  double bend_ = 0;
};

}  // namespace sidpanel
