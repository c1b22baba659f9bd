// SPDX-License-Identifier: GPL-2.0-or-later
#include "midi/voice_allocator.h"

#include <algorithm>

namespace sidpanel {

namespace {
// Turns note-on and note-off into start, glide and stop events for up to three lanes. Poly chooses
// a voice by the stamps that the shared clock_ puts on voices_; the other modes go through LaneOf
// to MonoOn and MonoOff, which keep the held notes of a lane in held_. AllOff empties both. The
// names below are indexed by VoiceMode, so their order must follow the enum.
constexpr std::array<std::string_view, kVoiceModes> kModeNames = {"sound", "poly", "mono", "unison",
                                                                  "multi"};
}  // namespace

std::string_view VoiceModeName(VoiceMode mode) {
  return kModeNames[static_cast<std::size_t>(mode)];
}

// Exact, case-sensitive match; the index found is the enum value.
std::optional<VoiceMode> ParseVoiceMode(std::string_view name) {
  for (std::size_t i = 0; i < kModeNames.size(); ++i) {
    if (kModeNames[i] == name) return static_cast<VoiceMode>(i);
  }
  return std::nullopt;
}

void VoiceAllocator::SetMode(VoiceMode mode) {
  mode_ = mode;
  for (auto& h : held_) h.clear();
  // At the start VCO 1 counts as released longest ago, then VCO 2, then VCO 3.
  for (std::size_t v = 0; v < voices_.size(); ++v) voices_[v] = {-1, v};
  // Past the seeds 0, 1 and 2, so every later stamp counts as newer than an untouched voice.
  clock_ = voices_.size();
}

int VoiceAllocator::LaneOf(int channel) const {
  if (mode_ != VoiceMode::Multi) return 0;
  return channel >= 0 && channel < 3 ? channel : -1;
}

std::vector<VoiceEvent> VoiceAllocator::NoteOn(int note, int channel) {
  if (mode_ != VoiceMode::Poly) {
    const int lane = LaneOf(channel);
    return lane < 0 ? std::vector<VoiceEvent>{} : MonoOn(lane, note);
  }
  // The same note again (a keyboard that sends no note-off between) restarts its own voice.
  int pick = -1;
  for (int v = 0; v < 3; ++v) {
    if (voices_[static_cast<std::size_t>(v)].note == note) pick = v;
  }
  // Else the free voice released longest ago; with none free, the voice of the oldest note.
  for (const bool wantFree : {true, false}) {
    // The second pass runs only if the first found no free voice. Notes 60, 64, 67 get stamps 3,
    // 4, 5; releasing 64 stamps voice 1 with 6, and the next note takes voice 1. Without that
    // release it takes voice 0.
    if (pick >= 0) break;
    for (int v = 0; v < 3; ++v) {
      const Voice& c = voices_[static_cast<std::size_t>(v)];
      if ((c.note < 0) != wantFree) continue;
      if (pick < 0 || c.since < voices_[static_cast<std::size_t>(pick)].since) pick = v;
    }
  }
  // A stolen voice gets no Stop event, only the new Start; the later note-off of the lost note
  // matches no voice and returns nothing.
  voices_[static_cast<std::size_t>(pick)] = {note, clock_++};
  return {{VoiceEvent::Kind::Start, pick, note}};
}

std::vector<VoiceEvent> VoiceAllocator::NoteOff(int note, int channel) {
  if (mode_ != VoiceMode::Poly) {
    const int lane = LaneOf(channel);
    return lane < 0 ? std::vector<VoiceEvent>{} : MonoOff(lane, note);
  }
  for (std::size_t v = 0; v < voices_.size(); ++v) {
    if (voices_[v].note == note) {
      voices_[v] = {-1, clock_++};
      return {{VoiceEvent::Kind::Stop, static_cast<int>(v), note}};
    }
  }
  return {};
}

std::vector<VoiceEvent> VoiceAllocator::MonoOn(int lane, int note) {
  auto& held = held_[static_cast<std::size_t>(lane)];
  // A repeated note moves to the end instead of being listed twice, so one note-off removes it.
  std::erase(held, note);
  held.push_back(note);
  Voice& voice = voices_[static_cast<std::size_t>(lane)];
  // Legato: while a note is held the gate stays open and the pitch follows the newest note.
  const auto kind = voice.note >= 0 ? VoiceEvent::Kind::Glide : VoiceEvent::Kind::Start;
  voice = {note, clock_++};
  return {{kind, lane, note}};
}

std::vector<VoiceEvent> VoiceAllocator::MonoOff(int lane, int note) {
  auto& held = held_[static_cast<std::size_t>(lane)];
  const auto it = std::find(held.begin(), held.end(), note);
  if (it == held.end()) return {};
  // Only the newest note sounds. With 60 and 64 held, releasing 60 is silent, while releasing 64
  // glides back to 60.
  const bool sounding = std::next(it) == held.end();
  held.erase(it);
  if (!sounding) return {};
  Voice& voice = voices_[static_cast<std::size_t>(lane)];
  if (held.empty()) {
    voice = {-1, clock_++};
    return {{VoiceEvent::Kind::Stop, lane, note}};
  }
  voice.note = held.back();
  return {{VoiceEvent::Kind::Glide, lane, held.back()}};
}

std::vector<VoiceEvent> VoiceAllocator::AllOff() {
  std::vector<VoiceEvent> events;
  for (std::size_t v = 0; v < voices_.size(); ++v) {
    if (voices_[v].note >= 0) {
      events.push_back({VoiceEvent::Kind::Stop, static_cast<int>(v), voices_[v].note});
      voices_[v] = {-1, clock_++};
    }
  }
  // Otherwise a note held before AllOff could come back when a later note ends.
  for (auto& h : held_) h.clear();
  return events;
}

}  // namespace sidpanel
