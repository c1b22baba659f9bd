// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/edit_undo.h"

namespace sidpanel {

namespace {
// Bounds the undo list: the edit after the 1000th pushes out the oldest one.
constexpr std::size_t kMaxEdits = 1000;
}

EditUndo::EditUndo(Panel& panel) : panel_(panel) {
  token_ =
      panel_.AddUserActionObserver([this](ControlId id, bool after) { OnUserAction(id, after); });
}

EditUndo::~EditUndo() {
  // The observer's lambda holds `this`, so it must not outlive the object.
  panel_.RemoveUserActionObserver(token_);
}

bool EditUndo::Undoable(ControlId id) const {
  const Kind kind = panel_.Def(id).kind;
  return kind == Kind::Slider || kind == Kind::CheckBox || kind == Kind::TextBox;
}

void EditUndo::OnUserAction(ControlId id, bool after) {
  // Replay acts as the user too; recorded as a new edit, it would empty redo_.
  if (replaying_) return;
  // Only the outermost action counts: a handler acting as the user is part of it.
  if (!after && depth_++ > 0) return;
  // With one action nested in another, depth_ goes 1, 2, 1, 0, and only the calls at the outer 1
  // and 0 get past these two lines.
  if (after && --depth_ > 0) return;
  if (!Undoable(id)) {
    // An action that cannot be replayed ends the history, so no undo reaches back across it.
    if (after) Clear();
    return;
  }
  const bool text = panel_.Def(id).kind == Kind::TextBox;
  if (!after) {
    pending_ = Edit{id, panel_.Value(id), 0, text ? panel_.Text(id) : std::string(), {}};
    return;
  }
  Edit edit = pending_;
  edit.after = panel_.Value(id);
  if (text) edit.afterText = panel_.Text(id);
  if (edit.before == edit.after && edit.beforeText == edit.afterText) return;
  redo_.clear();
  // Successive edits of one control merge and keep the first "before": 3 to 4, then 4 to 5, is
  // undone in one step to 3.
  if (!undo_.empty() && undo_.back().id == id) {
    undo_.back().after = edit.after;
    undo_.back().afterText = edit.afterText;
    // Back where the run started: nothing to undo.
    if (undo_.back().before == undo_.back().after &&
        undo_.back().beforeText == undo_.back().afterText) {
      undo_.pop_back();
    }
    return;
  }
  undo_.push_back(std::move(edit));
  if (undo_.size() > kMaxEdits) undo_.erase(undo_.begin());
}

bool EditUndo::Replay(const Edit& edit, bool forward) {
  replaying_ = true;
  bool done;
  if (panel_.Def(edit.id).kind == Kind::TextBox) {
    done = panel_.UserType(edit.id, forward ? edit.afterText : edit.beforeText);
  } else {
    done = panel_.UserSetValue(edit.id, forward ? edit.after : edit.before);
  }
  replaying_ = false;
  return done;
}

bool EditUndo::Move(std::vector<Edit>& from, std::vector<Edit>& to, bool forward) {
  if (from.empty()) return false;
  // Copied, since pop_back destroys the original.
  const Edit edit = from.back();
  from.pop_back();
  // A refused edit ends up in neither list.
  if (!Replay(edit, forward)) return false;
  to.push_back(edit);
  return true;
}

bool EditUndo::Undo() {
  return Move(undo_, redo_, false);
}

bool EditUndo::Redo() {
  return Move(redo_, undo_, true);
}

void EditUndo::Clear() {
  undo_.clear();
  redo_.clear();
}

}  // namespace sidpanel
