// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Running the built program (or a server it talks to) as a child of a test.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sidpanel::testing {

// Starts `args` (the program looked up on PATH unless it is a path) with this process's
// environment plus `extra` (NAME=VALUE, each replacing a variable of that name), standard input
// from `stdinFd` (a pipe's reading end, say) or else /dev/null, standard output and error into
// `outFile`. -1 when it cannot be started.
pid_t SpawnChild(const std::vector<std::string>& args, const std::vector<std::string>& extra,
                 const std::filesystem::path& outFile, int stdinFd = -1);

// Waits for the child: its exit status, or 128 + the signal that ended it.
int WaitChild(pid_t pid);

// The whole of a text file ("" when it cannot be read).
std::string FileText(const std::filesystem::path& file);

// The note the recordings of the program are measured on: a triangle on voice 1 at this register
// value, 440 Hz at the PAL clock.
inline constexpr int kHeldNoteRegister = 7493;
inline constexpr double kHeldNoteHz = kHeldNoteRegister * 985248.0 / (1 << 24);
// A headless script that switches the LFO off (so that the trigger's gate stays open: its
// countdown runs on LFO ticks), waits `leadMs`, sets that note up and triggers it, waits
// `settleMs`, plays step 0 and holds it `holdMs`.
std::string HeldNoteScript(int leadMs, int settleMs, int holdMs);

}  // namespace sidpanel::testing
