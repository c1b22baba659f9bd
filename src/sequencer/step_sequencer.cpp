#include "sequencer/step_sequencer.h"

#include <cctype>
#include <cmath>
#include <string>

namespace sidpanel {

namespace {
constexpr std::uint8_t kGate = 0x01;
constexpr int kControlRegister[3] = {4, 11, 18};
}  // namespace

int ParseBoundText(std::string_view text) {
  std::string s;
  for (const char c : text) {
    if (c != ' ' && c != '\t') s.push_back(c);
  }
  // The longest prefix that reads as: [sign] digits [. digits] [e|E [sign] digits].
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const auto digits = [&](std::size_t from) {
    std::size_t j = from;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    return j;
  };
  std::size_t end = digits(i);
  bool any = end > i;
  if (end < s.size() && s[end] == '.') {
    const std::size_t frac = digits(end + 1);
    any = any || frac > end + 1;
    end = frac;
  }
  if (!any) return 0;
  if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
    std::size_t j = end + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t expEnd = digits(j);
    if (expEnd > j) end = expEnd;
  }
  // strtod on a prefix we have checked: overflow gives ±inf, which the clamp handles.
  const std::string number = s.substr(0, end);
  double value = std::strtod(number.c_str(), nullptr);
  if (std::isnan(value)) return 0;
  value = std::nearbyint(value);  // the default rounding mode: halves to even
  if (value < 0) return 0;
  if (value > 15) return 15;
  return static_cast<int>(value);
}

StepSequencer::StepSequencer(Panel& panel, ChipImage& image, SoundMapping& mapping)
    : panel_(panel), image_(image), mapping_(mapping) {
  for (int i = 0; i < kSteps; ++i) {
    led_[i] = panel_.Get("SQQ_Led", i);
    panel_.Bind(panel_.Get("F00", i), [this, i] {
      unit_.Submit(SelectionUnit::Kind::Other, [this, i] {
        SelectedStep = i;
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
      panel_.Bind(box, [this, box, i, row] {
        if (mapping_.PanelBusy()) return;
        PatternStore[i][row] = static_cast<std::uint8_t>(panel_.Value(box));
      });
      panel_.Bind(slider, [this, slider, i, row] {
        if (mapping_.PanelBusy()) return;
        PatternStore[i][row + 1] = static_cast<std::uint8_t>(panel_.Value(slider));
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
    PatternStore[step][kRowTrigger + 2 * v] =
        static_cast<std::uint8_t>(panel_.Value(trigBox_[v][step]));
    PatternStore[step][kRowTrigger + 2 * v + 1] =
        static_cast<std::uint8_t>(panel_.Value(trigSlider_[v][step]));
  }
}

void StepSequencer::SelectStep(int target) {
  unit_.BeginSelection();
  const int left = LoadedStep;
  Column& leftColumn = PatternStore[left];
  if (left != target) panel_.SetFillColor(led_[left], kBlack);
  for (int r = 0; r < 32; ++r) leftColumn[r] = image_.RegisterImage[r];
  if (left != target) {
    // A column left behind never holds an open gate.
    for (const int reg : kControlRegister) leftColumn[reg] &= static_cast<std::uint8_t>(~kGate);
    ReadStepControls(left);
  }
  for (int r = 0; r < 32; ++r) image_.RegisterImage[r] = PatternStore[target][r];
  panel_.SetFillColor(led_[target], kGreen);
  mapping_.ShowImage();
  image_.FlushImage(0);
  FireStepTriggers();
  LoadedStep = target;
  unit_.EndSelection();
}

void StepSequencer::FireStepTriggers() {
  const Column& column = PatternStore[SelectedStep];
  for (int v = 0; v < 3; ++v) {
    if (column[kRowTrigger + 2 * v] != 1) continue;
    GateCountdown[v] = column[kRowTrigger + 2 * v + 1];
    image_.RegisterImage[kControlRegister[v]] |= kGate;
  }
  image_.FlushImage(0);
}

void StepSequencer::StepForward() {
  ++SelectedStep;
  if (SelectedStep > PatternStore[0][kRowUpperBound] || SelectedStep > 15) {
    SelectedStep = PatternStore[0][kRowLowerBound];
  }
  SelectStep(SelectedStep);
}

void StepSequencer::StepBackward() {
  --SelectedStep;
  if (SelectedStep < PatternStore[0][kRowLowerBound] || SelectedStep < 0) {
    SelectedStep = PatternStore[0][kRowUpperBound];
  }
  SelectStep(SelectedStep);
}

void StepSequencer::Copy() {
  SelectStep(SelectedStep);
  PatternStore[kClipboardColumn] = PatternStore[SelectedStep];
}

void StepSequencer::Paste() {
  PatternStore[SelectedStep] = PatternStore[kClipboardColumn];
  for (int r = 0; r < 32; ++r) image_.RegisterImage[r] = PatternStore[kClipboardColumn][r];
  ShowStepControls();
  SelectStep(SelectedStep);
}

void StepSequencer::ShowStepControls() {
  for (int i = 0; i < kSteps; ++i) {
    for (int v = 0; v < 3; ++v) {
      panel_.SetValue(trigBox_[v][i], PatternStore[i][kRowTrigger + 2 * v]);
      panel_.SetValue(trigSlider_[v][i], PatternStore[i][kRowTrigger + 2 * v + 1]);
    }
  }
  panel_.SetText(tMin_, std::to_string(PatternStore[0][kRowLowerBound]));
  panel_.SetText(tMax_, std::to_string(PatternStore[0][kRowUpperBound]));
}

void StepSequencer::OnBoundText(ControlId box, int row) {
  const int bound = ParseBoundText(panel_.Text(box));
  PatternStore[0][row] = static_cast<std::uint8_t>(bound);
  // Rewriting the text raises this handler once more, which then finds nothing to change.
  panel_.SetText(box, std::to_string(bound));
}

}  // namespace sidpanel
