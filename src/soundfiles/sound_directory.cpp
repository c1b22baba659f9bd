// SPDX-License-Identifier: GPL-2.0-or-later
#include "soundfiles/sound_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "base/error_sink.h"
#include "soundfiles/sound_banks.h"
#include "soundfiles/sound_history.h"

namespace sidpanel {

namespace fs = std::filesystem;

namespace {

bool IsDirectory(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool HasSounds(const fs::path& dir) {
  std::error_code ec;
  for (const auto& name : SoundFileNames()) {
    if (fs::is_regular_file(dir / name, ec)) return true;
  }
  return false;
}

// mkdir -p with mode 0700 for the directories it creates, as the base directory rules ask for
// the user's data directory. Returns the error of the first one that could not be created.
std::error_code MakeParents(const fs::path& dir) {
  std::error_code ec;
  if (dir.empty() || fs::is_directory(dir, ec)) return {};
  if (const auto e = MakeParents(dir.parent_path())) return e;
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return {errno, std::generic_category()};
  }
  return {};
}

// Copies one file's bytes; the copy is the user's own, writable by them whatever the factory
// file's mode.
bool CopyBytes(const fs::path& from, const fs::path& to, std::string& why) {
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    why = "cannot read " + from.string() + ": " + std::strerror(errno);
    return false;
  }
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  out.flush();
  if (!out || in.bad()) {
    why = "cannot write " + to.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// The record of the factory banks a directory was given, so that one the user deleted is not
// given again at the next start.
constexpr const char* kFactoryRecord = ".factory";

std::vector<std::string> FactoryBanks(const fs::path& factory) {
  std::vector<std::string> banks = ListBanks(factory);
  banks.erase(banks.begin());  // the first bank is the directory itself
  return banks;
}

// One bank's files (those the factory has) from `from` into the new directory `to`.
bool CopyBank(const fs::path& from, const fs::path& to, std::string& why) {
  if (::mkdir(to.c_str(), 0755) != 0) {
    why = "cannot create " + to.string() + ": " + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  std::vector<std::string> files = SlotFileNames();
  files.emplace_back(kNamesFile);
  for (const std::string& name : files) {
    if (fs::is_regular_file(from / name, ec) && !CopyBytes(from / name, to / name, why)) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> ReadRecord(const fs::path& banks) {
  std::vector<std::string> names;
  std::ifstream in(banks / kFactoryRecord);
  for (std::string line; std::getline(in, line);) names.push_back(line);
  return names;
}

void WriteRecord(const fs::path& banks, const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + "\n";
  std::ofstream(banks / kFactoryRecord, std::ios::binary | std::ios::trunc) << text;
}

// An existing directory gets each factory bank it never had, each copied beside its place and
// moved there in one step, never over anything of the user's (a bank of the same name stays).
void AddFactoryBanks(const fs::path& dir, const fs::path& factory, ErrorSink& errors) {
  const std::vector<std::string> offered = FactoryBanks(factory);
  if (offered.empty()) return;
  const fs::path banks = dir / kBanksFolder;
  std::vector<std::string> record = ReadRecord(banks);
  std::vector<std::string> added;
  std::error_code ec;
  for (const std::string& bank : offered) {
    if (std::find(record.begin(), record.end(), bank) != record.end()) continue;
    const fs::path target = BankDirectory(dir, bank);
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    fs::create_directories(banks, ec);
    const fs::path staged =
        banks / (".new-factory-" + std::to_string(static_cast<long>(::getpid())));
    fs::remove_all(staged, ec);
    std::string why;
    if (!CopyBank(BankDirectory(factory, bank), staged, why)) {
      fs::remove_all(staged, ec);
      errors.Report(Message::Of(
          TRANSLATABLE("Message", "the factory bank \"%1\" was not added: %2"), bank, why));
      continue;
    }
    if (const int err = RenameNoReplace(staged, target); err != 0) {
      fs::remove_all(staged, ec);
      if (err != EEXIST && err != ENOTEMPTY) {
        errors.Report(
            Message::Of(TRANSLATABLE("Message", "the factory bank \"%1\" was not added: %2"), bank,
                        SystemError(err)));
      }
      continue;
    }
    record.push_back(bank);
    added.push_back(bank);
  }
  if (!added.empty()) WriteRecord(banks, record);
}

}  // namespace

const std::vector<std::string>& SoundFileNames() {
  static const std::vector<std::string> names = {"1.6581", "2.6581",     "3.6581", "4.6581",
                                                 "5.6581", "6.6581",     "7.6581", "8.6581",
                                                 "9.6581", "Default.SQF"};
  return names;
}

SoundDirectory ChooseSoundDirectory(const SoundPlaces& places) {
  if (places.session) return {*places.session, SoundDirectory::Origin::Session};
  if (places.commandLine) return {*places.commandLine, SoundDirectory::Origin::CommandLine};
  const fs::path beside = places.programDir / "Presets";
  if (!places.programDir.empty() && IsDirectory(beside)) {
    return {beside, SoundDirectory::Origin::BesideProgram};
  }
  // A relative $XDG_DATA_HOME is to be ignored, as the base directory rules say.
  fs::path data;
  if (!places.xdgDataHome.empty() && fs::path(places.xdgDataHome).is_absolute()) {
    data = places.xdgDataHome;
  } else if (!places.home.empty()) {
    data = fs::path(places.home) / ".local" / "share";
  }
  if (data.empty()) {
    // No home at all (a service account without one): where the program always kept them.
    return {beside, SoundDirectory::Origin::BesideProgram};
  }
  return {data / "sidpanel" / "Presets", SoundDirectory::Origin::UserData};
}

std::optional<fs::path> FindFactorySounds(const SoundPlaces& places) {
  if (!places.programDir.empty()) {
    const fs::path installed = places.programDir / ".." / "share" / "sidpanel" / "Presets";
    if (HasSounds(installed)) return installed.lexically_normal();
  }
  if (!places.sourcePresets.empty() && HasSounds(places.sourcePresets)) {
    return places.sourcePresets;
  }
  return std::nullopt;
}

namespace {

// A first run that crashed between filling its directory and renaming it into place left
// ".Presets.new-PID" beside it.
void RemoveStaleSetUps(const fs::path& dir) {
  std::error_code ec;
  const std::string name = dir.filename().string();
  for (fs::directory_iterator it(dir.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (IsStaleSetUpName(it->path().filename().string(), name) && !it->is_symlink(e) &&
        it->is_directory(e)) {
      fs::remove_all(it->path(), e);
    }
  }
}

// Where a chain of symbolic links starting at `path` ends (`path` itself when it is none), or
// nothing when the chain cannot be followed.
std::optional<fs::path> LinkEnd(const fs::path& path) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) return current;
    const fs::path link = fs::read_symlink(current, ec);
    if (ec) return std::nullopt;
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
  return std::nullopt;
}

}  // namespace

std::error_code CreateSoundDirectory(const fs::path& dir) {
  // A link to a directory not made yet (a sound directory kept on another disk) is made where the
  // link points, so that the link stays a link.
  const auto end = LinkEnd(dir);
  if (!end) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
  std::error_code ec;
  fs::create_directories(*end, ec);
  if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  return ec;
}

void PrepareSoundDirectory(const SoundDirectory& dir, const SoundPlaces& places,
                           ErrorSink& errors) {
  std::error_code ec;
  const bool ours = dir.origin == SoundDirectory::Origin::UserData ||
                    dir.origin == SoundDirectory::Origin::Session;
  if (ours) RemoveStaleSetUps(dir.path);
  const bool exists = fs::exists(dir.path, ec);
  if (exists && !fs::is_directory(dir.path, ec)) {
    errors.Report(
        Message::Of(TRANSLATABLE("Message",
                                 "the sound directory %1 is not a directory: no sound can be "
                                 "read or saved there"),
                    dir.path.string()));
    return;
  }
  if (exists) {
    // The user's own data directory (and a session's) grows with the factory's banks; a
    // directory named on the command line or carried beside the program is left as the user
    // keeps it.
    if (ours) {
      if (const auto factory = FindFactorySounds(places))
        AddFactoryBanks(dir.path, *factory, errors);
    }
    return;
  }
  if (!ours) {
    const auto end = LinkEnd(dir.path);
    if (!end) {
      errors.Report(
          Message::Of(TRANSLATABLE("Message",
                                   "the sound directory %1 is a symbolic link that cannot be "
                                   "followed: no sound can be read or saved there"),
                      dir.path.string()));
    } else if (*end != dir.path) {
      errors.Report(
          Message::Of(TRANSLATABLE("Message",
                                   "the sound directory %1 is a symbolic link to %2, which "
                                   "does not exist: the panel starts with no sounds, "
                                   "and \"Ende\" will create %2 and save there"),
                      dir.path.string(), end->string()));
    } else {
      errors.Report(
          Message::Of(TRANSLATABLE("Message",
                                   "the sound directory %1 does not exist: the panel starts "
                                   "with no sounds, and \"Ende\" will create it and "
                                   "save there"),
                      dir.path.string()));
    }
    return;
  }

  const auto factory = FindFactorySounds(places);
  if (!factory) {
    errors.Report(Message::Of(TRANSLATABLE("Message",
                                           "no factory sounds found (neither beside the program in "
                                           "../share/sidpanel/Presets nor in %1): the panel "
                                           "starts with no sounds, and \"Ende\" will create "
                                           "%2 and save there"),
                              places.sourcePresets.string(), dir.path.string()));
    return;
  }
  if (const auto e = MakeParents(dir.path.parent_path())) {
    errors.Report(
        Message::Of(TRANSLATABLE("Message",
                                 "cannot create %1: %2; the factory sounds in %3 are loaded "
                                 "read only, and nothing can be saved"),
                    dir.path.parent_path().string(), SystemError(e), factory->string()));
    return;
  }
  // Filled beside the target and renamed into place in one step.
  const fs::path temp = dir.path.parent_path() / ("." + dir.path.filename().string() + ".new-" +
                                                  std::to_string(static_cast<long>(::getpid())));
  fs::remove_all(temp, ec);
  if (::mkdir(temp.c_str(), 0755) != 0) {
    const int err = errno;
    errors.Report(
        Message::Of(TRANSLATABLE("Message",
                                 "cannot create %1: %2; the factory sounds in %3 are loaded "
                                 "read only, and nothing can be saved"),
                    temp.string(), SystemError(err), factory->string()));
    return;
  }
  std::string why;
  bool copied = true;
  std::vector<std::string> first = SoundFileNames();
  first.emplace_back(kNamesFile);
  for (const auto& name : first) {
    if (!fs::is_regular_file(*factory / name, ec)) continue;
    if (!CopyBytes(*factory / name, temp / name, why)) {
      copied = false;
      break;
    }
  }
  if (const std::vector<std::string> banks = FactoryBanks(*factory); copied && !banks.empty()) {
    copied = ::mkdir((temp / kBanksFolder).c_str(), 0755) == 0;
    if (!copied)
      why = "cannot create " + (temp / kBanksFolder).string() + ": " + std::strerror(errno);
    for (const std::string& bank : banks) {
      if (!copied) break;
      copied = CopyBank(BankDirectory(*factory, bank), BankDirectory(temp, bank), why);
    }
    if (copied) WriteRecord(temp / kBanksFolder, banks);
  }
  if (copied && ::rename(temp.c_str(), dir.path.c_str()) != 0) {
    // Another instance that started at the same moment got there first: its copy is as good.
    if (!IsDirectory(dir.path)) {
      copied = false;
      why = "cannot rename " + temp.string() + " to " + dir.path.string() + ": " +
            std::strerror(errno);
    }
  }
  fs::remove_all(temp, ec);
  if (!copied) {
    errors.Report(Message::Of(TRANSLATABLE("Message",
                                           "could not set up the sound directory: %1; the factory "
                                           "sounds in %2 are loaded read only, and nothing "
                                           "can be saved"),
                              why, factory->string()));
  }
}

fs::path NearestExisting(const fs::path& dir) {
  std::error_code ec;
  for (fs::path p = dir.lexically_normal(); !p.empty(); p = p.parent_path()) {
    if (fs::exists(p, ec)) return p;
    if (p == p.root_path()) break;
  }
  return {};
}

Failure WhyNothingCanBeSaved(const fs::path& dir) {
  const fs::path existing = NearestExisting(dir);
  if (existing.empty())
    return Message::Of(TRANSLATABLE("Message", "no part of %1 exists"), dir.string());
  std::error_code ec;
  if (!fs::is_directory(existing, ec))
    return Message::Of(TRANSLATABLE("Message", "%1 is not a directory"), existing.string());
  if (::access(existing.c_str(), W_OK | X_OK) == 0) return std::nullopt;
  constexpr const char* kNotWritable = TRANSLATABLE("Message", "%1 is not writable (%2)");
  const Message why = SystemError(errno);
  if (existing == dir.lexically_normal()) return Message::Of(kNotWritable, dir.string(), why);
  return Message::Of(kCannotCreate, dir.string(),
                     Message::Of(kNotWritable, existing.string(), why));
}

Message DescribeSoundDirectory(const SoundDirectory& dir) {
  const char* wording = "%1";
  switch (dir.origin) {
    case SoundDirectory::Origin::CommandLine:
      wording = TRANSLATABLE("Message", "%1 (from --preset-dir)");
      break;
    case SoundDirectory::Origin::BesideProgram:
      wording = TRANSLATABLE("Message", "%1 (beside the program)");
      break;
    case SoundDirectory::Origin::UserData:
      wording = TRANSLATABLE("Message", "%1 (your sound directory)");
      break;
    case SoundDirectory::Origin::Session:
      wording = TRANSLATABLE("Message", "%1 (the session's)");
      break;
  }
  return Message::Of(wording, dir.path.string());
}

}  // namespace sidpanel
