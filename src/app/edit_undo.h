// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Undo and redo of the user's panel edits: the sliders, check boxes and text boxes. An undo is
// replayed as the user's own action through the panel model (the control set back to its value
// before the edit), so everything the edit did (register writes, linked controls, the step store)
// is done again by the same handlers. A run of edits of one control (a drag, typing) is one step.
// Any other user action (a preset switch, a step, Copy, Paste, Init) loads or moves whole
// sounds: the edits before it no longer apply to what is on the panel, so both lists are cleared.

#include <string>
#include <vector>

#include "panel/panel.h"

namespace sidpanel {

// Thread: the panel's thread.
class EditUndo {
 public:
  explicit EditUndo(Panel& panel);
  ~EditUndo();
  EditUndo(const EditUndo&) = delete;
  EditUndo& operator=(const EditUndo&) = delete;

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Each returns false, doing nothing, when there is nothing to do. An edit that can no longer be
  // replayed (its control is disabled now) is dropped, and false returned.
  bool Undo();
  bool Redo();
  // Forgets everything, for a sound loaded from elsewhere (the history).
  void Clear();

 private:
  struct Edit {
    ControlId id = kNoControl;
    int before = 0, after = 0;
    std::string beforeText, afterText;
  };
  bool Undoable(ControlId id) const;
  void OnUserAction(ControlId id, bool after);
  bool Replay(const Edit& edit, bool forward);
  // Replays the newest edit of `from` (forward or back) and moves it onto `to`; an edit the panel
  // refuses is dropped.
  bool Move(std::vector<Edit>& from, std::vector<Edit>& to, bool forward);

  Panel& panel_;
  int token_ = 0;
  int depth_ = 0;
  bool replaying_ = false;
  Edit pending_;
  std::vector<Edit> undo_, redo_;
};

}  // namespace sidpanel
