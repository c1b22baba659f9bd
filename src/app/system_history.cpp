// The system's side of the sound history: listing versions and loading one back.

#include <array>
#include <cstring>
#include <sstream>

#include "app/system.h"
#include "soundfiles/number_file.h"

namespace sidpanel {

namespace {

// The version's numbers, or nullopt (reported) when it cannot be read at all. A version with a
// bad field loads like such a file at start-up: zeros from there on, and the user is told.
template <std::size_t N>
bool ReadVersion(const std::filesystem::path& version, std::array<std::uint8_t, N>& values,
                 ErrorSink& errors) {
  int err = 0;
  const auto bytes = ReadWholeFile(version, err);
  if (!bytes) {
    errors.Report(version.string() + ": cannot be read (" + std::strerror(err) +
                  "); nothing was loaded");
    return false;
  }
  std::istringstream in(*bytes);
  if (const auto problem = ReadNumberFields(in, values)) {
    errors.Report(version.string() + ": line " + std::to_string(problem->line) + ": " +
                  problem->what + "; the values from there on are taken as 0");
  }
  return true;
}

}  // namespace

std::vector<HistoryVersion> System::SlotVersions() const {
  return ListVersions(presets_.SlotFile(presets_.CurrentPreset));
}

std::vector<HistoryVersion> System::SequenceVersions() const {
  return ListVersions(sequenceFile_);
}

bool System::LoadSlotVersion(const std::filesystem::path& version) {
  if (!started_ || mapping_.PanelBusy()) return false;
  std::array<std::uint8_t, 32> values{};
  if (!ReadVersion(version, values, errors_)) return false;
  mapping_.ReadPanel();
  const auto slot = presets_.SlotFile(presets_.CurrentPreset);
  const KeptVersion kept = KeepVersion(slot, FormatNumberLines(image_.RegisterImage));
  if (kept.path.empty()) {
    errors_.Report("The version was not loaded, so that the sound on the panel is not lost: " +
                   kept.error);
    return false;
  }
  std::copy(values.begin(), values.end(), image_.RegisterImage.begin());
  mapping_.ShowImage();
  undo_.Clear();
  return true;
}

bool System::LoadSequenceVersion(const std::filesystem::path& version) {
  if (!started_ || mapping_.PanelBusy()) return false;
  StepSequencer::StepValues values{};
  if (!ReadVersion(version, values, errors_)) return false;
  const KeptVersion kept = KeepVersion(sequenceFile_, FormatNumberLines(sequencer_.Steps()));
  if (kept.path.empty()) {
    errors_.Report("The version was not loaded, so that the pattern is not lost: " + kept.error);
    return false;
  }
  sequencer_.LoadSteps(values);
  undo_.Clear();
  return true;
}

}  // namespace sidpanel
