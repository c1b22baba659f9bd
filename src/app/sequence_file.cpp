// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/sequence_file.h"

#include <array>

#include "soundfiles/sound_file.h"

namespace sidpanel {

// Passes the sequencer's steps to and from the number-file routines: loading starts from zeros and
// hands on whatever was read, saving returns the writer's own result.
void LoadSequence(StepSequencer& sequencer, const std::filesystem::path& path, ErrorSink& errors) {
  StepSequencer::StepValues values{};
  LoadNumberFile(path, values, errors);
  sequencer.LoadSteps(values);
}

bool SaveSequence(const StepSequencer& sequencer, const std::filesystem::path& path,
                  ErrorSink& errors) {
  return SaveNumberFile(path, sequencer.Steps(), errors);
}

}  // namespace sidpanel
