// SPDX-License-Identifier: GPL-2.0-or-later
#include "midi/asid_player.h"

#include "chiplink/chip_registers.h"

namespace sidpanel {

namespace {
constexpr std::uint8_t kResonanceBits = 0xF0;  // the rest of the register routes the voices

int VoiceOfControl(std::uint8_t reg) {
  for (int v = 0; v < chip::kVoices; ++v) {
    if (reg == chip::kVoiceControl[static_cast<std::size_t>(v)]) return v;
  }
  return -1;
}
int VoiceOfSustainRelease(std::uint8_t reg) {
  for (int v = 0; v < chip::kVoices; ++v) {
    if (reg == chip::kVoiceControl[static_cast<std::size_t>(v)] + 2) return v;
  }
  return -1;
}
}  // namespace

void AsidPlayer::Receive(const SysExMessage& m) {
  if (m.tooLong) ++counts_.tooLong;
  const asid::IncomingMessage in = asid::DecodeIncoming(m.bytes, m.cut, m.tooLong);
  switch (in.kind) {
    case asid::Incoming::kNotAsid:
      return;
    case asid::Incoming::kMalformed:
      Refuse(in.why);
      return;
    case asid::Incoming::kStart:
      Start();
      return;
    case asid::Incoming::kStop:
      Stop();
      return;
    case asid::Incoming::kRegisters:
      if (!started_) {
        Refuse(asid::Malformed::kNotStarted);
        return;
      }
      Play(in);
      return;
  }
}

void AsidPlayer::Refuse(asid::Malformed why) {
  ++counts_.refused;
  lastRefusal_ = why;
  heard_ = true;
  Changed();
}

void AsidPlayer::Start() {
  heard_ = true;
  lastNs_ = Now();
  if (started_) return;  // a player that starts again plays on from where it is
  started_ = true;
  // Until the stream sets a register the chip keeps what it holds.
  stream_ = image_.SentImage();
  Take();
}

void AsidPlayer::Take() {
  holding_ = true;
  image_.Hold(true);
  Changed();
}

void AsidPlayer::GiveBack() {
  holding_ = false;
  image_.Hold(false);
  // The panel's own sound back on the controls and, all of it, on the chip.
  mapping_.ShowImage();
  Changed();
}

void AsidPlayer::Stop() {
  if (!started_) return;
  started_ = false;
  if (holding_) {
    GiveBack();
  } else {
    Changed();
  }
}

void AsidPlayer::CheckQuiet() {
  if (holding_ && Now() >= lastNs_ + kQuietNs) GiveBack();
}

std::uint8_t AsidPlayer::Performed(std::uint8_t reg) const {
  std::uint8_t value = stream_[reg];
  if (const int v = VoiceOfControl(reg); v >= 0 && muted_[static_cast<std::size_t>(v)]) {
    value = static_cast<std::uint8_t>(value & ~chip::kGateBit);
  }
  if (const int v = VoiceOfSustainRelease(reg); v >= 0 && muted_[static_cast<std::size_t>(v)]) {
    value = 0;
  }
  if (filterHeld_) {
    const Image& own = image_.RegisterImage();
    if (reg == chip::kFilterCutoff || reg == chip::kFilterCutoff + 1) value = own[reg];
    if (reg == chip::kFilterResonance) {
      value = static_cast<std::uint8_t>((own[reg] & kResonanceBits) | (value & ~kResonanceBits));
    }
  }
  return value;
}

void AsidPlayer::Play(const asid::IncomingMessage& m) {
  lastNs_ = Now();
  if (!holding_) {
    // Back from a pause: the chip gets the stream's whole state before what the message adds.
    Take();
    for (int reg = 0; reg < asid::kCarriedRegisters; ++reg) {
      image_.WriteHeld(static_cast<std::uint8_t>(reg), Performed(static_cast<std::uint8_t>(reg)));
    }
  }
  for (const auto& [reg, value] : m.writes) {
    stream_[reg] = value;
    image_.WriteHeld(reg, Performed(reg));
  }
  ++counts_.played;
  // The controls show what the stream plays, not what the performance controls make of it.
  mapping_.ShowOther(stream_);
}

void AsidPlayer::Rewrite(std::uint8_t reg) {
  if (!holding_) return;
  const std::uint8_t value = Performed(reg);
  if (image_.SentImage()[reg] != value) image_.WriteHeld(reg, value);
}

void AsidPlayer::SetMuted(int voice, bool muted) {
  if (voice < 0 || voice >= chip::kVoices) return;
  muted_[static_cast<std::size_t>(voice)] = muted;
  const auto control =
      static_cast<std::uint8_t>(chip::kVoiceControl[static_cast<std::size_t>(voice)]);
  // Sustain and release first: a gate closed on them fades at once.
  Rewrite(static_cast<std::uint8_t>(control + 2));
  Rewrite(control);
}

void AsidPlayer::SetFilterHeld(bool held) {
  filterHeld_ = held;
  Rewrite(chip::kFilterCutoff);
  Rewrite(chip::kFilterCutoff + 1);
  Rewrite(chip::kFilterResonance);
}

std::string AsidPlayer::StatusText() const {
  if (!heard_) return {};
  std::string text = holding_ ? "ASID: playing" : started_ ? "ASID: paused" : "ASID: stopped";
  if (counts_.refused > 0) {
    text += ", " + std::to_string(counts_.refused) +
            (counts_.refused == 1 ? " message refused" : " messages refused") +
            " (last: " + asid::MalformedText(lastRefusal_) + ")";
  }
  return text;
}

}  // namespace sidpanel
