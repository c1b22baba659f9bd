// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The arpeggiator's order of notes: the chord held (or latched) played one note at a time, up,
// down, up and down, as played or at random, over one to three octaves. No timing here: the note
// player steps it on its timer or on the MIDI clock.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sidpanel {

enum class ArpPattern : std::uint8_t { Up, Down, UpDown, Played, Random };

std::string_view ArpPatternName(ArpPattern p);  // "up", "down", "updown", "played", "random"
std::optional<ArpPattern> ParseArpPattern(std::string_view name);

struct ArpSettings {
  bool on = false;
  int rateMs = 125;  // between notes when not synced (quantised to the 5 ms timer)
  int division = 0;  // 8, 16 or 32: a note each such fraction of the MIDI clock; 0: rateMs
  ArpPattern pattern = ArpPattern::Up;
  int octaves = 1;     // 1..3
  bool latch = false;  // released notes keep playing until a new chord begins
};

// "rate 125 pattern up octaves 1 latch off" and its reading: `arp on|off`, `arp rate MS`,
// `arp sync 8|16|32|off`, `arp pattern NAME`, `arp octaves N`, `arp latch on|off`, and several of
// those in one text. Returns the reason it cannot be read, empty when it was applied.
std::string ApplyArpWords(const std::vector<std::string>& words, ArpSettings& settings);
std::string ArpText(const ArpSettings& s);

// Thread: one thread at a time.
class Arpeggiator {
 public:
  void SetLatch(bool latch);
  // Keys pressed and released. With latch, a key pressed while no key is down starts a new chord.
  void Press(int note);
  void Release(int note);
  void Clear();
  bool Empty() const { return chord_.empty(); }

  // The next note of the pattern, nullopt with nothing to play.
  std::optional<int> Next(ArpPattern pattern, int octaves);
  // The next note is the pattern's first again.
  void Restart() { position_ = 0; }

 private:
  std::vector<int> chord_;  // as played
  std::vector<int> down_;   // keys down now
  bool latch_ = false;
  std::size_t position_ = 0;
  std::minstd_rand random_{1};  // the same run plays the same "random" order every time
};

}  // namespace sidpanel
