#pragma once
// Nine preset slots, one small text file each (1.6581 .. 9.6581). Choosing a slot saves the sound
// being left into its own file and loads the chosen one.

#include <filesystem>

#include "base/error_sink.h"
#include "panel/panel.h"
#include "panel/register_image.h"
#include "panel/sound_mapping.h"

namespace sidpanel {

// Reads a whole file of 32 or 1024 numbers into `out`; a missing, short or bad file leaves zeros
// from the first bad field on and is reported (file, line, what was wrong). False when reported.
bool LoadNumberFile(const std::filesystem::path& file, std::span<std::uint8_t> out,
                    ErrorSink& errors);
// Writes `values` in the sound file format, atomically; a failure is reported and leaves the old
// file whole. False when it failed.
bool SaveNumberFile(const std::filesystem::path& file, std::span<const std::uint8_t> values,
                    ErrorSink& errors);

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

 private:
  void OnPresetClick(int n);

  Panel& panel_;
  ChipImage& image_;
  SoundMapping& mapping_;
  ErrorSink& errors_;
  std::filesystem::path dir_;
  ControlId buttons_[9];
};

}  // namespace sidpanel
