// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Which MIDI controller (CC) moves which control, and the text file that keeps the bindings:
// one "CC CONTROL" a line ("74 Filter_Cutoff"), '#' starts a comment. The bindings belong to the
// set-up, not to a sound, so they live in the user's configuration, never beside the sounds.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "midi/voice_allocator.h"

namespace sidpanel {

// The controls a controller can move: the 47 sound controls and the LFO's two sliders.
const std::vector<std::string>& BindableControls();
bool IsBindable(const std::string& name);
// Controllers with a meaning of their own (data entry and the parameter numbers of RPN 0, the
// glide's time (5) and switch (65), the channel mode messages 120..127) cannot be bound.
bool IsReservedController(int cc);

// $XDG_CONFIG_HOME/sidpanel/midi.conf, or ~/.config/sidpanel/midi.conf.
std::filesystem::path DefaultControllerMapPath();

// Thread: one thread at a time.
class ControllerMap {
 public:
  // CC 7 volume, CC 74 cutoff, CC 71 resonance.
  ControllerMap();

  // The control bound to a controller, empty for none.
  const std::string& Control(int cc) const { return bound_[static_cast<std::size_t>(cc)]; }
  std::optional<int> ControllerOf(const std::string& control) const;
  // Binds cc to control, dropping the control's earlier binding and the controller's old control.
  // Returns false for a reserved controller or a control that cannot be bound.
  bool Bind(int cc, const std::string& control);
  void Clear();
  // The control the notes' velocity moves ("vel CONTROL" in the file), empty for none; false for
  // a control that cannot be bound.
  bool BindVelocity(const std::string& control);
  const std::string& VelocityControl() const { return velocity_; }
  // The voice mode the file names ("mode poly"), if any.
  std::optional<VoiceMode> Mode() const { return mode_; }
  void SetMode(std::optional<VoiceMode> mode) { mode_ = mode; }

  // Reads a map file. A missing file keeps the defaults and is no error. Otherwise the file's
  // bindings replace the defaults; every bad line is reported in `problems` as "FILE:LINE: reason"
  // and skipped, and the good lines still count.
  void Load(const std::filesystem::path& file, std::vector<Message>& problems);
  // Writes the bindings (creating the file's directory); nullopt on success, else the reason.
  Failure Save(const std::filesystem::path& file) const;
  std::string Text() const;

 private:
  std::array<std::string, 128> bound_;
  std::string velocity_;
  std::optional<VoiceMode> mode_;
};

}  // namespace sidpanel
