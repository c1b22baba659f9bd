// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The control panel as a model with no toolkit. The logic reads and writes control properties and
// is called through the events the model raises; drivers (window, headless script, tests) act as
// the user through the User* calls and watch property changes through observers.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "panel/control_table.h"

namespace sidpanel {

using ControlId = int;
inline constexpr ControlId kNoControl = -1;

enum class Prop : std::uint8_t { Value, Text, Caption, Enabled, FillColor };

// Thread: the panel's thread only.
class Panel {
 public:
  using Handler = std::function<void()>;
  using Observer = std::function<void(ControlId, Prop)>;

  Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // Look-up by design name ("VCO1_F", "cTrig1(4)") or by array name and index.
  ControlId Find(std::string_view name) const;
  ControlId Find(std::string_view array, int index) const;
  // Like Find, but a missing name is a programming error (throws std::logic_error).
  ControlId Get(std::string_view name) const;
  ControlId Get(std::string_view array, int index) const;
  int Count() const { return static_cast<int>(controls_.size()); }
  const ControlDef& Def(ControlId id) const { return *controls_[id].def; }

  // Properties. Value: slider position, check box 0/1, option button 1/0, timer interval.
  int Value(ControlId id) const { return controls_[id].value; }
  const std::string& Text(ControlId id) const { return controls_[id].text; }
  const std::string& Caption(ControlId id) const { return controls_[id].caption; }
  bool Enabled(ControlId id) const { return controls_[id].enabled; }
  Rgb FillColor(ControlId id) const { return controls_[id].fill; }
  bool Checked(ControlId id) const { return controls_[id].value == 1; }

  // Writes by the logic. Events are raised at once, inside the write, as the control's kind says:
  // a check box whose value changes raises Click; an option button that becomes selected raises
  // Click (and deselects the rest of its frame); a text box whose text changes raises Change.
  // A slider takes the nearest value within Min..Max and raises nothing.
  void SetValue(ControlId id, int value);
  void SetText(ControlId id, std::string text);
  void SetCaption(ControlId id, std::string caption);
  void SetEnabled(ControlId id, bool enabled);
  void SetFillColor(ControlId id, Rgb color);

  // One handler per control (for arrays: per member, the index captured by the binder). Binding a
  // second handler to a control is a programming error (throws std::logic_error).
  void Bind(ControlId id, Handler handler);

  // The user's actions. Each returns false, doing nothing, when the control is disabled or the
  // action does not fit its kind; a slider value outside Min..Max is refused the same way.
  // Slider: set the value and raise its bound event (value or click notification), like a drag.
  // Check box: set 0 or 1 (a click when it differs). Option button: 1 selects it.
  bool UserSetValue(ControlId id, int value);
  // Command button: Click. Check box: toggle. Option button: select. Slider: click notification.
  bool UserClick(ControlId id);
  bool UserDblClick(ControlId id);                // a frame's DblClick
  bool UserType(ControlId id, std::string text);  // a text box's whole text
  bool UserEscape();                              // clicks the cancel button
  // Driver-raised events of the window and its timer.
  void RaiseLoad();
  void RaiseTimer(ControlId timer);

  // Observers see every property change, after it is made and before any event it raises. An
  // observer may add or remove observers, itself included, while it is being told: one added then
  // sees the rest of the change's walk on, one removed sees nothing more.
  int AddObserver(Observer observer);
  void RemoveObserver(int token);

  // User-action observers are told of each accepted UserSetValue, UserClick and UserType: once
  // before the action changes anything (after = false) and once when it and every handler it
  // raised are done (after = true). The undo of panel edits is built on them.
  using UserActionObserver = std::function<void(ControlId, bool after)>;
  int AddUserActionObserver(UserActionObserver observer);
  void RemoveUserActionObserver(int token);

 private:
  struct State {
    const ControlDef* def = nullptr;
    int value = 0;
    std::string text;     // text boxes
    std::string caption;  // window, frames, buttons, option buttons, check boxes
    bool enabled = true;
    Rgb fill = kBlack;
    int group = -1;  // option group (index of the parent frame), -1 for none
    Handler handler;
  };

  void Notify(ControlId id, Prop prop);
  void Raise(ControlId id);
  void Select(ControlId id);  // option button: selects it, deselecting the others of its group

  std::vector<State> controls_;
  std::vector<std::pair<int, Observer>> observers_;
  std::vector<std::pair<int, UserActionObserver>> userObservers_;
  void NotifyUser(ControlId id, bool after);
  int nextObserver_ = 1;
  int notifying_ = 0;  // depth of running Notify calls
  ControlId cancel_ = kNoControl;
};

}  // namespace sidpanel
