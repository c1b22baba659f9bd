// SPDX-License-Identifier: GPL-2.0-or-later
#include "panel/panel.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace sidpanel {

namespace {
// Name look-up is only needed while wiring handlers and in drivers, never on the hot path.
const std::map<std::string, ControlId, std::less<>>& NameIndex() {
  static const std::map<std::string, ControlId, std::less<>> index = [] {
    std::map<std::string, ControlId, std::less<>> m;
    const auto table = ControlTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (!table[i].name.empty()) m.emplace(table[i].name, static_cast<ControlId>(i));
    }
    return m;
  }();
  return index;
}
}  // namespace

Panel::Panel() {
  const auto table = ControlTable();
  controls_.resize(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ControlDef& d = table[i];
    State& s = controls_[i];
    s.def = &d;
    s.enabled = d.enabled;
    s.value = d.initial;
    if (d.kind == Kind::TextBox) {
      s.text = d.caption;
    } else {
      s.caption = d.caption;
    }
  }
  // The option buttons of one frame form one group.
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].kind == Kind::OptionButton) controls_[i].group = Find(table[i].parent);
  }
  cancel_ = Find("kEnde");
}

ControlId Panel::Find(std::string_view name) const {
  const auto& index = NameIndex();
  const auto it = index.find(name);
  return it == index.end() ? kNoControl : it->second;
}

ControlId Panel::Find(std::string_view array, int index) const {
  if (index < 0 || index > 15) return kNoControl;
  return Find(std::string(array) + "(" + std::to_string(index) + ")");
}

ControlId Panel::Get(std::string_view name) const {
  const ControlId id = Find(name);
  if (id == kNoControl) throw std::logic_error("no control named " + std::string(name));
  return id;
}

ControlId Panel::Get(std::string_view array, int index) const {
  const ControlId id = Find(array, index);
  if (id == kNoControl) {
    throw std::logic_error("no control " + std::string(array) + "(" + std::to_string(index) + ")");
  }
  return id;
}

void Panel::Notify(ControlId id, Prop prop) {
  // An observer may add or remove observers (itself included) while being told. Index loop, so an
  // added one does not invalidate the walk, and a copy of each before its call, so the one running
  // stays alive whatever it does to the list. A removed one is cleared at once (and so not told
  // again) and taken out of the list only once no notification is running.
  ++notifying_;
  for (std::size_t i = 0; i < observers_.size(); ++i) {
    if (!observers_[i].second) continue;
    const Observer observer = observers_[i].second;
    observer(id, prop);
  }
  if (--notifying_ == 0) {
    std::erase_if(observers_, [](const auto& entry) { return !entry.second; });
  }
}

void Panel::Raise(ControlId id) {
  // Copy: the handler and what it captured stay alive to its end, whatever it does meanwhile.
  const Handler handler = controls_[id].handler;
  if (handler) handler();
}

void Panel::Select(ControlId id) {
  State& s = controls_[id];
  if (s.value == 1) return;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    State& other = controls_[i];
    if (static_cast<ControlId>(i) != id && other.group == s.group && other.value != 0) {
      other.value = 0;
      Notify(static_cast<ControlId>(i), Prop::Value);
    }
  }
  s.value = 1;
  Notify(id, Prop::Value);
  Raise(id);
}

void Panel::SetValue(ControlId id, int value) {
  State& s = controls_[id];
  switch (s.def->kind) {
    case Kind::Slider: {
      // The slider holds only values in its range: it shows the nearest one it can.
      const int v = std::clamp(value, s.def->min, s.def->max);
      if (v != s.value) {
        s.value = v;
        Notify(id, Prop::Value);
      }
      return;
    }
    case Kind::CheckBox: {
      // A box is checked by exactly 1; any other byte from a file shows unchecked, which is
      // also what such a byte means to the logic (a trigger flag fires only when it is 1).
      const int v = value == 1 ? 1 : 0;
      if (v == s.value) return;
      s.value = v;
      Notify(id, Prop::Value);
      Raise(id);
      return;
    }
    case Kind::OptionButton:
      if (value != 0) {
        Select(id);
      } else if (s.value != 0) {
        s.value = 0;
        Notify(id, Prop::Value);
      }
      return;
    case Kind::Timer:
      if (value != s.value) {
        s.value = value;
        Notify(id, Prop::Value);
      }
      return;
    default:
      return;
  }
}

void Panel::SetText(ControlId id, std::string text) {
  State& s = controls_[id];
  if (s.def->kind != Kind::TextBox || s.text == text) return;
  s.text = std::move(text);
  Notify(id, Prop::Text);
  Raise(id);
}

void Panel::SetCaption(ControlId id, std::string caption) {
  State& s = controls_[id];
  if (s.caption == caption) return;
  s.caption = std::move(caption);
  Notify(id, Prop::Caption);
}

void Panel::SetEnabled(ControlId id, bool enabled) {
  State& s = controls_[id];
  if (s.enabled == enabled) return;
  s.enabled = enabled;
  Notify(id, Prop::Enabled);
}

void Panel::SetFillColor(ControlId id, Rgb color) {
  State& s = controls_[id];
  if (s.fill == color) return;
  s.fill = color;
  Notify(id, Prop::FillColor);
}

void Panel::Bind(ControlId id, Handler handler) {
  // Two parts wiring themselves to one event would leave only the later one working, silently.
  if (controls_[id].handler) {
    throw std::logic_error("control " + std::string(controls_[id].def->name) +
                           " already has a handler");
  }
  controls_[id].handler = std::move(handler);
}

namespace {
// Tells the user-action observers of one action: before now, after when the action is done.
class UserActionScope {
 public:
  UserActionScope(std::function<void(bool)> notify) : notify_(std::move(notify)) { notify_(false); }
  ~UserActionScope() { notify_(true); }
  UserActionScope(const UserActionScope&) = delete;
  UserActionScope& operator=(const UserActionScope&) = delete;

 private:
  std::function<void(bool)> notify_;
};
}  // namespace

void Panel::NotifyUser(ControlId id, bool after) {
  // Copy: an observer may remove itself.
  const auto observers = userObservers_;
  for (const auto& [token, observer] : observers) {
    if (observer) observer(id, after);
  }
}

int Panel::AddUserActionObserver(UserActionObserver observer) {
  const int token = nextObserver_++;
  userObservers_.emplace_back(token, std::move(observer));
  return token;
}

void Panel::RemoveUserActionObserver(int token) {
  std::erase_if(userObservers_, [token](const auto& entry) { return entry.first == token; });
}

bool Panel::UserSetValue(ControlId id, int value) {
  State& s = controls_[id];
  if (!s.enabled) return false;
  const bool fits = s.def->kind == Kind::Slider         ? value >= s.def->min && value <= s.def->max
                    : s.def->kind == Kind::CheckBox     ? value == 0 || value == 1
                    : s.def->kind == Kind::OptionButton ? value == 1
                                                        : false;
  if (!fits) return false;
  const UserActionScope scope([this, id](bool after) { NotifyUser(id, after); });
  switch (s.def->kind) {
    case Kind::Slider:
      if (value < s.def->min || value > s.def->max) return false;
      if (value != s.value) {
        s.value = value;
        Notify(id, Prop::Value);
      }
      if (s.def->event != Event::None) Raise(id);
      return true;
    case Kind::CheckBox:
      if (value != 0 && value != 1) return false;
      SetValue(id, value);
      return true;
    case Kind::OptionButton:
      if (value != 1) return false;
      Select(id);
      return true;
    default:
      return false;
  }
}

bool Panel::UserClick(ControlId id) {
  State& s = controls_[id];
  if (!s.enabled) return false;
  switch (s.def->kind) {
    case Kind::CommandButton:
    case Kind::CheckBox:
    case Kind::OptionButton:
    case Kind::Slider:
      break;
    default:
      return false;
  }
  const UserActionScope scope([this, id](bool after) { NotifyUser(id, after); });
  switch (s.def->kind) {
    case Kind::CommandButton:
      Raise(id);
      return true;
    case Kind::CheckBox:
      SetValue(id, s.value == 1 ? 0 : 1);
      return true;
    case Kind::OptionButton:
      Select(id);
      return true;
    case Kind::Slider:
      if (s.def->event == Event::SliderClick) Raise(id);
      return true;
    default:
      return false;
  }
}

bool Panel::UserDblClick(ControlId id) {
  const State& s = controls_[id];
  if (!s.enabled || s.def->kind != Kind::Frame) return false;
  if (s.def->event == Event::DblClick) Raise(id);
  return true;
}

bool Panel::UserType(ControlId id, std::string text) {
  const State& s = controls_[id];
  if (!s.enabled || s.def->kind != Kind::TextBox) return false;
  const UserActionScope scope([this, id](bool after) { NotifyUser(id, after); });
  SetText(id, std::move(text));
  return true;
}

bool Panel::UserEscape() {
  return cancel_ != kNoControl && UserClick(cancel_);
}

void Panel::RaiseLoad() {
  const ControlId main = Find("Main");
  if (main != kNoControl) Raise(main);
}

void Panel::RaiseTimer(ControlId timer) {
  const State& s = controls_[timer];
  if (s.def->kind == Kind::Timer && s.enabled) Raise(timer);
}

int Panel::AddObserver(Observer observer) {
  const int token = nextObserver_++;
  observers_.emplace_back(token, std::move(observer));
  return token;
}

void Panel::RemoveObserver(int token) {
  for (auto& [t, o] : observers_) {
    if (t == token) o = nullptr;
  }
  if (notifying_ == 0) {
    std::erase_if(observers_, [](const auto& entry) { return !entry.second; });
  }
}

}  // namespace sidpanel
