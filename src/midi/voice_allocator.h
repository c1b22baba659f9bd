// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Which lane plays which note: no panel, no chip, only the decisions, so the rules can be tested
// as tables of note sequences. A lane is what the note player maps onto the chip's voices: in
// poly one lane per voice, in multi one lane per MIDI channel (and voice), in the other modes
// lane 0 alone, which the player spreads over the voices the mode plays.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sidpanel {

enum class VoiceMode : std::uint8_t {
  Sound,   // the whole sound plays each note, last note priority: lane 0
  Poly,    // a new note takes the free voice released longest ago, else the oldest note's voice
  Mono,    // VCO 1 only, last note priority, back to a still-held note when the newest ends
  Unison,  // like Mono, on all three voices at once
  Multi,   // MIDI channels 1, 2, 3 each play their own voice, last note priority
};
inline constexpr int kVoiceModes = 5;

// "sound", "poly", "mono", "unison", "multi".
std::string_view VoiceModeName(VoiceMode mode);
std::optional<VoiceMode> ParseVoiceMode(std::string_view name);

struct VoiceEvent {
  enum class Kind : std::uint8_t {
    Start,  // the lane's note begins: set the pitch, open the gate (closing it first if open)
    Glide,  // the gate stays open; only the pitch moves to the note
    Stop,   // close the gate
  };
  Kind kind;
  int voice;  // the lane, 0..2
  int note;
  friend bool operator==(const VoiceEvent&, const VoiceEvent&) = default;
};

// Thread: one thread at a time.
class VoiceAllocator {
 public:
  explicit VoiceAllocator(VoiceMode mode = VoiceMode::Sound) { SetMode(mode); }

  // Forgets every held note (the caller closes the gates it was told to open).
  void SetMode(VoiceMode mode);
  VoiceMode Mode() const { return mode_; }

  // channel: 0..15; only multi looks at it (channels 3 and up play nothing there).
  std::vector<VoiceEvent> NoteOn(int note, int channel = 0);
  std::vector<VoiceEvent> NoteOff(int note, int channel = 0);
  // Stops every lane that holds a note.
  std::vector<VoiceEvent> AllOff();

  // The note a lane holds with its gate open, -1 for none.
  int VoiceNote(int voice) const { return voices_[static_cast<std::size_t>(voice)].note; }

 private:
  struct Voice {
    int note = -1;
    std::uint64_t since = 0;  // when its note began, or when it was released
  };
  std::vector<VoiceEvent> MonoOn(int lane, int note);
  std::vector<VoiceEvent> MonoOff(int lane, int note);
  // The lane a note goes to outside poly, -1 for none.
  int LaneOf(int channel) const;

  VoiceMode mode_ = VoiceMode::Sound;
  std::array<Voice, 3> voices_{};
  std::uint64_t clock_ = 0;
  std::array<std::vector<int>, 3> held_;  // last-note lanes: held notes, oldest first
};

}  // namespace sidpanel
