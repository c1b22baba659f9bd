// SPDX-License-Identifier: GPL-2.0-or-later
// The diagnostic report against a made-up machine: a /proc/sys/dev/parport tree, /dev nodes, a
// USB printer adapter, the process's capabilities and a sound directory that another process
// holds locked. Each case checks the lines a user would act on: what `auto` picks, each port's
// base, and the command that fixes access.

#include "diagnose/diagnose.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "fakes.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

// Runs the report's sections one at a time against a machine made of files under a fresh test
// directory, and looks for the wanted lines in the text they give. The fixture points the
// environment's paths into that tree and answers the access and group questions from its own
// fields, so a test first adds files or sets fields and then calls Run, which starts a new report
// and flattens it through Joined. The report of the latest Run stays in the fixture and can be
// asked for its verdict. The last test needs no tree: it gives RunDiagnose sections of its own and
// checks the layout and the exit status.
std::string Joined(const DiagnoseReport& r) {
  std::string all;
  for (const auto& l : r.Lines()) all += l + "\n";
  return all;
}

// Access is decided by the set `allowed` and group membership by two flags. They start out empty
// and false, so without further set-up a test sees a user who may open nothing and is not in the
// group.
class DiagnoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testing::FreshTestDir("sidpanel-diagnose");
    env.version = "9.8.7";
    env.program = "/opt/sp/bin/sidpanel";
    env.procParport = root / "proc/sys/dev/parport";
    env.dev = root / "dev";
    env.usblpDriver = root / "sys/bus/usb/drivers/usblp";
    env.procSelfStatus = root / "status";
    env.userName = "alice";
    fs::create_directories(env.dev);
    // The effective capability set starts out empty; the raw I/O test overwrites this file to
    // grant one.
    testing::PutFile(env.procSelfStatus, "Name:\tsidpanel\nCapEff:\t0000000000000000\n");
    // The requested mode is ignored: a path is either in `allowed` or refused altogether. The
    // lambda captures the fixture, so a change to the set between two runs counts for the next
    // one.
    env.mayAccess = [this](const fs::path& p, int) { return allowed.count(p) > 0; };
    // One name for any group id keeps the expected commands the same whichever group really owns
    // the test files.
    env.groupName = [](gid_t) { return std::string("lp"); };
    // Process and account are asked separately, because an account can be in a group that the
    // running session does not have yet, and that case gets a fix of its own.
    env.processInGroup = [this](gid_t) { return processInGroup; };
    env.accountInGroup = [this](gid_t) { return accountInGroup; };
  }
  void TearDown() override { fs::remove_all(root); }

  // A port as the parport driver publishes it, and its ppdev node.
  void Port(int n, long base, const std::string& drivers = "", bool node = true) {
    const fs::path dir = env.procParport / ("parport" + std::to_string(n));
    // Two decimal numbers with a tab between them: 0x378 is written as 888 and 1912, which the
    // report has to show as base 0x378 and high 0x778.
    testing::PutFile(dir / "base-addr",
                     std::to_string(base) + "\t" + std::to_string(base + 0x400) + "\n");
    testing::PutFile(dir / "modes", "PCSPP,TRISTATE,EPP\n");
    testing::PutFile(dir / "devices/active", "none\n");
    std::istringstream names(drivers);
    // Each blank-separated name becomes a directory beside the file `active`; an empty list leaves
    // no driver registered.
    for (std::string d; names >> d;) fs::create_directories(dir / "devices" / d);
    if (node) {
      testing::PutFile(env.dev / ("parport" + std::to_string(n)), "");
      // The group may read and write, so what keeps a user out is not being in it. A test that
      // wants the other cause takes the group's bits away.
      fs::permissions(env.dev / ("parport" + std::to_string(n)),
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                          fs::perms::group_write);
    }
  }
  std::string Run(void (*section)(const DiagnoseEnv&, DiagnoseReport&)) {
    // Without a new report, the lines and the can-sound verdict of an earlier section would carry
    // over into this one.
    report = DiagnoseReport();
    section(env, report);
    return Joined(report);
  }

  fs::path root;
  DiagnoseEnv env;
  DiagnoseReport report;
  // Paths are compared whole: an entry for a directory says nothing about the files in it.
  std::set<fs::path> allowed;
  bool processInGroup = false, accountInGroup = false;
};

// A failing check evaluates `text` a second time to print it, so a Run call given as the argument
// runs its section again.
#define EXPECT_HAS(text, part) EXPECT_NE((text).find(part), std::string::npos) << (text)

TEST_F(DiagnoseTest, NoParallelPortAtAll) {
  EXPECT_HAS(Run(DiagnoseChipLink), "would choose the emulated board: the kernel knows no");
  // This asks about the chip link section, the latest one run; the next Run replaces the report.
  EXPECT_FALSE(report.AnythingCanSound());
  const std::string ports = Run(DiagnoseParallelPorts);
  EXPECT_HAS(ports, "the kernel knows no parallel port");
  EXPECT_HAS(ports, "sudo modprobe parport_pc ppdev");
  EXPECT_EQ(ports.find("usblp"), std::string::npos);
}

TEST_F(DiagnoseTest, AUsbPrinterAdapterAloneIsCalledOut) {
  fs::create_directories(env.usblpDriver / "1-1.2:1.0");
  // An entry beside the interface that is no interface itself. The last check makes sure that it
  // is not listed as one.
  fs::create_directories(env.usblpDriver / "module");
  testing::PutFile(env.dev / "usb/lp0", "");
  const std::string ports = Run(DiagnoseParallelPorts);
  EXPECT_HAS(ports, "a USB printer adapter (usblp) is all there is");
  EXPECT_HAS(ports, "USB interface 1-1.2:1.0");
  EXPECT_HAS(ports, (env.dev / "usb/lp0").string());
  EXPECT_HAS(ports, "cannot drive the board");
  EXPECT_EQ(ports.find("module"), std::string::npos);
}

TEST_F(DiagnoseTest, EveryPortWithItsBaseAndWhatAutoWouldTake) {
  Port(0, 0x378, "lp");
  Port(1, 0xD010);  // a PCIe card
  Port(2, 0x278);
  // parport2 has a node but is left out here, which makes it the refused port in the checks below.
  allowed = {env.dev / "parport0", env.dev / "parport1"};
  testing::PutFile(env.dev / "parport7", "");  // a node with no port behind it

  const std::string ports = Run(DiagnoseParallelPorts);
  EXPECT_HAS(ports, "parport0: base 0x378 (high 0x778), modes PCSPP,TRISTATE,EPP");
  EXPECT_HAS(ports, "parport1: base 0xD010");
  EXPECT_HAS(ports, "parport2: base 0x278");
  EXPECT_HAS(ports, "not at a legacy address");
  EXPECT_HAS(ports, "drivers registered: lp; claimed now by: none");
  EXPECT_HAS(ports, "the lp printer driver shares this port");
  EXPECT_HAS(ports, "sudo modprobe -r lp");
  EXPECT_HAS(ports, (env.dev / "parport0").string() + " (");
  EXPECT_HAS(ports, "this user may open it");
  EXPECT_HAS(ports, "parport7: no port known to the kernel behind it");
  // parport2 is refused, and the user is not in its group.
  EXPECT_HAS(ports, "may not open it; fix: sudo usermod -aG lp alice");

  // Detection's order is 0x3BC, 0x278, 0x378; 0x278 cannot be opened, so 0x378 it is. The card
  // at 0xD010 is no candidate although it can be opened.
  EXPECT_HAS(Run(DiagnoseChipLink),
             "would choose ppdev: " + (env.dev / "parport0").string() + " at 0x378");
  EXPECT_TRUE(report.AnythingCanSound());
  // Now the only port that opens is the card, which is no candidate. The choice falls to the
  // emulated board, and that does not count as able to sound.
  allowed = {env.dev / "parport1"};
  EXPECT_HAS(Run(DiagnoseChipLink), "would choose the emulated board: no parallel port at");
  EXPECT_FALSE(report.AnythingCanSound());
}

TEST_F(DiagnoseTest, TheFixForAnUnopenableNodeFitsTheCause) {
  Port(0, 0x378);
  // The port is known to the kernel but has no node in /dev, so the advice is to load ppdev rather
  // than to change any rights.
  Port(1, 0x278, "", /*node=*/false);
  accountInGroup = true;  // added to the group, but this session started before
  std::string ports = Run(DiagnoseParallelPorts);
  EXPECT_HAS(ports, "fix: log out and in again: your account is in the group lp");
  EXPECT_HAS(ports, (env.dev / "parport1").string() + " does not exist; fix: sudo modprobe ppdev");
  // A node the group may not write is fixed on the node, not by joining the group.
  fs::permissions(env.dev / "parport0", fs::perms::owner_read | fs::perms::owner_write);
  // accountInGroup is still true, yet the advice has to change: a new login gains nothing while
  // the group itself has no rights on the node.
  ports = Run(DiagnoseParallelPorts);
  EXPECT_HAS(ports, "fix: sudo chmod g+rw " + (env.dev / "parport0").string());
}

TEST_F(DiagnoseTest, RawIoFollowsTheEffectiveCapability) {
#if defined(__x86_64__) || defined(__i386__)
  std::string raw = Run(DiagnoseRawIo);
  EXPECT_HAS(raw, "not possible: this process lacks CAP_SYS_RAWIO");
  EXPECT_HAS(raw, "fix: sudo setcap cap_sys_rawio+ep /opt/sp/bin/sidpanel");
  EXPECT_FALSE(report.AnythingCanSound());
  // 0x20000 is bit 17, CAP_SYS_RAWIO. The CapInh line in front holds zero, so the value has to be
  // taken from the line named CapEff and not from the first one.
  testing::PutFile(env.procSelfStatus, "CapInh:\t0000000000000000\nCapEff:\t0000000000020000\n");
  raw = Run(DiagnoseRawIo);
  EXPECT_HAS(raw, "possible: this process has CAP_SYS_RAWIO");
  EXPECT_HAS(raw, "but the kernel knows no port at those addresses");
  EXPECT_FALSE(report.AnythingCanSound()) << "no port to reach";
  // `allowed` is still empty, so the node cannot be opened and the verdict below comes from raw
  // I/O alone.
  Port(0, 0x378);
  Run(DiagnoseRawIo);
  EXPECT_TRUE(report.AnythingCanSound());
#else
  GTEST_SKIP() << "no port I/O on this architecture";
#endif
}

TEST_F(DiagnoseTest, SoundDirectoryWritableAndWhoHoldsItsLock) {
  env.sounds = {root / "sounds", SoundDirectory::Origin::CommandLine};
  // The sound directory does not exist yet, so it is the parent's rights that decide whether it
  // can be created.
  allowed = {root};
  EXPECT_HAS(Run(DiagnoseSoundDirectory), "does not exist: \"Ende\" creates it");
  // The same missing directory, now with another origin: the user's own data directory is filled
  // at the next start, while one named on the command line waits for "Ende".
  env.sounds.origin = SoundDirectory::Origin::UserData;
  EXPECT_HAS(Run(DiagnoseSoundDirectory), "the next start creates it with the factory sounds");
  // Where it cannot be made (a read-only home), it is told as it is.
  allowed = {};
  EXPECT_HAS(Run(DiagnoseSoundDirectory),
             "does not exist and cannot be created: " + root.string() + " is not writable");

  // The directory now exists with one sound file in it, while `allowed` is still empty.
  testing::PutFile(root / "sounds/1.6581", "0\r\n");
  std::string text = Run(DiagnoseSoundDirectory);
  EXPECT_HAS(text, (root / "sounds").string());
  EXPECT_HAS(text, "not writable by this user");
  EXPECT_HAS(text, "1 of 10 sound files present");
  EXPECT_HAS(text, "not locked");

  // Another process holds the lock as a running instance does.
  allowed = {root / "sounds"};
  // The child reports through this pipe, so the section below runs only after the attempt to lock
  // has been made.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // It takes a second process: fcntl locks belong to a process, and one held by the test itself
  // would not conflict with its own query.
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open((root / "sounds/.lock").c_str(), O_RDWR | O_CREAT, 0644);
    // The zeroed start and length cover the whole file, since a length of 0 reaches to its end.
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    // A byte is sent in either case, 0 for a failed open or lock, so that the parent's read
    // returns.
    const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &l) == 0) ? 1 : 0;
    (void)!::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  text = Run(DiagnoseSoundDirectory);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // Checked only now that the child is killed and reaped, because a failed ASSERT leaves the test
  // at once.
  ASSERT_EQ(ok, 1);
  // The two blanks matter: "not writable" has a single blank before the word and would not match.
  EXPECT_HAS(text, "  writable");
  EXPECT_HAS(text, "locked by process " + std::to_string(holder));
}

TEST(DiagnoseRun, PrintsEverySectionAndExitsOneWhenNothingCanSound) {
  DiagnoseEnv env;
  const auto silent = [](const DiagnoseEnv&, DiagnoseReport& r) { r.Line("nothing"); };
  const auto sounding = [](const DiagnoseEnv&, DiagnoseReport& r) {
    r.Line("a device");
    r.CanSound();
  };
  std::ostringstream out;
  EXPECT_EQ(RunDiagnose(env, {{"One", silent}, {"Two", silent}}, out), 1);
  EXPECT_EQ(out.str(),
            "sidpanel --diagnose\n\nOne:\n  nothing\n\nTwo:\n  nothing\n\nResult: nothing here can "
            "make sound (no usable port, no raw I/O, no audio output).\n");
  // Empties the stream, which would otherwise still hold the first run's text, result line
  // included.
  out.str("");
  // One section that can sound is enough for exit status 0, whatever the others say.
  EXPECT_EQ(RunDiagnose(env, {{"One", silent}, {"Two", sounding}}, out), 0);
  EXPECT_HAS(out.str(), "Two:\n  a device\n");
  EXPECT_HAS(out.str(), "Result: sidpanel can make sound here.");

  // The shipped list has every part the report promises.
  std::vector<std::string> titles;
  for (const auto& s : DiagnoseSections()) titles.push_back(s.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Version", "Chip link", "Parallel ports", "Raw I/O",
                                              "Audio", "MIDI", "Timing", "Sound directory"}));
}

}  // namespace
}  // namespace sidpanel
