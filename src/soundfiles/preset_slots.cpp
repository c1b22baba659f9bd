#include "soundfiles/preset_slots.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "soundfiles/atomic_file.h"
#include "soundfiles/number_file.h"

namespace sidpanel {

bool LoadNumberFile(const std::filesystem::path& file, std::span<std::uint8_t> out,
                    ErrorSink& errors) {
  // A device or a pipe in place of a sound file would hang start-up: take regular files only.
  std::error_code ec;
  if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    errors.Report(file.string() + ": is not a regular file; its values are taken as 0");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    const std::string reason = std::strerror(errno);
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    errors.Report(file.string() + ": cannot be read (" + reason + "); its values are taken as 0");
    return false;
  }
  if (const auto problem = ReadNumberFields(in, out)) {
    errors.Report(file.string() + ": line " + std::to_string(problem->line) + ": " +
                  problem->what + "; the values from there on are taken as 0");
    return false;
  }
  return true;
}

bool SaveNumberFile(const std::filesystem::path& file, std::span<const std::uint8_t> values,
                    ErrorSink& errors) {
  if (const auto error = WriteFileAtomically(file, FormatNumberLines(values))) {
    errors.Report(*error);
    return false;
  }
  return true;
}

PresetSlots::PresetSlots(Panel& panel, ChipImage& image, SoundMapping& mapping, ErrorSink& errors,
                         std::filesystem::path presetDir)
    : panel_(panel), image_(image), mapping_(mapping), errors_(errors), dir_(std::move(presetDir)) {
  for (int n = 1; n <= 9; ++n) {
    buttons_[n - 1] = panel_.Get("PS" + std::to_string(n));
    panel_.Bind(buttons_[n - 1], [this, n] { OnPresetClick(n); });
  }
}

std::filesystem::path PresetSlots::SlotFile(int n) const {
  return dir_ / (std::to_string(n) + ".6581");
}

bool PresetSlots::SavePreset(int n) { return SaveNumberFile(SlotFile(n), image_.RegisterImage, errors_); }

void PresetSlots::LoadPreset(int n) { LoadNumberFile(SlotFile(n), image_.RegisterImage, errors_); }

void PresetSlots::OnPresetClick(int n) {
  // n equals CurrentPreset only when we re-select the current button ourselves, below.
  if (mapping_.PanelBusy() || n == CurrentPreset) return;
  if (!Ready) {
    panel_.SetValue(buttons_[CurrentPreset - 1], 1);
    return;
  }
  mapping_.ReadPanel();
  if (!SavePreset(CurrentPreset)) {
    // Loading the new slot now would throw away the sound that could not be saved: stay.
    errors_.Report("Preset " + std::to_string(n) + " was not loaded, so that the sound of preset " +
                   std::to_string(CurrentPreset) + " is not lost.");
    panel_.SetValue(buttons_[CurrentPreset - 1], 1);
    return;
  }
  CurrentPreset = n;
  LoadPreset(n);
  mapping_.ShowImage();
}

}  // namespace sidpanel
