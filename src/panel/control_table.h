// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one table of the window's controls: kind, domain, initial value, caption, bound event and
// place. The panel model is built from it, and so is the window, so both always agree.

#include <cstdint>
#include <span>
#include <string>

namespace sidpanel {

enum class Kind : std::uint8_t {
  Window,
  Frame,
  Label,
  Slider,
  CheckBox,
  OptionButton,
  TextBox,
  CommandButton,
  Timer,
  Led
};

// The event a control raises for the logic. A slider raises either its value notification or its
// click notification (never both), or none.
enum class Event : std::uint8_t {
  None,
  Click,
  Change,
  ValueNotification,
  SliderClick,
  DblClick,
  Timer,
  Load
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};

// Place and size in twips (15 twips = 1 pixel at 96 dpi), relative to the parent's top-left
// corner (the window's client area for top-level controls).
struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

struct ControlDef {
  std::string name;   // as the window's design spells it; arrays as "cTrig1(4)"; empty for labels
  std::string array;  // array name ("cTrig1") for array members, else empty
  int index = -1;     // array index 0..15, else -1
  Kind kind = Kind::Label;
  std::string parent;   // name of the containing frame; empty for top level (and the window)
  std::string caption;  // caption or initial text
  Geometry geometry;
  Event event = Event::None;
  int min = 0, max = 0, smallChange = 1, largeChange = 1;
  bool vertical = false;
  int tickEvery = 0;    // sliders: one tick mark every so many values, from Min
  int initial = 0;      // slider/check box value, option button 1 = selected, timer interval (ms)
  bool enabled = true;  // at creation
};

// All controls in creation order: parents before their children, the window first.
std::span<const ControlDef> ControlTable();

// Window client area in twips.
inline constexpr int kClientWidthTwips = 13695;
inline constexpr int kClientHeightTwips = 6885;

}  // namespace sidpanel
