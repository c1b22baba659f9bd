// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The sequence file Default.SQF: columns 0 to 15 of the pattern store, 64 numbers each.

#include <filesystem>

#include "base/error_sink.h"
#include "sequencer/step_sequencer.h"

namespace sidpanel {

// Reads the file into steps 0 to 15 (a bad file is reported and leaves zeros from the bad field
// on), then refreshes the step controls.
void LoadSequence(StepSequencer& sequencer, const std::filesystem::path& path, ErrorSink& errors);
// Writes steps 0 to 15 atomically; false (and reported) when it failed, the old file whole.
bool SaveSequence(const StepSequencer& sequencer, const std::filesystem::path& path,
                  ErrorSink& errors);

}  // namespace sidpanel
