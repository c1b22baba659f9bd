// SPDX-License-Identifier: GPL-2.0-or-later
// The system's side of the sound history: listing versions, loading one back, and keeping the
// sound of a program left without "Ende".

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>

#include "app/system.h"
#include "base/atomic_file.h"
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
    errors.Report(
        Message::Of(TRANSLATABLE("Message", "%1: cannot be read (%2); nothing was loaded"),
                    version.string(), SystemError(err)));
    return false;
  }
  std::istringstream in(*bytes);
  if (const auto problem = ReadNumberFields(in, values)) {
    errors.Report(Message::Of(
        TRANSLATABLE("Message", "%1: line %2: %3; the values from there on are taken as 0"),
        version.string(), problem->line, problem->what));
  }
  return true;
}

// Where the sounds kept on the way out are noted (one a line, relative to the sound directory)
// until the next start-up has told the user.
std::filesystem::path UnsavedNotes(const std::filesystem::path& dir) {
  return dir / ".history" / "unsaved";
}

// A start-up names at most this many: a notes file grown by many runs without a start between is
// not worth a screenful.
constexpr int kNotesTold = 5;

}  // namespace

void System::LeaveWithoutSaving() {
  if (started_ && !quitRequested_) KeepUnsavedSound();
  Silence();
}

void System::KeepUnsavedSound() {
  // The sound as "Ende" would save it; the image goes back as it was, so that the way out writes
  // the chip nothing but the silencing.
  const auto onChip = image_.RegisterImage();
  mapping_.ReadPanel();
  const auto sound = image_.RegisterImage();
  image_.SetSound(onChip);
  // A sound directory that is not there (a mistyped --preset-dir) is made by "Ende" alone.
  std::error_code ec;
  if (!std::filesystem::is_directory(presetDir_, ec)) return;
  // The slot's sound as loading it gives it: zeros from a bad field on, all zeros for a file that
  // cannot be read.
  const std::filesystem::path slot = presets_.SlotFile(presets_.CurrentPreset);
  std::array<std::uint8_t, 32> inSlot{};
  int err = 0;
  if (const auto bytes = ReadWholeFile(slot, err)) {
    std::istringstream in(*bytes);
    ReadNumberFields(in, inSlot);
  }
  if (std::equal(inSlot.begin(), inSlot.end(), sound.begin())) return;
  const KeptVersion kept = KeepVersion(slot, FormatNumberLines(sound), true);
  if (kept.path.empty()) {
    errors_.Report(
        Message::Of(TRANSLATABLE("Message",
                                 "The sound on the panel was not saved, and keeping it in "
                                 "the history failed: %1"),
                    kept.error));
    return;
  }
  const std::filesystem::path notes = UnsavedNotes(presetDir_);
  std::filesystem::create_directories(notes.parent_path(), ec);
  std::string text = ReadWholeFile(notes, err).value_or(std::string());
  text += kept.path.lexically_relative(presetDir_).string() + "\n";
  if (auto failed = WriteFileAtomically(notes, text)) {
    // The version is kept all the same; only the next start will not mention it.
    errors_.Report(Message::Of(
        TRANSLATABLE("Message", "The sound on the panel was not saved; it is kept in %1 (%2)"),
        kept.path.string(), *failed));
  }
}

void System::TellOfUnsavedSounds() {
  const std::filesystem::path notes = UnsavedNotes(presetDir_);
  int err = 0;
  const auto text = ReadWholeFile(notes, err);
  if (!text) return;
  std::error_code ec;
  std::filesystem::remove(notes, ec);
  std::istringstream in(*text);
  int told = 0;
  for (std::string line; std::getline(in, line) && told < kNotesTold;) {
    const std::filesystem::path version = presetDir_ / line;
    bool unsaved = false;
    // Only what we wrote there, and only while it is still there.
    if (line.empty() || !IsVersionName(version.filename().string(), &unsaved) || !unsaved ||
        !std::filesystem::is_regular_file(version, ec)) {
      continue;
    }
    ++told;
    errors_.Report(
        Message::Of(TRANSLATABLE("Message",
                                 "When the program was last left without \"Ende\", the sound "
                                 "on the panel was not saved; it is kept as %1 "
                                 "(\"Datei\" > \"Verlauf\" in the window, "
                                 "\"history\" headless, loads it)"),
                    version.string()));
  }
}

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
  const KeptVersion kept = KeepVersion(slot, FormatNumberLines(image_.RegisterImage()));
  if (kept.path.empty()) {
    errors_.Report(Message::Of(TRANSLATABLE("Message",
                                            "The version was not loaded, so that the sound on the "
                                            "panel is not lost: %1"),
                               kept.error));
    return false;
  }
  image_.SetSound(values);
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
    errors_.Report(Message::Of(
        TRANSLATABLE("Message", "The version was not loaded, so that the pattern is not lost: %1"),
        kept.error));
    return false;
  }
  sequencer_.LoadSteps(values);
  undo_.Clear();
  return true;
}

}  // namespace sidpanel
