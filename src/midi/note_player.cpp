#include "midi/note_player.h"

#include "chiplink/chip_registers.h"

namespace sidpanel {

namespace {
constexpr std::uint8_t kGate = chip::kGateBit;
constexpr auto kControlRegister = chip::kVoiceControl;
}  // namespace

NotePlayer::NotePlayer(Panel& panel, ChipImage& image)
    : panel_(panel),
      image_(image),
      frequency_{panel.Get("VCO1_F"), panel.Get("VCO2_F"), panel.Get("VCO3_F")} {}

void NotePlayer::SetMode(VoiceMode mode) {
  if (mode == allocator_.Mode()) return;
  Apply(allocator_.AllOff());
  allocator_.SetMode(mode);
}

void NotePlayer::NoteOn(int note) {
  Apply(allocator_.NoteOn(note));
}
void NotePlayer::NoteOff(int note) {
  Apply(allocator_.NoteOff(note));
}
void NotePlayer::AllNotesOff() {
  Apply(allocator_.AllOff());
}

void NotePlayer::SetBend(double semitones) {
  bend_ = semitones;
  for (int v = 0; v < 3; ++v) {
    if (allocator_.VoiceNote(v) >= 0) SetPitch(v, allocator_.VoiceNote(v));
  }
}

void NotePlayer::Apply(const std::vector<VoiceEvent>& events) {
  for (const VoiceEvent& e : events) {
    switch (e.kind) {
      case VoiceEvent::Kind::Start:
        // An open gate (a stolen voice, the LFO's or a step's gate) must close first, or the
        // envelope would not start again.
        if (image_.RegisterImage[kControlRegister[e.voice]] & kGate) SetGate(e.voice, false);
        SetPitch(e.voice, e.note);
        SetGate(e.voice, true);
        break;
      case VoiceEvent::Kind::Glide:
        SetPitch(e.voice, e.note);
        break;
      case VoiceEvent::Kind::Stop:
        SetGate(e.voice, false);
        break;
    }
  }
}

void NotePlayer::SetPitch(int voice, int note) {
  panel_.UserSetValue(frequency_[voice], NoteRegister(note + bend_, tuning_));
}

void NotePlayer::SetGate(int voice, bool open) {
  auto& reg = image_.RegisterImage[kControlRegister[voice]];
  reg = open ? static_cast<std::uint8_t>(reg | kGate) : static_cast<std::uint8_t>(reg & ~kGate);
  image_.FlushImage(ChipImage::Flush::ChangedOnly);
}

}  // namespace sidpanel
