// SPDX-License-Identifier: GPL-2.0-or-later
// The program keeps the user's sounds safe: earlier versions kept, bad and unreadable files
// never lost, links saved through, one instance per directory, every way out silent, outputs
// only from runs that succeed, and script trouble reported as such.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../fakes/fakes.h"
#include "e2e_support.h"

namespace sidpanel::e2e {
namespace {

// Runs the program against a throwaway sound directory and judges it from outside, by its exit
// status, its messages, its bus trace and the files it leaves behind. A test first brings the
// directory into some state (a damaged file, a link, odd permissions), then feeds a script to a
// run and compares what is on disk with bytes read beforehand. The helpers below list what lies in
// a slot's history and which temporaries are left over. Runs that must be met halfway, by a signal
// or a second instance, are started in the background, and an answer on their output is awaited
// before the next step.
std::vector<fs::path> Versions(const fs::path& presets, const std::string& name) {
  std::vector<fs::path> found;
  std::error_code ec;
  // The error code keeps a slot that has no history directory yet from throwing: the loop then
  // runs zero times and the result is empty.
  for (const auto& e : fs::directory_iterator(presets / ".history" / name, ec)) {
    // Names that begin with a dot are no versions: a temporary of a half-written version lies in
    // the same directory.
    if (e.path().filename().string()[0] != '.') found.push_back(e.path());
  }
  // Directory order is arbitrary. The names begin with a UTC time of fixed width, so sorting them
  // as text puts the oldest version at index 0, which the tests rely on.
  std::sort(found.begin(), found.end());
  return found;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> Strays(const fs::path& dir) {
  std::vector<std::string> strays;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (Contains(e.path().filename().string(), ".tmp-")) strays.push_back(e.path().string());
  }
  std::sort(strays.begin(), strays.end());
  return strays;
}

class SoundSafetyTest : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so no test here needs to ask for the
  // emulated board itself.
  void SetUp() override {
    if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
  }
  // GoogleTest builds a new fixture object for each test, so no test sees the files or history
  // another one left.
  Sandbox box;
};

TEST_F(SoundSafetyTest, ABadFileIsKeptAsItWasAndEveryReplacedFileGoesIntoTheHistory) {
  std::vector<int> two = Shipped("2.6581");
  std::string bad = NumberFileBytes({two[0], two[1]}) + "x7\r\n";
  for (std::size_t i = 3; i < two.size(); ++i) bad += std::to_string(two[i]) + "\r\n";
  testing::PutFile(box.presets() / "2.6581", bad);
  const std::string shippedOne = ReadBytes(box.presets() / "1.6581");

  // Switching slots saves the one being left. The first click stores volume 5 in slot 1 and loads
  // the bad slot 2; the second stores slot 2 with volume 7, which is what replaces the bad file;
  // "ende" then saves slot 1 and the sequence.
  const Outcome run = box.Headless("set sVolume 5\nclick PS2\nset sVolume 7\nclick PS1\nende\n");
  ASSERT_EQ(run.status, 0) << run.err;

  // The bad file as it was, named in the message; the next save wrote the zeros over it.
  const auto twoVersions = Versions(box.presets(), "2.6581");
  ASSERT_EQ(twoVersions.size(), 1u);
  EXPECT_EQ(ReadBytes(twoVersions[0]), bad);
  EXPECT_TRUE(Contains(run.err, "2.6581: line 3")) << run.err;
  EXPECT_TRUE(Contains(run.err, twoVersions[0].string())) << run.err;
  // The third number became 0 because a file with a bad line loads as zeros, and those were saved
  // when slot 2 was left.
  EXPECT_EQ(ReadNumbers(box.presets() / "2.6581")[2], 0);
  // Slot 1 was replaced by the switch (Ende then saved what the switch had written): its shipped
  // bytes are its one version.
  const auto oneVersions = Versions(box.presets(), "1.6581");
  ASSERT_EQ(oneVersions.size(), 1u);
  EXPECT_EQ(ReadBytes(oneVersions[0]), shippedOne);
  const auto sequenceVersions = Versions(box.presets(), "Default.SQF");
  ASSERT_EQ(sequenceVersions.size(), 1u);
  EXPECT_EQ(ReadBytes(sequenceVersions[0]), NumberFileBytes(Shipped("Default.SQF")));
  for (const auto& v : {oneVersions[0], twoVersions[0], sequenceVersions[0]}) {
    // Eight digits of date, T, six of time, a dot, three of milliseconds and Z make 20. The length
    // also rules out the "-unsaved" ending, which would make it 28: these versions come from real
    // saves.
    EXPECT_EQ(v.filename().string().size(), 20u) << v;  // 20261224T101500.123Z
  }

  // Each version loads back into the panel as a preset switch would.
  const Outcome history = box.Headless("history\n");
  ASSERT_EQ(history.status, 0) << history.err;
  EXPECT_TRUE(Contains(history.out, "preset " + oneVersions[0].filename().string()));
  const Outcome restored =
      box.Headless("restore preset " + oneVersions[0].filename().string() + "\nget sVolume\nreg\n");
  ASSERT_EQ(restored.status, 0) << restored.err;
  // Number 24 of a sound file is the SID register that holds the volume in its low four bits; the
  // high four are filter mode bits, hence the mask.
  EXPECT_EQ(restored.OutLines().at(0), std::to_string(Shipped("1.6581")[24] & 0x0f));
}

// Three runs build on each other here: the first leaves one unsaved version, the second reports it
// and leaves another, the third reports that one. Only the last run, which says "ende", may change
// the slot file.
TEST_F(SoundSafetyTest, AnEditLeftWithoutEndeIsKeptAsNotSavedAndTheNextRunSaysSoOnce) {
  const std::string shipped = ReadBytes(box.presets() / "1.6581");
  // The end of the input, then a signal: neither saves, both keep what the panel had.
  ASSERT_EQ(box.Headless("set sVolume 3\n").status, 0);
  Sandbox::Running run = box.Start(
      {"--headless", "--port", "emulated", "--preset-dir", box.presets().string()}, {}, "signal");
  Sandbox::Send(run, "set sVolume 4\nget sVolume\n");
  // The answer proves that the edit has reached the panel. A signal sent earlier could end the run
  // with nothing to keep.
  ASSERT_TRUE(Sandbox::WaitFor(run, "4\n"));
  ::kill(run.pid, SIGTERM);
  const Outcome stopped = box.Wait(run, 10, false);
  EXPECT_EQ(stopped.status, 128 + SIGTERM) << stopped.err;
  EXPECT_TRUE(Contains(stopped.err, "-unsaved")) << "the run after the first was told";
  EXPECT_EQ(ReadBytes(box.presets() / "1.6581"), shipped);

  const auto versions = Versions(box.presets(), "1.6581");
  ASSERT_EQ(versions.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(versions[i].filename().string().ends_with("-unsaved")) << versions[i];
    // The versions are sorted by time, so index 0 holds volume 3 from the first run and index 1
    // holds volume 4 from the second.
    EXPECT_EQ(ReadNumbers(versions[i])[24] & 0x0F, static_cast<int>(3 + i));
  }
  const Outcome next = box.Headless("history\n");
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(Contains(next.err, versions[1].string())) << next.err;
  EXPECT_TRUE(Contains(next.out, "preset " + versions[1].filename().string())) << next.out;
  // The older version is restored on purpose: volume 3 differs from the newest one, so the answer
  // shows that the name given was the one used.
  const Outcome quiet =
      box.Headless("restore preset " + versions[0].filename().string() + "\nget sVolume\nende\n");
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_FALSE(Contains(quiet.err, "-unsaved")) << "said once";
  EXPECT_EQ(quiet.OutLines().at(0), "3");
  EXPECT_EQ(ReadNumbers(box.presets() / "1.6581")[24] & 0x0F, 3) << "saved by \"ende\"";
}

TEST_F(SoundSafetyTest, AByteOrderMarkIsNoPartOfTheFirstNumber) {
  const std::vector<int> one = Shipped("1.6581");
  testing::PutFile(box.presets() / "1.6581", "\xEF\xBB\xBF" + NumberFileBytes(one));
  const Outcome run = box.Headless("reg\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Contains(run.err, "1.6581")) << run.err;
  std::string image;
  for (const int v : one) image += (image.empty() ? "" : " ") + std::to_string(v);
  ASSERT_EQ(run.OutLines().size(), 1u);
  // Start-up's trigger opens voice 1's gate; every other register is the file's.
  std::vector<int> shown;
  // Splits the register line at its spaces. For "15 0" the first pass takes "15" and moves to
  // index 3; there no space follows, so the end of the text, 4, stands in for it, "0" is taken,
  // and index 5 ends the loop.
  for (std::size_t at = 0, next; at < run.OutLines()[0].size(); at = next + 1) {
    next = run.OutLines()[0].find(' ', at);
    if (next == std::string::npos) next = run.OutLines()[0].size();
    shown.push_back(std::stoi(run.OutLines()[0].substr(at, next - at)));
  }
  ASSERT_EQ(shown.size(), 32u);
  // Bit 0 is left out of the comparison because it is the gate in a voice's control register, and
  // the trigger at start-up sets it.
  for (int r = 0; r < 32; ++r) EXPECT_EQ(shown[r] & ~1, one[r] & ~1) << "register " << r;
}

TEST_F(SoundSafetyTest, ALinkedSoundIsSavedWhereItLivesAndStaysALink) {
  const fs::path mine = box.root() / "my-sounds";
  fs::create_directory(mine);
  fs::rename(box.presets() / "1.6581", mine / "lead.6581");
  // The target is relative, so it is resolved from the directory the link lies in and not from the
  // working directory of the program.
  fs::create_symlink("../my-sounds/lead.6581", box.presets() / "1.6581");
  const std::string before = ReadBytes(mine / "lead.6581");

  const Outcome run = box.Headless("set sVolume 3\nende\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // Renaming a finished temporary over the slot's path would turn the link into a plain file and
  // leave the user's own file old. The link and the file behind it are therefore checked
  // separately.
  EXPECT_TRUE(fs::is_symlink(box.presets() / "1.6581"));
  EXPECT_EQ(ReadNumbers(mine / "lead.6581")[24] & 0x0f, 3);
  // The history goes by the slot's name, not by the name of the file the link leads to.
  const auto versions = Versions(box.presets(), "1.6581");
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(ReadBytes(versions[0]), before);
  // Searches the whole sandbox, since a temporary may also have been made beside the link's
  // target, outside the preset directory.
  EXPECT_TRUE(Strays(box.root()).empty());
}

// Owning the directory is enough to rename another file over one that cannot be read, so the
// system would not stop a save from destroying it. The program itself has to hold back and put the
// sound elsewhere.
TEST_F(SoundSafetyTest, AFileTheUserCannotReadIsNeverReplaced) {
  // As root every file is readable: the program runs as nobody, on a directory nobody owns.
  ASSERT_EQ(::chmod(box.root().c_str(), 0755), 0);
  for (const auto& e : fs::recursive_directory_iterator(box.root())) {
    // lchown changes a link itself and not what it points to, so nothing outside the sandbox can
    // change owner.
    ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chown(box.presets().c_str(), 65534, 65534), 0);
  const fs::path three = box.presets() / "3.6581";
  const std::string kept = ReadBytes(three);
  ASSERT_EQ(::chmod(three.c_str(), 0), 0);

  // Slot 3 is left twice, once by the click on PS1 and once by "ende". Each time its sound cannot
  // go into the file, which gives the two versions expected below, the older with volume 4.
  const Outcome run =
      box.Exec({"--headless", "--port", "emulated", "--preset-dir", box.presets().string()},
               "click PS3\nset sVolume 4\nclick PS1\nclick PS3\nende\n",
               {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  ASSERT_EQ(run.status, 0) << run.err << " (the user is never stuck)";
  // The test can still read the file because it runs as root, which mode 0 does not stop.
  EXPECT_EQ(ReadBytes(three), kept);
  struct stat info {};
  ASSERT_EQ(::stat(three.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0u);
  // Both sounds meant for slot 3 are in its history, and the user was told where.
  const auto versions = Versions(box.presets(), "3.6581");
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(ReadNumbers(versions[0])[24] & 0x0f, 4);
  EXPECT_TRUE(Contains(run.err, versions[0].string())) << run.err;
  EXPECT_TRUE(Contains(run.err, "Permission denied")) << run.err;
}

TEST_F(SoundSafetyTest, ADirectoryTheUserMayNotWriteStillLoadsItsSounds) {
  // Nobody may write the root-owned directory: there is no lock to take and nothing to overwrite.
  ASSERT_EQ(::chmod(box.root().c_str(), 0755), 0);
  // Mode 0755 lets others list and read but not write, so loading works while saving and locking
  // do not.
  ASSERT_EQ(::chmod(box.presets().c_str(), 0755), 0);
  const Outcome run = box.Exec(
      {"--headless", "--port", "emulated", "--preset-dir", box.presets().string()}, "get sVolume\n",
      {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "cannot be written")) << run.err;
  EXPECT_EQ(run.OutLines(), std::vector<std::string>{std::to_string(Shipped("1.6581")[24] & 0x0f)});
}

TEST_F(SoundSafetyTest, TemporariesOfACrashedSaveAreRemovedAtStartAndNothingElse) {
  // The number of a process that is gone: a child's, reaped.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string gone = std::to_string(child);
  testing::PutFile(box.presets() / (".1.6581.tmp-" + gone + "-0-17"), "12\r\n");
  testing::PutFile(box.presets() / (".Default.SQF.tmp-" + gone + "-1-17"), "12\r\n");
  fs::create_directories(box.presets() / ".history" / "1.6581");
  testing::PutFile(
      box.presets() / ".history" / "1.6581" / (".20261224T101500.123Z.tmp-" + gone + "-2-9"), "1");
  // Neither of these two has the process number and the two further numbers that end a temporary's
  // name. The second even begins like one of Default.SQF, so matching the beginning alone would
  // delete a user's file.
  testing::PutFile(box.presets() / ".notes.tmp-1", "mine");
  testing::PutFile(box.presets() / ".Default.SQF.tmp-before-my-edit", "mine");
  const Outcome run = box.Headless("");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Strays(box.presets()),
            (std::vector<std::string>{(box.presets() / ".Default.SQF.tmp-before-my-edit").string(),
                                      (box.presets() / ".notes.tmp-1").string()}));
}

TEST_F(SoundSafetyTest, ASecondInstanceOnTheDirectoryIsRefusedWithStatusThree) {
  Sandbox::Running first = box.Start(
      {"--headless", "--port", "emulated", "--preset-dir", box.presets().string()}, {}, "first");
  Sandbox::Send(first, "get sVolume\n");
  // Any answer will do: it shows that the first run is past its start and has the directory.
  // Without the wait the second run could get there first.
  ASSERT_TRUE(Sandbox::WaitFor(first, "\n"));
  const auto before = Snapshot(box.presets());

  const Outcome second = box.Headless("set sVolume 1\nende\n");
  EXPECT_EQ(second.status, 3) << second.err;
  EXPECT_TRUE(Contains(second.err, "process " + std::to_string(first.pid))) << second.err;
  EXPECT_TRUE(second.trace.empty()) << "it touched no chip either";
  EXPECT_EQ(Touched(before, Snapshot(box.presets())), std::vector<std::string>{});

  // The window says it in a dialog first, and still ends with 3 (here once a signal closes it).
  Sandbox::Running window = box.Start({"--port", "none", "--preset-dir", box.presets().string()},
                                      {"QT_QPA_PLATFORM=offscreen"}, "window");
  ASSERT_TRUE(Sandbox::WaitFor(window, "is in use by process " + std::to_string(first.pid)));
  // Whether the dialog's loop runs yet or not, the signal ends it: no need to wait for it.
  ::kill(window.pid, SIGTERM);
  // The status is 3 and not 143 (128 + 15 for SIGTERM), because the refusal decides it and the
  // signal merely closes the dialog.
  EXPECT_EQ(box.Wait(window).status, 3);

  // Once the first has ended, the directory is free again.
  ASSERT_EQ(box.Wait(first).status, 0);
  EXPECT_EQ(box.Headless("").status, 0);
}

TEST_F(SoundSafetyTest, EachSignalSilencesTheChipSavesNothingAndEndsCleanly) {
  for (const int signal :
       {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU}) {
    const auto before = Snapshot(box.presets());
    Sandbox::Running run =
        box.Start({"--headless", "--port", "emulated", "--preset-dir", box.presets().string(),
                   "--bus-trace", box.traceFile().string()});
    Sandbox::Send(run, "set sVolume 9\nget sVolume\n");
    ASSERT_TRUE(Sandbox::WaitFor(run, "9\n"));
    ::kill(run.pid, signal);
    // The script stays open: the signal alone ends the run.
    const Outcome out = box.Wait(run, 20, false);
    // The shell's convention for an end by signal, so SIGINT (2) gives 130 and SIGTERM (15) gives
    // 143.
    EXPECT_EQ(out.status, 128 + signal) << out.err;
    const auto events = DecodeBoard(out.trace);
    ASSERT_GE(events.size(), 2u) << signal;
    // The last write sets the volume register to 0. The one before must still be the script's
    // edit, the shipped high bits with volume 9, so nothing else reached the chip in between.
    EXPECT_EQ(events.back(), Reg(24, 0)) << signal;
    EXPECT_EQ(events[events.size() - 2], Reg(24, (Shipped("1.6581")[24] & 0xf0) | 9)) << signal;
    EXPECT_EQ(Touched(before, Snapshot(box.presets())), std::vector<std::string>{}) << signal;
    EXPECT_EQ(Strays(box.root()), std::vector<std::string>{}) << signal;
  }
}

TEST_F(SoundSafetyTest, AFailingRunKeepsTheEarlierWavAndTrace) {
  const fs::path wav = box.root() / "render.wav";
  const Outcome good =
      box.Headless("set cLFO1_SEQ1 1\nwait 200\n", "emulated", {"--wav", wav.string()});
  ASSERT_EQ(good.status, 0) << good.err;
  const std::string rendered = ReadBytes(wav);
  // A bare WAV header is 44 bytes, so this makes sure that there is real sound to lose before the
  // failing run is tried.
  ASSERT_GT(rendered.size(), 1000u);
  const std::string trace = ReadBytes(box.traceFile());
  ASSERT_FALSE(trace.empty());
  // Exec removes the trace before each run; keep a copy where the next run writes.
  const fs::path keptTrace = box.root() / "kept-trace.txt";
  testing::PutFile(keptTrace, trace);

  // The run renders for a while before the unknown command fails it, so both outputs have been
  // started by then. They may replace the earlier files only when the run succeeds.
  const Outcome bad =
      box.Exec({"--headless", "--port", "emulated", "--preset-dir", box.presets().string(), "--wav",
                wav.string(), "--bus-trace", keptTrace.string()},
               "set cLFO1_SEQ1 1\nwait 100\nfrobnicate\n");
  EXPECT_EQ(bad.status, 2) << bad.err;
  EXPECT_FALSE(Contains(bad.err, ".tmp-")) << "a message named the temporary: " << bad.err;
  EXPECT_EQ(ReadBytes(wav), rendered);
  EXPECT_EQ(ReadBytes(keptTrace), trace);
  EXPECT_TRUE(Strays(box.root()).empty());
}

TEST_F(SoundSafetyTest, AWriteErrorOnTheTraceFailsTheRun) {
  // On Linux each write to /dev/full fails with ENOSPC, which stands in for a full disk.
  const Outcome run = box.Exec({"--headless", "--port", "emulated", "--preset-dir",
                                box.presets().string(), "--bus-trace", "/dev/full"},
                               "set sVolume 3\n");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Contains(run.err, "/dev/full")) << run.err;
  EXPECT_TRUE(Contains(run.err, std::strerror(ENOSPC))) << run.err;
}

TEST_F(SoundSafetyTest, AnOutputIntoAMissingDirectoryIsRefusedBeforeTheRunNamingTheUsersPath) {
  const std::string missing = (box.root() / "missing" / "dir").string();
  for (const std::string option : {"--wav", "--bus-trace"}) {
    const std::string path = missing + (option == "--wav" ? "/x.wav" : "/trace.txt");
    const auto before = Snapshot(box.presets());
    const Outcome run = box.Exec(
        {"--headless", "--port", "emulated", "--preset-dir", box.presets().string(), option, path},
        "set sVolume 3\nende\n");
    EXPECT_EQ(run.status, 2) << option << ": " << run.err;
    EXPECT_TRUE(Contains(run.err, "'" + path + "'")) << run.err;
    EXPECT_TRUE(Contains(run.err, std::strerror(ENOENT))) << run.err;
    EXPECT_FALSE(Contains(run.err, ".tmp-")) << run.err;
    // The script ends in "ende", which would have saved the edit. Untouched sounds therefore show
    // that the refusal came before the first command.
    EXPECT_EQ(Touched(before, Snapshot(box.presets())), std::vector<std::string>{})
        << option << ": the script ran";
  }
}

TEST_F(SoundSafetyTest, ADirectoryThatCanBeWrittenButNotReadSavesAndSaysSo) {
  // Mode 333: the user may make and replace files there but not list them.
  ASSERT_EQ(::chmod(box.root().c_str(), 0755), 0);
  for (const auto& e : fs::recursive_directory_iterator(box.presets())) {
    ASSERT_EQ(::chown(e.path().c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chown(box.presets().c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(box.presets().c_str(), 0333), 0);
  // One edit goes to the sound and one to the sequence, so that "ende" has to replace both files
  // in a directory it cannot list.
  const Outcome run =
      box.Exec({"--headless", "--port", "emulated", "--preset-dir", box.presets().string()},
               "set sVolume 3\ntype tMax 7\nende\n",
               {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  ::chmod(box.presets().c_str(), 0755);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Contains(run.err, "could not be saved")) << run.err;
  EXPECT_EQ(ReadNumbers(box.presets() / "1.6581")[24] & 0x0f, 3);
  EXPECT_NE(ReadNumbers(box.presets() / "Default.SQF"), Shipped("Default.SQF"));
}

TEST_F(SoundSafetyTest, ASlotThatIsADanglingLinkKeepsTheEditInItsHistoryAndSaysWhere) {
  fs::remove(box.presets() / "1.6581");
  // The directory "gone" does not exist, so the save cannot write through the link either, unlike
  // with the working link tested above.
  fs::create_symlink(box.root() / "gone" / "1.6581", box.presets() / "1.6581");
  const Outcome run = box.Headless("set sVolume 4\nende\n");
  EXPECT_EQ(run.status, 1) << run.err;
  const auto versions = Versions(box.presets(), "1.6581");
  ASSERT_EQ(versions.size(), 1u) << run.err;
  EXPECT_EQ(ReadNumbers(versions[0])[24] & 0x0f, 4);
  EXPECT_TRUE(Contains(run.err, "the sound is kept in " + versions[0].string())) << run.err;
  EXPECT_TRUE(fs::is_symlink(box.presets() / "1.6581"));
}

TEST_F(SoundSafetyTest, AScriptThatCannotBeReadToItsEndFailsWithTwo) {
  // A directory given as the script: reading it fails at once.
  fs::create_directory(box.root() / "script-dir");
  const Outcome dir =
      box.Exec({"--headless", "--port", "emulated", "--preset-dir", box.presets().string(),
                "--script", (box.root() / "script-dir").string()});
  EXPECT_EQ(dir.status, 2) << dir.err;
  EXPECT_TRUE(Contains(dir.err, "cannot read the script")) << dir.err;

  // A line too long to hold, after one that ran.
  const Outcome longLine =
      box.Headless("get sVolume\n" + std::string(std::size_t{3} << 20, 'x') + "\nget sVolume\n");
  EXPECT_EQ(longLine.status, 2) << longLine.err.substr(0, 300);
  EXPECT_EQ(longLine.OutLines().size(), 1u);
  EXPECT_TRUE(Contains(longLine.err, "line 2: cannot read the script"))
      << longLine.err.substr(0, 300);
  // The message must not carry the long line along.
  EXPECT_LT(longLine.err.size(), 2000u);
}

TEST_F(SoundSafetyTest, MessagesQuoteAtMostTwoHundredCharactersWithControlsEscaped) {
  // The escape character, "[31m" and 400 letters make 405 characters, well over the limit of 200.
  const std::string word = "\x1b[31m" + std::string(400, 'q');
  const Outcome run = box.Headless(word + "\n");
  EXPECT_EQ(run.status, 2);
  const auto errors = run.ScriptErrors();
  ASSERT_EQ(errors.size(), 1u) << run.err;
  EXPECT_FALSE(Contains(errors[0], "\x1b")) << errors[0];
  // The limit counts characters before escaping: 1 for the escape character, 4 for "[31m" and 195
  // letters make 200, although the first is printed as four. The dots stand outside the quotes to
  // mark the cut.
  EXPECT_TRUE(Contains(errors[0], "\"\\x1b[31m" + std::string(195, 'q') + "\"...")) << errors[0];
  EXPECT_FALSE(Contains(errors[0], std::string(196, 'q')));
}

}  // namespace
}  // namespace sidpanel::e2e
