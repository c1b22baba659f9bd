// SPDX-License-Identifier: GPL-2.0-or-later
#include "sequencer/step_sequencer.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "chiplink/chip_registers.h"

namespace sidpanel {

namespace {
using chip::kGateBit;
using chip::kVoiceControl;
}  // namespace

int ParseBoundText(std::string_view text) {
  std::string s;
  for (const char c : text) {
    if (c != ' ' && c != '\t') s.push_back(c);
  }
  // The longest prefix that reads as: [sign] digits [. digits] [e|E [sign] digits]. It is rounded
  // in decimal, digit by digit: no floating-point conversion, so neither the process locale (the
  // window's toolkit adopts the user's, where the decimal point may be a comma) nor the precision
  // of a double changes what a typed text means.
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const auto isDigit = [&](std::size_t j) {
    return j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]));
  };
  std::string digits;  // the mantissa's digits, with no point
  for (; isDigit(i); ++i) digits.push_back(s[i]);
  auto pointAt = static_cast<long long>(digits.size());  // how many of them stand before the point
  if (i < s.size() && s[i] == '.') {
    for (++i; isDigit(i); ++i) digits.push_back(s[i]);
  }
  if (digits.empty()) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
    if (isDigit(j)) {
      // Saturated beyond the text's length: no run of leading zeros can then bring the value
      // back into 0..15, so the sign of the exponent alone decides.
      const auto cap = static_cast<long long>(s.size()) + 3;
      long long exponent = 0;
      for (; isDigit(j); ++j) exponent = std::min(exponent * 10 + (s[j] - '0'), cap);
      pointAt += expNegative ? -exponent : exponent;
    }
  }
  // value = 0.d1 d2 d3 ... x 10^pointAt once leading zeros are dropped.
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  pointAt -= static_cast<long long>(first);
  digits.erase(0, first);
  // Every negative number rounds to 0 or below, and a number of three or more integer digits is
  // above 15: both ends are settled by the clamp.
  if (negative) return 0;
  if (pointAt > 2) return 15;
  if (pointAt < 0) return 0;  // below 0.1
  const auto whole = static_cast<std::size_t>(pointAt);
  int value = 0;
  for (std::size_t k = 0; k < whole; ++k) {
    value = value * 10 + (k < digits.size() ? digits[k] - '0' : 0);
  }
  // Nearest whole number, an exact half to the even one.
  if (whole < digits.size()) {
    const int next = digits[whole] - '0';
    const bool beyondHalf = digits.find_first_not_of('0', whole + 1) != std::string::npos;
    if (next > 5 || (next == 5 && (beyondHalf || value % 2 == 1))) ++value;
  }
  return std::min(value, 15);
}

StepSequencer::StepSequencer(Panel& panel, ChipImage& image, SoundMapping& mapping)
    : panel_(panel), image_(image), mapping_(mapping) {
  for (int i = 0; i < kSteps; ++i) {
    led_[i] = panel_.Get("SQQ_Led", i);
    panel_.Bind(panel_.Get("F00", i), [this, i] {
      unit_.Submit(SelectionUnit::Kind::Other, [this, i] {
        selectedStep_ = i;
        SelectStep(i);
      });
    });
    for (int v = 0; v < 3; ++v) {
      const std::string n = std::to_string(v + 1);
      const ControlId box = panel_.Get("cTrig" + n, i);
      const ControlId slider = panel_.Get("sTrig" + n, i);
      trigBox_[v][i] = box;
      trigSlider_[v][i] = slider;
      const int row = kRowTrigger + 2 * v;
      // Trigger controls write their step's store whatever step is loaded; they fire nothing.
      // A box set from the store has nothing to write back, and a byte it cannot show (a flag
      // of 2 from a file shows unchecked) must stay in the store as it is.
      panel_.Bind(box, [this, box, i, row] {
        if (mapping_.PanelBusy() || unit_.WritingControls()) return;
        patternStore_[i][row] = static_cast<std::uint8_t>(panel_.Value(box));
      });
      panel_.Bind(slider, [this, slider, i, row] {
        if (mapping_.PanelBusy() || unit_.WritingControls()) return;
        patternStore_[i][row + 1] = static_cast<std::uint8_t>(panel_.Value(slider));
      });
    }
  }
  tMin_ = panel_.Get("tMin");
  tMax_ = panel_.Get("tMax");
  panel_.Bind(tMin_, [this] { OnBoundText(tMin_, kRowLowerBound); });
  panel_.Bind(tMax_, [this] { OnBoundText(tMax_, kRowUpperBound); });
  const auto held = [this](void (StepSequencer::*op)()) {
    return [this, op] { unit_.Submit(SelectionUnit::Kind::Other, [this, op] { (this->*op)(); }); };
  };
  panel_.Bind(panel_.Get("kStepVor"), held(&StepSequencer::StepForward));
  panel_.Bind(panel_.Get("kStepZurueck"), held(&StepSequencer::StepBackward));
  panel_.Bind(panel_.Get("kCopy"), held(&StepSequencer::Copy));
  panel_.Bind(panel_.Get("kPaste"), held(&StepSequencer::Paste));
}

void StepSequencer::ReadStepControls(int step) {
  for (int v = 0; v < 3; ++v) {
    patternStore_[step][kRowTrigger + 2 * v] =
        static_cast<std::uint8_t>(panel_.Value(trigBox_[v][step]));
    patternStore_[step][kRowTrigger + 2 * v + 1] =
        static_cast<std::uint8_t>(panel_.Value(trigSlider_[v][step]));
  }
}

void StepSequencer::SelectStep(int target) {
  unit_.BeginSelection();
  const int left = loadedStep_;
  Column& leftColumn = patternStore_[left];
  if (left != target) panel_.SetFillColor(led_[left], kBlack);
  for (int r = 0; r < 32; ++r) leftColumn[r] = image_.RegisterImage()[r];
  if (left != target) {
    // A column left behind never holds an open gate.
    for (const int reg : kVoiceControl) leftColumn[reg] &= static_cast<std::uint8_t>(~kGateBit);
    ReadStepControls(left);
  }
  for (int r = 0; r < 32; ++r) image_.SetRegister(r, patternStore_[target][r]);
  panel_.SetFillColor(led_[target], kGreen);
  mapping_.ShowImage();
  image_.FlushImage(ChipImage::Flush::ChangedOnly);
  FireStepTriggers();
  loadedStep_ = target;
  unit_.EndSelection();
}

void StepSequencer::FireStepTriggers() {
  const Column& column = patternStore_[selectedStep_];
  for (int v = 0; v < 3; ++v) {
    if (column[kRowTrigger + 2 * v] != 1) continue;
    gateCountdown_[v] = column[kRowTrigger + 2 * v + 1];
    image_.SetGate(v, true);
  }
  image_.FlushImage(ChipImage::Flush::ChangedOnly);
}

void StepSequencer::StepForward() {
  ++selectedStep_;
  if (selectedStep_ > patternStore_[0][kRowUpperBound] || selectedStep_ > 15) {
    selectedStep_ = patternStore_[0][kRowLowerBound];
  }
  SelectStep(selectedStep_);
}

void StepSequencer::StepBackward() {
  --selectedStep_;
  if (selectedStep_ < patternStore_[0][kRowLowerBound] || selectedStep_ < 0) {
    selectedStep_ = patternStore_[0][kRowUpperBound];
  }
  SelectStep(selectedStep_);
}

void StepSequencer::Copy() {
  // One unit with its selection: a double-click or tick held during the re-selection would
  // otherwise run before the column is copied and put another step on the clipboard.
  unit_.BeginSelection();
  SelectStep(selectedStep_);
  patternStore_[kClipboardColumn] = patternStore_[selectedStep_];
  unit_.EndSelection();
}

void StepSequencer::Paste() {
  patternStore_[selectedStep_] = patternStore_[kClipboardColumn];
  for (int r = 0; r < 32; ++r) image_.SetRegister(r, patternStore_[kClipboardColumn][r]);
  ShowStepControls();
  SelectStep(selectedStep_);
}

void StepSequencer::ShowStepControls() {
  unit_.BeginControlWrites();
  for (int i = 0; i < kSteps; ++i) {
    for (int v = 0; v < 3; ++v) {
      panel_.SetValue(trigBox_[v][i], patternStore_[i][kRowTrigger + 2 * v]);
      panel_.SetValue(trigSlider_[v][i], patternStore_[i][kRowTrigger + 2 * v + 1]);
    }
  }
  unit_.EndControlWrites();
  // The bounds boxes do run their handling: it is what brings a bound above 15 back to 15.
  panel_.SetText(tMin_, std::to_string(patternStore_[0][kRowLowerBound]));
  panel_.SetText(tMax_, std::to_string(patternStore_[0][kRowUpperBound]));
}

void StepSequencer::OnBoundText(ControlId box, int row) {
  const int bound = ParseBoundText(panel_.Text(box));
  patternStore_[0][row] = static_cast<std::uint8_t>(bound);
  // Rewriting the text raises this handler once more, which then finds nothing to change.
  panel_.SetText(box, std::to_string(bound));
}

void StepSequencer::LoadSteps(const StepValues& values) {
  for (int step = 0; step < kSteps; ++step) {
    for (int r = 0; r < kRows; ++r) patternStore_[step][r] = values[step * kRows + r];
  }
  ShowStepControls();
}

StepSequencer::StepValues StepSequencer::Steps() const {
  StepValues values{};
  for (int step = 0; step < kSteps; ++step) {
    for (int r = 0; r < kRows; ++r) values[step * kRows + r] = patternStore_[step][r];
  }
  return values;
}

void StepSequencer::SetPatternValue(int column, int row, std::uint8_t value) {
  patternStore_[column][row] = value;
}

void StepSequencer::SetColumn(int column, const Column& values) {
  patternStore_[column] = values;
}

void StepSequencer::GoToStep(int step) {
  selectedStep_ = step;
  SelectStep(step);
}

bool StepSequencer::CountDownGate(int voice) {
  auto& count = gateCountdown_[voice];
  return count > 0 && --count == 0;
}

}  // namespace sidpanel
