// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the user's sounds live. In order: the directory named on the command line; a `Presets`
// directory beside the program, when there is one (a portable copy carried around with the
// program); else the user's data directory, `$XDG_DATA_HOME/sidpanel/Presets` (by default
// `~/.local/share/sidpanel/Presets`), which the first run creates and fills with the factory
// sounds. The factory sounds are found beside an installed program in
// `../share/sidpanel/Presets`, else in the source tree the program was built from.
//
// Thread: start-up only, before the panel exists.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/failure.h"
#include "base/message.h"

namespace sidpanel {

class ErrorSink;

// What the program knows at start-up about the places the sounds could be.
struct SoundPlaces {
  std::optional<std::filesystem::path> session;      // the session manager's place for us
  std::optional<std::filesystem::path> commandLine;  // --preset-dir
  std::filesystem::path programDir;                  // the running program's directory
  std::string xdgDataHome;                           // $XDG_DATA_HOME, empty when unset
  std::string home;                                  // the user's home directory, empty if none
  std::filesystem::path sourcePresets;               // the source tree's Presets directory
};

struct SoundDirectory {
  // A session's directory is the session's own: made and filled with the factory sounds when
  // new, as the user's data directory is, and used before any other.
  enum class Origin { CommandLine, BesideProgram, UserData, Session };
  std::filesystem::path path;
  Origin origin = Origin::UserData;
};

// The file names of the sounds: the nine slots and the sequence.
const std::vector<std::string>& SoundFileNames();

// Picks the directory; touches nothing.
SoundDirectory ChooseSoundDirectory(const SoundPlaces& places);

// The directory holding the factory sounds, or nothing when neither place has any.
std::optional<std::filesystem::path> FindFactorySounds(const SoundPlaces& places);

// Gets the chosen directory ready before the sounds are read. The user's data directory, when
// it does not exist yet, is created (missing parents with mode 0700) and filled with the
// factory sounds, all at once: the sounds are copied into a temporary directory beside it that
// is then renamed, so a crash or a second instance never leaves a half-filled directory. An
// existing directory is never touched. A command-line directory that does not exist is only
// reported: "Ende" creates it. Every problem goes to `errors`; nothing here stops the program.
void PrepareSoundDirectory(const SoundDirectory& dir, const SoundPlaces& places, ErrorSink& errors);

// Creates the sound directory "Ende" saves into, with its missing parents; a dangling symbolic
// link is followed and the directory made where it points. Returns the error, if any.
std::error_code CreateSoundDirectory(const std::filesystem::path& dir);

// The directory itself when it exists, else its nearest ancestor that does (what creating it
// would need to write); empty when none does.
std::filesystem::path NearestExisting(const std::filesystem::path& dir);

// Why nothing can be saved in `dir` for this user: it exists and is not writable, or it does
// not exist and cannot be created (its nearest existing ancestor is not writable, a read-only
// file system included). Nothing when saving may work.
Failure WhyNothingCanBeSaved(const std::filesystem::path& dir);

// One line for the status line, standard error and --help: the directory and why it is used.
Message DescribeSoundDirectory(const SoundDirectory& dir);

}  // namespace sidpanel
