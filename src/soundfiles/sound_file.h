// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Loading and saving the sound files (a slot's 32 numbers, the sequence's 1024) and any other file
// that keeps its earlier versions in the history.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "base/error_sink.h"

namespace sidpanel {

// Reads a whole file of 32 or 1024 numbers into `out`; a missing, short or bad file leaves zeros
// from the first bad field on and is reported (file, line, what was wrong). False when reported.
bool LoadNumberFile(const std::filesystem::path& file, std::span<std::uint8_t> out,
                    ErrorSink& errors);
// Writes `values` in the sound file format, atomically; a failure is reported and leaves the old
// file whole. False when it failed.
bool SaveNumberFile(const std::filesystem::path& file, std::span<const std::uint8_t> values,
                    ErrorSink& errors);
// The same for any contents: the old file goes into its history first, a file that cannot be read
// is never replaced (the contents go into its history instead).
bool SaveWithHistory(const std::filesystem::path& file, const std::string& contents,
                     ErrorSink& errors);

}  // namespace sidpanel
