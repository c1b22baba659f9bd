#include "midi/voice_allocator.h"

#include <algorithm>

namespace sidpanel {

void VoiceAllocator::SetMode(VoiceMode mode) {
  mode_ = mode;
  held_.clear();
  // At the start VCO 1 counts as released longest ago, then VCO 2, then VCO 3.
  for (std::size_t v = 0; v < voices_.size(); ++v) voices_[v] = {-1, v};
  clock_ = voices_.size();
}

std::vector<VoiceEvent> VoiceAllocator::NoteOn(int note) {
  if (mode_ != VoiceMode::Poly) return MonoOn(note);
  // The same note again (a keyboard that sends no note-off between) restarts its own voice.
  int pick = -1;
  for (int v = 0; v < 3; ++v) {
    if (voices_[static_cast<std::size_t>(v)].note == note) pick = v;
  }
  // Else the free voice released longest ago; with none free, the voice of the oldest note.
  for (const bool wantFree : {true, false}) {
    if (pick >= 0) break;
    for (int v = 0; v < 3; ++v) {
      const Voice& c = voices_[static_cast<std::size_t>(v)];
      if ((c.note < 0) != wantFree) continue;
      if (pick < 0 || c.since < voices_[static_cast<std::size_t>(pick)].since) pick = v;
    }
  }
  voices_[static_cast<std::size_t>(pick)] = {note, clock_++};
  return {{VoiceEvent::Kind::Start, pick, note}};
}

std::vector<VoiceEvent> VoiceAllocator::NoteOff(int note) {
  if (mode_ != VoiceMode::Poly) return MonoOff(note);
  for (std::size_t v = 0; v < voices_.size(); ++v) {
    if (voices_[v].note == note) {
      voices_[v] = {-1, clock_++};
      return {{VoiceEvent::Kind::Stop, static_cast<int>(v), note}};
    }
  }
  return {};
}

std::vector<VoiceEvent> VoiceAllocator::MonoOn(int note) {
  std::erase(held_, note);
  held_.push_back(note);
  std::vector<VoiceEvent> events;
  for (int v = 0; v < MonoVoices(); ++v) {
    Voice& voice = voices_[static_cast<std::size_t>(v)];
    // Legato: while a note is held the gate stays open and the pitch follows the newest note.
    const auto kind = voice.note >= 0 ? VoiceEvent::Kind::Glide : VoiceEvent::Kind::Start;
    voice = {note, clock_};
    events.push_back({kind, v, note});
  }
  ++clock_;
  return events;
}

std::vector<VoiceEvent> VoiceAllocator::MonoOff(int note) {
  const auto it = std::find(held_.begin(), held_.end(), note);
  if (it == held_.end()) return {};
  const bool sounding = std::next(it) == held_.end();
  held_.erase(it);
  if (!sounding) return {};
  std::vector<VoiceEvent> events;
  for (int v = 0; v < MonoVoices(); ++v) {
    Voice& voice = voices_[static_cast<std::size_t>(v)];
    if (held_.empty()) {
      voice = {-1, clock_};
      events.push_back({VoiceEvent::Kind::Stop, v, note});
    } else {
      voice.note = held_.back();
      events.push_back({VoiceEvent::Kind::Glide, v, held_.back()});
    }
  }
  ++clock_;
  return events;
}

std::vector<VoiceEvent> VoiceAllocator::AllOff() {
  std::vector<VoiceEvent> events;
  for (std::size_t v = 0; v < voices_.size(); ++v) {
    if (voices_[v].note >= 0) {
      events.push_back({VoiceEvent::Kind::Stop, static_cast<int>(v), voices_[v].note});
      voices_[v] = {-1, clock_++};
    }
  }
  held_.clear();
  return events;
}

}  // namespace sidpanel
