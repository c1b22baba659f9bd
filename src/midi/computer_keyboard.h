// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The computer keyboard as a piano, by key position as trackers do: the bottom letter row with the
// row above it is the lower octave (Z = C, S = C#, X = D ...), the top letter row with the digit
// row the upper one (Q = C, 2 = C#, W = D ...). Keys are named by what they carry on a US layout,
// so a German keyboard plays alike ('y' there sits where 'z' is here). '[' and ']' move both
// octaves down and up.

#include <array>
#include <optional>
#include <string_view>

#include "midi/note_player.h"

namespace sidpanel {

// X11 key codes (evdev scan code + 8, what Qt reports as the native scan code) of the keys above,
// as their US-layout character; 0 for any other key.
char KeyForScanCode(unsigned scanCode);

// Thread: the panel's thread.
class ComputerKeyboard {
 public:
  explicit ComputerKeyboard(NotePlayer& player) : player_(player) {}

  // Whether the key (a US-layout character, lower case) plays or moves the octave.
  static bool IsPianoKey(char key);
  // The note a key plays at octave shift 0 (C3 = 48 for 'z', C4 = 60 for 'q'); nullopt for keys
  // that play none.
  static std::optional<int> BaseNote(char key);

  // Returns false for a key that is no piano key. A key already down (auto-repeat) does nothing.
  bool KeyDown(char key);
  bool KeyUp(char key);
  // Ends every note the keyboard plays (the window lost the focus: no key-up will come).
  void ReleaseAll();

  int OctaveShift() const { return shift_; }
  static constexpr int kMinShift = -4, kMaxShift = 4;

 private:
  NotePlayer& player_;
  // The note each key down plays, so that moving the octave meanwhile ends the right note.
  std::array<int, 128> down_ = [] {
    std::array<int, 128> a{};
    a.fill(-1);
    return a;
  }();
  std::array<bool, 128> pressed_{};
  int shift_ = 0;
};

}  // namespace sidpanel
