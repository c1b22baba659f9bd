// SPDX-License-Identifier: GPL-2.0-or-later
// Where the sounds live: the choice between the command line, a portable copy beside the
// program and the user's data directory, where the factory sounds are found, and the first run
// that fills the user's directory.

#include "soundfiles/sound_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fakes.h"
#include "soundfiles/sound_banks.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;
using Origin = SoundDirectory::Origin;

// Looks for a part of the text in each message, so the tests fix the telling words and not the
// full wording.
bool Mentions(const std::vector<std::string>& messages, const std::string& part) {
  for (const auto& m : messages) {
    if (m.find(part) != std::string::npos) return true;
  }
  return false;
}

// Paths reach the code under test through places, all of them below a fresh root, so the real home
// and installation play no part. Each test changes places or the disk first and then chooses and
// prepares a directory.
class SoundDirectoryTest : public ::testing::Test {
 protected:
  // An installed layout (prefix/bin, prefix/share/sidpanel/Presets), a source tree and a home.
  void SetUp() override {
    root = testing::FreshTestDir("sidpanel-sound-dir");
    places.programDir = root / "prefix" / "bin";
    fs::create_directories(places.programDir);
    places.sourcePresets = root / "source" / "Presets";
    places.home = (root / "home").string();
    fs::create_directories(places.home);
    for (const auto& name : SoundFileNames()) {
      // The bytes say which tree a file came from: "source 1.6581" here and "factory 1.6581" from
      // Install().
      testing::PutFile(places.sourcePresets / name, "source " + name + "\r\n");
    }
  }
  void TearDown() override { fs::remove_all(root); }
  // Not part of SetUp, so that a test can also run without an installation and fall back on the
  // source tree.
  void Install() {
    for (const auto& name : SoundFileNames())
      testing::PutFile(Installed() / name, "factory " + name + "\r\n");
  }
  fs::path Installed() const { return root / "prefix" / "share" / "sidpanel" / "Presets"; }
  fs::path UserDir() const { return fs::path(places.home) / ".local/share/sidpanel/Presets"; }

  fs::path root;
  SoundPlaces places;
  testing::CollectingErrors errors;
};

TEST_F(SoundDirectoryTest, ChoosesCommandLineThenBesideTheProgramThenTheDataDirectory) {
  struct Case {
    const char* what;
    bool commandLine, beside;
    std::string xdg;  // "ABS" is replaced by an absolute directory of the test's own
    fs::path expected;
    Origin origin;
  };
  const fs::path abs = root / "xdg";
  // Where a choice should win, a lower one is on offer too: the first row also has a portable
  // copy, the second also sets the data directory.
  const Case cases[] = {
      {"--preset-dir wins over a portable copy", true, true, "", root / "cli", Origin::CommandLine},
      {"a portable copy beside the program", false, true, "ABS", places.programDir / "Presets",
       Origin::BesideProgram},
      {"$XDG_DATA_HOME", false, false, "ABS", abs / "sidpanel/Presets", Origin::UserData},
      {"a relative $XDG_DATA_HOME is ignored", false, false, "rel/data", UserDir(),
       Origin::UserData},
      {"the default under the home directory", false, false, "", UserDir(), Origin::UserData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy for each row, so that a command line set in one does not reach the next.
    SoundPlaces p = places;
    if (c.commandLine) p.commandLine = root / "cli";
    p.xdgDataHome = c.xdg == "ABS" ? abs.string() : c.xdg;
    // The rows share the disk, so the portable copy of the row before has to go first.
    fs::remove_all(places.programDir / "Presets");
    if (c.beside) fs::create_directory(places.programDir / "Presets");
    const SoundDirectory d = ChooseSoundDirectory(p);
    EXPECT_EQ(d.path, c.expected);
    EXPECT_EQ(d.origin, c.origin);
    EXPECT_NE(DescribeSoundDirectory(d).Text().find(c.expected.string()), std::string::npos);
  }
  // A file named Presets beside the program is no portable copy.
  fs::remove_all(places.programDir / "Presets");
  // Something with the right name exists here, but it is a file; the choice must move on to the
  // user's directory.
  testing::PutFile(places.programDir / "Presets", "x");
  EXPECT_EQ(ChooseSoundDirectory(places).path, UserDir());
}

TEST_F(SoundDirectoryTest, FactorySoundsComeFromTheInstallationElseTheSourceTree) {
  // Nothing is installed yet, so the source tree is used; once both exist, the installation wins.
  EXPECT_EQ(FindFactorySounds(places), places.sourcePresets);
  Install();
  EXPECT_EQ(FindFactorySounds(places), Installed());
  fs::remove_all(Installed());
  fs::remove_all(places.sourcePresets);
  // With both trees gone the result is nullopt, not a path that does not exist.
  EXPECT_EQ(FindFactorySounds(places), std::nullopt);
}

TEST_F(SoundDirectoryTest, FirstRunFillsTheUserDirectoryWithWritableCopies) {
  Install();
  // The installed files are made read-only. Copies that took over these permissions could not be
  // saved to, which is what the owner_write check below looks for.
  for (const auto& name : SoundFileNames())
    fs::permissions(Installed() / name, fs::perms::owner_read);
  const SoundDirectory d = ChooseSoundDirectory(places);
  ASSERT_EQ(d.origin, Origin::UserData);
  PrepareSoundDirectory(d, places, errors);
  // The message after << is evaluated when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
  for (const auto& name : SoundFileNames()) {
    EXPECT_EQ(testing::FileBytes(d.path / name), "factory " + name + "\r\n") << name;
    EXPECT_TRUE((fs::status(d.path / name).permissions() & fs::perms::owner_write) !=
                fs::perms::none)
        << name;
  }
  // Only the sounds, and no temporary directory left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path), {}), 10);
  // The parent holds just the finished directory; a temporary one would be a second entry beside
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path.parent_path()), {}), 1);
  // The directories it made are the user's alone.
  struct stat st {};
  // .local is the topmost directory that had to be made, as SetUp made the home itself.
  ASSERT_EQ(::stat((fs::path(places.home) / ".local").c_str(), &st), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Later runs leave the user's directory alone, even a sound they deleted.
  fs::remove(d.path / "3.6581");
  // Together with the deleted slot 3 this covers both kinds of change, and filling the directory
  // again would undo either of them.
  testing::PutFile(d.path / "1.6581", "mine\r\n");
  PrepareSoundDirectory(d, places, errors);
  EXPECT_FALSE(fs::exists(d.path / "3.6581"));
  EXPECT_EQ(testing::FileBytes(d.path / "1.6581"), "mine\r\n");
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(SoundDirectoryTest, TheFactoryBanksComeWithTheFirstRunAndLaterOnesAreAddedBeside) {
  Install();
  testing::PutFile(Installed() / "names.txt", "Lead\n");
  // Each file holds its bank and slot, such as "Pads 9", so a sound copied to the wrong place
  // would show.
  for (const char* bank : {"Bass", "Pads"}) {
    for (int n = 1; n <= 9; ++n) {
      testing::PutFile(Installed() / "Banks" / bank / (std::to_string(n) + ".6581"),
                       std::string(bank) + " " + std::to_string(n) + "\r\n");
    }
    testing::PutFile(Installed() / "Banks" / bank / "names.txt", std::string(bank) + " one\n");
  }
  const SoundDirectory d = ChooseSoundDirectory(places);
  // The first run brings the banks along with the first bank's sounds and names.
  PrepareSoundDirectory(d, places, errors);
  EXPECT_TRUE(errors.messages.empty());
  EXPECT_EQ(ListBanks(d.path), (std::vector<std::string>{"Standard", "Bass", "Pads"}));
  EXPECT_EQ(testing::FileBytes(d.path / "names.txt"), "Lead\n");
  EXPECT_EQ(testing::FileBytes(d.path / "Banks/Pads/9.6581"), "Pads 9\r\n");
  EXPECT_EQ(testing::FileBytes(d.path / "Banks/Bass/names.txt"), "Bass one\n");

  // A newer installation brings a bank more: it is added; the user's own files stay, a bank of
  // the same name the user made is not replaced, and a factory bank the user deleted stays gone.
  testing::PutFile(d.path / "Banks/Bass/1.6581", "mine\r\n");
  // Pads is still in the installation, so the second run meets it again and must see that the user
  // deleted it.
  ASSERT_EQ(DeleteBank(d.path, "Pads"), std::nullopt);
  // The user's Lead has one sound where the factory's has nine; slot 2 still missing afterwards
  // shows that the two were not merged.
  fs::create_directories(d.path / "Banks/Lead");
  testing::PutFile(d.path / "Banks/Lead/1.6581", "my lead\r\n");
  // Lead clashes with the user's bank and Drums is new, so Drums is the one bank that the second
  // run adds.
  for (const char* bank : {"Lead", "Drums"}) {
    for (int n = 1; n <= 9; ++n) {
      testing::PutFile(Installed() / "Banks" / bank / (std::to_string(n) + ".6581"),
                       std::string(bank) + " " + std::to_string(n) + "\r\n");
    }
  }
  testing::PutFile(d.path / "2.6581", "my sound\r\n");
  PrepareSoundDirectory(d, places, errors);
  EXPECT_TRUE(errors.messages.empty());
  EXPECT_EQ(ListBanks(d.path), (std::vector<std::string>{"Standard", "Bass", "Drums", "Lead"}));
  EXPECT_EQ(testing::FileBytes(d.path / "Banks/Drums/4.6581"), "Drums 4\r\n");
  EXPECT_EQ(testing::FileBytes(d.path / "Banks/Bass/1.6581"), "mine\r\n");
  EXPECT_EQ(testing::FileBytes(d.path / "Banks/Lead/1.6581"), "my lead\r\n");
  EXPECT_FALSE(fs::exists(d.path / "Banks/Lead/2.6581"));
  EXPECT_EQ(testing::FileBytes(d.path / "2.6581"), "my sound\r\n");

  // A directory named on the command line gets nothing it did not have.
  SoundPlaces cli = places;
  // The factory banks are at hand here as well; the directory gets none because it was chosen on
  // the command line.
  cli.commandLine = root / "cli";
  fs::create_directories(root / "cli");
  PrepareSoundDirectory(ChooseSoundDirectory(cli), cli, errors);
  EXPECT_FALSE(fs::exists(root / "cli" / "Banks"));
}

TEST_F(SoundDirectoryTest, AMissingCommandLineDirectoryIsReportedNotCreated) {
  // Creating a mistyped directory would hide the mistake behind an empty set of sounds, so the
  // path must stay absent.
  places.commandLine = root / "typo";
  PrepareSoundDirectory(ChooseSoundDirectory(places), places, errors);
  EXPECT_FALSE(fs::exists(root / "typo"));
  // Exactly one message: the missing directory is not reported a second time in other words.
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_TRUE(Mentions(errors.messages, (root / "typo").string() + " does not exist"));

  // One that is a file cannot hold sounds either.
  errors.messages.clear();
  // The path exists this time, so the complaint must be about its kind and not about its absence.
  testing::PutFile(root / "file", "x");
  places.commandLine = root / "file";
  PrepareSoundDirectory(ChooseSoundDirectory(places), places, errors);
  EXPECT_TRUE(Mentions(errors.messages, "is not a directory"));
}

TEST_F(SoundDirectoryTest, AFirstRunThatCrashedBeforeItsRenameLeavesNothingForLong) {
  Install();
  const SoundDirectory d = ChooseSoundDirectory(places);
  const fs::path parent = d.path.parent_path();
  // The child exits at once and is waited for, which gives a process number that was real and is
  // no longer running. _exit leaves without running the test program's exit handlers a second
  // time.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // The temporary directory's name ends in the number of the process that made it, so this one
  // looks like the remains of a dead run.
  const fs::path crashed = parent / (".Presets.new-" + std::to_string(child));
  // Three that must stay: process 1 is running, "mine" is no process number, and .Other belongs to
  // a directory of another name.
  const std::vector<fs::path> kept = {parent / ".Presets.new-1", parent / ".Presets.new-mine",
                                      parent / (".Other.new-" + std::to_string(child))};
  for (const auto& p : kept) testing::PutFile(p / "1.6581", "x");
  testing::PutFile(crashed / "1.6581", "half");
  PrepareSoundDirectory(d, places, errors);
  EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
  EXPECT_FALSE(fs::exists(crashed));
  for (const auto& p : kept) EXPECT_TRUE(fs::exists(p / "1.6581")) << p;
  // The half-written sound was not taken over; the file comes from the factory set.
  EXPECT_EQ(testing::FileBytes(d.path / "1.6581"), "factory 1.6581\r\n");
  // Also once the directory is there.
  testing::PutFile(crashed / "1.6581", "half");
  // The sounds are in place now, so the cleaning up must not depend on there being something to
  // fill.
  PrepareSoundDirectory(d, places, errors);
  EXPECT_FALSE(fs::exists(crashed));
}

TEST_F(SoundDirectoryTest, ADanglingLinkAsTheDirectoryIsMadeWhereItPoints) {
  places.commandLine = root / "link";
  // Neither "elsewhere" nor "sounds" exists, so creating the target means making both levels.
  fs::create_symlink(root / "elsewhere" / "sounds", root / "link");
  const SoundDirectory d = ChooseSoundDirectory(places);
  PrepareSoundDirectory(d, places, errors);
  EXPECT_TRUE(Mentions(errors.messages, "symbolic link to " + (root / "elsewhere/sounds").string() +
                                            ", which does not exist"))
      << errors.messages.front();
  // The message names the target, since that is the place where the directory will appear, not the
  // link.
  EXPECT_TRUE(
      Mentions(errors.messages, "\"Ende\" will create " + (root / "elsewhere/sounds").string()));
  // A false result means success here: the target exists afterwards.
  EXPECT_FALSE(CreateSoundDirectory(d.path));
  // The link is still a link and was not replaced by a directory.
  EXPECT_TRUE(fs::is_symlink(root / "link"));
  EXPECT_TRUE(fs::is_directory(root / "elsewhere" / "sounds"));
}

TEST_F(SoundDirectoryTest, NoFactorySoundsOrNoRoomIsReportedAndNothingHalfMade) {
  // There was no Install() either, so no factory sounds are left to find.
  fs::remove_all(places.sourcePresets);
  const SoundDirectory d = ChooseSoundDirectory(places);
  PrepareSoundDirectory(d, places, errors);
  EXPECT_TRUE(Mentions(errors.messages, "no factory sounds"));
  EXPECT_FALSE(fs::exists(d.path)) << "an empty directory would never be filled later";

  // The data directory's place is taken by a file: told, and the program goes on.
  errors.messages.clear();
  // With the factory sounds back, the blocked place is the one thing that can go wrong.
  Install();
  // .local as a plain file stops the creation of the directories below it.
  testing::PutFile(fs::path(places.home) / ".local", "not a directory");
  PrepareSoundDirectory(d, places, errors);
  EXPECT_TRUE(Mentions(errors.messages, "cannot create"));
  EXPECT_FALSE(fs::exists(d.path));
}

}  // namespace
}  // namespace sidpanel
