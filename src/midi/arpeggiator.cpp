// SPDX-License-Identifier: GPL-2.0-or-later
#include "midi/arpeggiator.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace sidpanel {

namespace {
// Reads and writes arpeggiator settings as words and picks the next note to play from the chord.
// Press and Release keep two lists: down_ holds the keys physically down, chord_ the notes to
// play, and latch lets the two differ. Next builds its run of notes from chord_ afresh on each
// call, so the chord, pattern and octaves may change between calls.
constexpr std::array<std::string_view, 5> kPatternNames = {"up", "down", "updown", "played",
                                                           "random"};

// Succeeds only when the whole word is a number that fits. "12x" fails although out already holds
// 12, so callers test the result before using it.
bool ReadInt(const std::string& s, int& out) {
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}
}  // namespace

std::string_view ArpPatternName(ArpPattern p) {
  // The enumerator's value is the index, so the names must stay in the order of ArpPattern.
  return kPatternNames[static_cast<std::size_t>(p)];
}

std::optional<ArpPattern> ParseArpPattern(std::string_view name) {
  for (std::size_t i = 0; i < kPatternNames.size(); ++i) {
    if (kPatternNames[i] == name) return static_cast<ArpPattern>(i);
  }
  return std::nullopt;
}

std::string ApplyArpWords(const std::vector<std::string>& words, ArpSettings& settings) {
  // Works on a copy, so a bad word changes nothing: "rate 200 octaves 9" leaves the old rate too.
  ArpSettings s = settings;
  if (words.empty()) return "nothing to set";
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "on" || w == "off") {
      s.on = w == "on";
      continue;
    }
    if (i + 1 >= words.size()) return "\"" + w + "\" needs a value";
    const std::string& v = words[++i];
    int n = 0;
    if (w == "rate") {
      if (!ReadInt(v, n) || n < 5 || n > 10000) return "rate \"" + v + "\" is not 5 to 10000 ms";
      s.rateMs = n;
      // A division other than 0 wins over the rate, so setting a rate has to end the sync. With
      // "rate 200 sync 16" the sync stays on.
      s.division = 0;
    } else if (w == "sync") {
      if (v == "off") {
        s.division = 0;
      } else if (ReadInt(v, n) && (n == 8 || n == 16 || n == 32)) {
        s.division = n;
      } else {
        return "sync \"" + v + "\" is not 8, 16, 32 or off";
      }
    } else if (w == "pattern") {
      const auto p = ParseArpPattern(v);
      if (!p) return "pattern \"" + v + "\" is not up, down, updown, played or random";
      s.pattern = *p;
    } else if (w == "octaves") {
      if (!ReadInt(v, n) || n < 1 || n > 3) return "octaves \"" + v + "\" is not 1 to 3";
      s.octaves = n;
    } else if (w == "latch") {
      if (v != "on" && v != "off") return "latch \"" + v + "\" is not on or off";
      s.latch = v == "on";
    } else {
      return "unknown arpeggiator setting \"" + w +
             "\" (on, off, rate MS, sync 8|16|32|off, pattern NAME, octaves N, latch on|off)";
    }
  }
  settings = s;
  return {};
}

std::string ArpText(const ArpSettings& s) {
  std::string t = s.on ? "on" : "off";
  t += s.division ? " sync " + std::to_string(s.division) : " rate " + std::to_string(s.rateMs);
  t += " pattern " + std::string(ArpPatternName(s.pattern));
  t += " octaves " + std::to_string(s.octaves);
  t += s.latch ? " latch on" : " latch off";
  return t;
}

void Arpeggiator::SetLatch(bool latch) {
  latch_ = latch;
  // Without latch only the keys still down play on.
  if (!latch_) std::erase_if(chord_, [this](int n) { return std::ranges::count(down_, n) == 0; });
}

void Arpeggiator::Press(int note) {
  // Tested before the key joins down_, or the first key of a new chord could not be told from a
  // later one.
  if (latch_ && down_.empty()) chord_.clear();
  std::erase(down_, note);
  down_.push_back(note);
  // Erasing first keeps each note in the chord once; a note pressed again moves to the end of the
  // played order.
  std::erase(chord_, note);
  chord_.push_back(note);
}

void Arpeggiator::Release(int note) {
  std::erase(down_, note);
  if (!latch_) std::erase(chord_, note);
}

void Arpeggiator::Clear() {
  chord_.clear();
  down_.clear();
  position_ = 0;
}

std::optional<int> Arpeggiator::Next(ArpPattern pattern, int octaves) {
  if (chord_.empty()) return std::nullopt;
  std::vector<int> base = chord_;
  if (pattern != ArpPattern::Played && pattern != ArpPattern::Random) std::ranges::sort(base);
  std::vector<int> run;
  for (int o = 0; o < std::clamp(octaves, 1, 3); ++o) {
    for (const int n : base) {
      // 60 and 64 over two octaves give 60, 64, 72, 76; notes above 127 are left out.
      if (n + 12 * o <= 127) run.push_back(n + 12 * o);
    }
  }
  if (pattern == ArpPattern::Down) std::ranges::reverse(run);
  // 60, 64, 72, 76 gains 72, 64. Two notes alternate already, and with one, size() - 2 would wrap
  // around.
  if (pattern == ArpPattern::UpDown && run.size() > 2) {
    // Up, then down without playing the top and the bottom twice.
    for (std::size_t i = run.size() - 2; i > 0; --i) run.push_back(run[i]);
  }
  if (pattern == ArpPattern::Random) {
    return run[std::uniform_int_distribution<std::size_t>(0, run.size() - 1)(random_)];
  }
  // The run may have shrunk since the last call: position 5 in a run of 3 plays index 2, then goes
  // to 0.
  const int note = run[position_ % run.size()];
  position_ = (position_ + 1) % run.size();
  return note;
}

}  // namespace sidpanel
