#include "soundfiles/sequence_file.h"

#include <array>

#include "soundfiles/preset_slots.h"

namespace sidpanel {

namespace {
constexpr std::size_t kValues = kSteps * kRows;
}

void LoadSequence(StepSequencer& sequencer, const std::filesystem::path& path, ErrorSink& errors) {
  std::array<std::uint8_t, kValues> values{};
  LoadNumberFile(path, values, errors);
  for (int s = 0; s < kSteps; ++s) {
    for (int r = 0; r < kRows; ++r) sequencer.PatternStore[s][r] = values[s * kRows + r];
  }
  sequencer.ShowStepControls();
}

bool SaveSequence(const StepSequencer& sequencer, const std::filesystem::path& path,
                  ErrorSink& errors) {
  std::array<std::uint8_t, kValues> values{};
  for (int s = 0; s < kSteps; ++s) {
    for (int r = 0; r < kRows; ++r) values[s * kRows + r] = sequencer.PatternStore[s][r];
  }
  return SaveNumberFile(path, values, errors);
}

}  // namespace sidpanel
