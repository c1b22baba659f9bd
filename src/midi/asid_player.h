// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// ASID from the MIDI input: a player elsewhere (a tracker, a tune player) sends start, register
// data and stop, and the chip link plays the writes as they come. While a stream plays it holds
// the chip: the panel's own flushes wait, and the controls follow the stream as they follow a
// loaded sound, while the register image, the slots, the steps and the history keep the panel's
// own sound. At the stop the panel's sound goes back on the controls and, whole, to the chip.
//
// A malformed message changes nothing and is counted; it never ends the stream. A stream that goes
// quiet without its stop (a player paused or closed) gives the chip back after kQuietNs, as the
// stop would; register data that comes again takes it back, with the whole of the stream's state.
//
// Performance controls, as players on hardware offer them: a muted voice's gate and envelope
// level never reach the chip (its gate stays closed and its sustain and release at 0); the filter
// held keeps the panel's cutoff and resonance on the chip whatever the stream sends.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "asid/asid_message.h"
#include "midi/midi_parser.h"
#include "panel/register_image.h"
#include "panel/sound_mapping.h"

namespace sidpanel {

// Thread: the panel's thread.
class AsidPlayer {
 public:
  AsidPlayer(ChipImage& image, SoundMapping& mapping) : image_(image), mapping_(mapping) {}

  // A system exclusive message from the input; anything but ASID is left alone.
  void Receive(const SysExMessage& m);

  static constexpr std::int64_t kQuietNs = 2'000'000'000;

  // The stream holds the chip.
  bool Playing() const { return holding_; }
  // Started and not stopped, but quiet for kQuietNs: the panel has the chip meanwhile.
  bool Paused() const { return started_ && !holding_; }
  // When the stream counts as quiet: -1 while it holds no chip. The driver calls CheckQuiet then.
  std::int64_t QuietDueNs() const { return holding_ ? lastNs_ + kQuietNs : -1; }
  void CheckQuiet();
  struct Counts {
    std::uint64_t played = 0;   // register messages played
    std::uint64_t refused = 0;  // malformed ASID messages
    std::uint64_t tooLong = 0;  // system exclusive messages of any kind beyond the bound
  };
  const Counts& Count() const { return counts_; }
  asid::Malformed LastRefusal() const { return lastRefusal_; }
  // "ASID: playing", with the refusals when there were any; empty before the first message.
  std::string StatusText() const;

  // voice 0..2.
  void SetMuted(int voice, bool muted);
  bool Muted(int voice) const { return muted_[static_cast<std::size_t>(voice)]; }
  void SetFilterHeld(bool held);
  bool FilterHeld() const { return filterHeld_; }

  // Ends a stream that is playing as its stop would.
  void Stop();

  // Told when the stream starts or stops, or a message is refused (for a status line).
  std::function<void()> onChange;

 private:
  void Refuse(asid::Malformed why);
  void Start();
  void Take();
  void GiveBack();
  void Play(const asid::IncomingMessage& m);
  std::int64_t Now() { return image_.Bus().TheClock().NowNs(); }
  // What the chip gets for the stream's value of `reg`, with the performance controls on it.
  std::uint8_t Performed(std::uint8_t reg) const;
  void Rewrite(std::uint8_t reg);
  void Changed() {
    if (onChange) onChange();
  }

  ChipImage& image_;
  SoundMapping& mapping_;
  bool started_ = false;  // between a start and its stop
  bool holding_ = false;  // the stream has the chip
  bool heard_ = false;
  std::int64_t lastNs_ = 0;  // the stream's last message
  Image stream_{};           // the registers as the stream last set them
  Counts counts_;
  asid::Malformed lastRefusal_ = asid::Malformed::kNone;
  std::array<bool, 3> muted_{};
  bool filterHeld_ = false;
};

}  // namespace sidpanel
