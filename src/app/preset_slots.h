// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The nine preset buttons and their slots, one small text file each (1.6581 .. 9.6581). Choosing
// a slot saves the sound being left into its own file and loads the chosen one.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/error_sink.h"
#include "panel/panel.h"
#include "panel/register_image.h"
#include "panel/sound_mapping.h"
#include "soundfiles/sound_banks.h"
#include "soundfiles/sound_file.h"

namespace sidpanel {

// Thread: the panel's thread.
class PresetSlots {
 public:
  PresetSlots(Panel& panel, ChipImage& image, SoundMapping& mapping, ErrorSink& errors,
              std::filesystem::path presetDir);

  int CurrentPreset = 1;
  // Until start-up has loaded slot 1 the panel holds no sound of any slot: a click then would save
  // the blank panel over the current slot's file, so the buttons wait for start-up to finish.
  bool Ready = false;

  std::filesystem::path SlotFile(int n) const;
  bool SavePreset(int n);
  void LoadPreset(int n);
  // Where the first bank's slots are read from while their own files do not exist: the factory
  // sounds, read only, when the sound directory cannot be made. Saves still go to SlotFile.
  void ReadMissingFrom(std::filesystem::path factory) { fallback_ = std::move(factory); }

  // The bank whose slots the buttons load and save: its name, directory and the slots' names.
  // UseBank only points the slots elsewhere and reads the names; the caller saves and loads.
  const std::string& Bank() const { return bank_; }
  const std::filesystem::path& BankDir() const { return dir_; }
  const SlotNames& Names() const { return names_; }
  void UseBank(const std::string& name, std::filesystem::path dir);
  // Names slot n (1..9) of the current bank and saves names.txt at once; false (reported) when
  // the name is refused or the save failed, the old name kept then.
  bool SetName(int n, const std::string& name);
  // Called after every change the buttons' looks depend on: the slot chosen, the bank, a name.
  void OnChange(std::function<void()> changed) { changed_.push_back(std::move(changed)); }
  void Changed();

 private:
  void OnPresetClick(int n);

  Panel& panel_;
  ChipImage& image_;
  SoundMapping& mapping_;
  ErrorSink& errors_;
  std::filesystem::path dir_;
  std::filesystem::path fallback_;
  std::string bank_{kFirstBank};
  SlotNames names_;
  std::vector<std::function<void()>> changed_;
  ControlId buttons_[9];
};

}  // namespace sidpanel
