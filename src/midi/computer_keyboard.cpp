// SPDX-License-Identifier: GPL-2.0-or-later
#include "midi/computer_keyboard.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace sidpanel {

namespace {
// Turns key presses into notes for the player, from a table of offsets above C3 and the current
// octave shift. KeyDown records the key in pressed_ and its note in down_, and KeyUp ends that
// recorded note, whatever the shift is by then. KeyForScanCode supplies the US-layout characters
// the table is written in.
struct KeyNote {
  char key;
  int offset;  // from C3
};
// The octaves overlap: ',' and 'q' both play offset 12, which is note 60.
constexpr KeyNote kKeys[] = {
    // Lower octave: bottom row and the row above it.
    {'z', 0},
    {'s', 1},
    {'x', 2},
    {'d', 3},
    {'c', 4},
    {'v', 5},
    {'g', 6},
    {'b', 7},
    {'h', 8},
    {'n', 9},
    {'j', 10},
    {'m', 11},
    {',', 12},
    {'l', 13},
    {'.', 14},
    {';', 15},
    {'/', 16},
    // Upper octave: top letter row and the digit row.
    {'q', 12},
    {'2', 13},
    {'w', 14},
    {'3', 15},
    {'e', 16},
    {'r', 17},
    {'5', 18},
    {'t', 19},
    {'6', 20},
    {'y', 21},
    {'7', 22},
    {'u', 23},
    {'i', 24},
    {'9', 25},
    {'o', 26},
    {'0', 27},
    {'p', 28},
};
constexpr int kC3 = 48;
constexpr char kOctaveDown = '[', kOctaveUp = ']';

// US layout characters by X11 key code, from 10 ('1') to 61 ('/').
constexpr const char* kRowDigits = "1234567890-=";  // 10..21
constexpr const char* kRowTop = "qwertyuiop[]";     // 24..35
constexpr const char* kRowHome = "asdfghjkl;'";     // 38..48
constexpr const char* kRowBottom = "zxcvbnm,./";    // 52..61
}  // namespace

char KeyForScanCode(unsigned code) {
  const auto in = [&](unsigned first, const char* row) -> char {
    const unsigned n = static_cast<unsigned>(std::strlen(row));
    // Key code 26 in the row from 24 gives index 2, 'e'; codes in the gaps between rows give 0.
    return code >= first && code < first + n ? row[code - first] : 0;
  };
  for (const auto& [first, row] : {std::pair{10u, kRowDigits}, std::pair{24u, kRowTop},
                                   std::pair{38u, kRowHome}, std::pair{52u, kRowBottom}}) {
    if (const char c = in(first, row)) return c;
  }
  return 0;
}

std::optional<int> ComputerKeyboard::BaseNote(char key) {
  for (const KeyNote& k : kKeys) {
    if (k.key == key) return kC3 + k.offset;
  }
  return std::nullopt;
}

bool ComputerKeyboard::IsPianoKey(char key) {
  return key == kOctaveDown || key == kOctaveUp || BaseNote(key).has_value();
}

bool ComputerKeyboard::KeyDown(char key) {
  key = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  // Also keeps the array index below 128, as the piano keys are all ASCII.
  if (!IsPianoKey(key)) return false;
  const auto slot = static_cast<unsigned char>(key);
  // Without this a held '[' or ']' would move the octave at each repeat.
  if (pressed_[slot]) return true;  // auto-repeat
  pressed_[slot] = true;
  if (key == kOctaveDown || key == kOctaveUp) {
    shift_ = std::clamp(shift_ + (key == kOctaveUp ? 1 : -1), kMinShift, kMaxShift);
    return true;
  }
  // 'q' at shift 1 plays 60 + 12 = 72. The shift limits keep notes within 0 ('z' at -4) and 124
  // ('p' at 4).
  const int note = *BaseNote(key) + 12 * shift_;
  down_[slot] = note;
  player_.NoteOn(note);
  return true;
}

bool ComputerKeyboard::KeyUp(char key) {
  key = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  if (!IsPianoKey(key)) return false;
  const auto slot = static_cast<unsigned char>(key);
  pressed_[slot] = false;
  // Holds -1 for the octave keys and after ReleaseAll, so no note is ended twice.
  if (down_[slot] >= 0) {
    player_.NoteOff(down_[slot]);
    down_[slot] = -1;
  }
  return true;
}

void ComputerKeyboard::ReleaseAll() {
  for (std::size_t k = 0; k < down_.size(); ++k) {
    // Cleared as well, or the next press would be taken for auto-repeat.
    pressed_[k] = false;
    if (down_[k] >= 0) player_.NoteOff(down_[k]);
    down_[k] = -1;
  }
}

}  // namespace sidpanel
