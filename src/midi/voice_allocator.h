#pragma once
// Which of the chip's three voices plays which note: no panel, no chip, only the decisions, so
// the rules can be tested as tables of note sequences.

#include <array>
#include <cstdint>
#include <vector>

namespace sidpanel {

enum class VoiceMode : std::uint8_t {
  Poly,    // a new note takes the free voice released longest ago, else the oldest note's voice
  Mono,    // VCO 1 only, last note priority, back to a still-held note when the newest ends
  Unison,  // like Mono, on all three voices at once
};

struct VoiceEvent {
  enum class Kind : std::uint8_t {
    Start,  // set the voice's pitch to the note, then open its gate (closing it first if open)
    Glide,  // the gate stays open; only the pitch moves to the note
    Stop,   // close the gate
  };
  Kind kind;
  int voice;  // 0..2 for VCO 1..3
  int note;
  friend bool operator==(const VoiceEvent&, const VoiceEvent&) = default;
};

// Thread: one thread at a time.
class VoiceAllocator {
 public:
  explicit VoiceAllocator(VoiceMode mode = VoiceMode::Poly) { SetMode(mode); }

  // Forgets every held note (the caller closes the gates it was told to open).
  void SetMode(VoiceMode mode);
  VoiceMode Mode() const { return mode_; }

  std::vector<VoiceEvent> NoteOn(int note);
  std::vector<VoiceEvent> NoteOff(int note);
  // Stops every voice that holds a note.
  std::vector<VoiceEvent> AllOff();

  // The note a voice holds with its gate open, -1 for none.
  int VoiceNote(int voice) const { return voices_[static_cast<std::size_t>(voice)].note; }

 private:
  struct Voice {
    int note = -1;
    std::uint64_t since = 0;  // when its note began, or when it was released
  };
  std::vector<VoiceEvent> MonoOn(int note);
  std::vector<VoiceEvent> MonoOff(int note);
  int MonoVoices() const { return mode_ == VoiceMode::Unison ? 3 : 1; }

  VoiceMode mode_ = VoiceMode::Poly;
  std::array<Voice, 3> voices_{};
  std::uint64_t clock_ = 0;
  std::vector<int> held_;  // mono and unison: held notes, oldest first
};

}  // namespace sidpanel
