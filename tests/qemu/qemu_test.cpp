// SPDX-License-Identifier: GPL-2.0-or-later
// The program against the kernel's real parallel port drivers: Debian's kernel boots in QEMU with
// an emulated ISA port at 0x378 (parport_pc io=0x378 irq=none, ppdev), the guest's init runs the
// program as root, as a user outside the port's group, as a member of it and as a capable copy
// with direct I/O, and QEMU traces every access the port gets. One boot serves every test here.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace sidpanel::e2e {
namespace {

struct Guest {
  std::optional<std::string> skipped;        // why the kernel cannot be had
  std::string failed;                        // why the guest could not be built or run
  std::map<std::string, std::string> shown;  // "@@ BEGIN name" .. "@@ END name" of the console
  std::vector<std::string> portTrace;        // QEMU's trace as bus trace lines ("out 0x37a 0x04")
  std::string console;
  std::string printed;  // what reached the printer side of the emulated port
};

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The serial console ends its lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// "parallel_ioport_write write [SW] addr 0x02 val 0x0c": the register offset from the base.
std::vector<std::string> PortTrace(const std::string& text) {
  std::vector<std::string> trace;
  for (const std::string& line : Lines(text)) {
    const bool write = line.find("parallel_ioport_write") != std::string::npos;
    const bool read = line.find("parallel_ioport_read") != std::string::npos;
    const auto addr = line.find("addr 0x"), val = line.find("val 0x");
    if ((!write && !read) || addr == std::string::npos || val == std::string::npos) continue;
    const unsigned offset = std::stoul(line.substr(addr + 5), nullptr, 16);
    const unsigned value = std::stoul(line.substr(val + 4), nullptr, 16);
    char text[32];
    std::snprintf(text, sizeof text, "%s 0x%x 0x%02x", write ? "out" : "in", 0x378 + offset, value);
    trace.push_back(text);
  }
  return trace;
}

Guest Boot() {
  Guest guest;
  const char* cacheEnv = std::getenv("SIDPANEL_QEMU_CACHE");
  const std::string cache = cacheEnv && *cacheEnv ? cacheEnv : SIDPANEL_QEMU_DEFAULT_CACHE;
  char pattern[] = "/tmp/sidpanel-qemu-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    guest.failed = "mkdtemp failed";
    return guest;
  }
  const fs::path work = pattern;
  const fs::path made = work / "guest", log = work / "make_guest.log";
  const int built =
      Shell(std::string(SIDPANEL_QEMU_DIR) + "/make_guest.sh '" + cache + "' '" + made.string() +
            "' '" + SIDPANEL_PROGRAM + "' '" + SIDPANEL_SHIPPED_PRESETS + "' '" +
            SIDPANEL_QEMU_DIR + "/guest_init.sh' > '" + log.string() + "' 2>&1");
  if (built == 77) {
    guest.skipped = ReadBytes(log);
  } else if (built != 0) {
    guest.failed = "make_guest.sh failed: " + ReadBytes(log);
  } else {
    std::string kernel = ReadBytes(made / "kernel");
    while (!kernel.empty() && kernel.back() == '\n') kernel.pop_back();
    // TCG: the guest's own timing does not matter, only what reaches the port. `timeout` ends
    // QEMU should the guest never power off.
    const int ran = Shell(
        "timeout 600 qemu-system-x86_64 -nodefaults -machine pc -accel tcg -m 1024 -no-reboot "
        "-display none -kernel '" +
        kernel + "' -initrd '" + (made / "initramfs.cpio").string() +
        "' -append 'console=ttyS0 quiet panic=-1 rdinit=/init' -serial file:" +
        (work / "console.txt").string() +
        " -chardev file,id=pp,path=" + (work / "printer.bin").string() +
        " -device isa-parallel,chardev=pp,iobase=0x378,irq=7 -trace parallel_ioport_write "
        "-trace parallel_ioport_read -D " +
        (work / "port-trace.txt").string() + " > " + (work / "qemu.log").string() + " 2>&1");
    guest.console = ReadBytes(work / "console.txt");
    if (ran != 0)
      guest.failed = "QEMU ended with " + std::to_string(ran) + ": " +
                     ReadBytes(work / "qemu.log") + guest.console;
    std::string name, body;
    bool inside = false;
    for (const std::string& line : Lines(guest.console)) {
      if (line.rfind("@@ BEGIN ", 0) == 0) {
        name = line.substr(9);
        body.clear();
        inside = true;
      } else if (inside && line == "@@ END " + name) {
        guest.shown[name] = body;
        inside = false;
      } else if (inside) {
        body += line + "\n";
      }
    }
    guest.portTrace = PortTrace(ReadBytes(work / "port-trace.txt"));
    guest.printed = ReadBytes(work / "printer.bin");
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  return guest;
}

const Guest& TheGuest() {
  static const Guest guest = Boot();
  return guest;
}

class RealKernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Guest& g = TheGuest();
    if (g.skipped) GTEST_SKIP() << "the kernel cannot be had here: " << *g.skipped;
    ASSERT_EQ(g.failed, "");
    ASSERT_NE(g.console.find("@@ done"), std::string::npos) << g.console;
  }
  static std::string Shown(const std::string& name) {
    const auto it = TheGuest().shown.find(name);
    return it == TheGuest().shown.end() ? "(not shown)" : it->second;
  }
  static bool Has(const std::string& name, const std::string& part) {
    return Shown(name).find(part) != std::string::npos;
  }
  // What the board made of a trace, its waits left out (QEMU's trace has none).
  static std::vector<std::string> Board(const std::vector<std::string>& trace) {
    std::vector<std::string> events;
    for (const std::string& e : DecodeBoard(trace)) {
      if (e.rfind("sleep", 0) != 0) events.push_back(e);
    }
    return events;
  }
};

TEST_F(RealKernelTest, AutoFindsThePortThroughPpdevClaimsItWhileRunningAndReleasesIt) {
  EXPECT_EQ(Shown("base-addr"), "888\t1912\n");
  EXPECT_EQ(Shown("auto.status"), "0\n") << Shown("auto.err");
  EXPECT_TRUE(Has("auto.err", "chip link: ppdev: /dev/parport0 at 0x378")) << Shown("auto.err");
  // QEMU's port has no ECP and can reverse its data lines, as the kernel's mode bits say.
  EXPECT_EQ(Shown("auto.out"), "LPT1:  Bidirektional\n1\n");
  EXPECT_EQ(Shown("active-during"), "ppdev0\n");
  EXPECT_EQ(Shown("active-after"), "none\n");
}

TEST_F(RealKernelTest, AUserOutsideThePortsGroupIsToldTheFixAndTheRunFails) {
  EXPECT_EQ(Shown("outside.status"), "1\n");
  EXPECT_TRUE(Has("outside.err", "cannot open /dev/parport0: permission denied"))
      << Shown("outside.err");
  EXPECT_TRUE(Has("outside.err", "sudo usermod -aG lp $USER")) << Shown("outside.err");
  EXPECT_EQ(Shown("outside.out"), "");
  EXPECT_EQ(Shown("member.status"), "0\n") << Shown("member.err");
  EXPECT_EQ(Shown("member.out"), "LPT1:  /dev/parport0 Bidirektional\n");
}

TEST_F(RealKernelTest, ACapableCopyRunByNobodyDrivesThePortDirectlyAndWithoutItIsToldWhy) {
  EXPECT_EQ(Shown("setcap.err"), "");
  EXPECT_EQ(Shown("direct.status"), "0\n") << Shown("direct.err");
  EXPECT_TRUE(Has("direct.err", "chip link: direct I/O: 0x378")) << Shown("direct.err");
  EXPECT_FALSE(Has("direct.err", "capabilities failed")) << Shown("direct.err");
  EXPECT_EQ(Shown("nocap.status"), "1\n");
  EXPECT_TRUE(Has("nocap.err", "CAP_SYS_RAWIO")) << Shown("nocap.err");
  EXPECT_TRUE(Has("nocap.err", "sudo setcap cap_sys_rawio+ep")) << Shown("nocap.err");
}

TEST_F(RealKernelTest, ThePortGetsExactlyTheChipWritesOfTheProgramsOwnBusTraces) {
  const std::vector<std::string> ours =
      Concat({Board(Lines(Shown("auto.trace"))), Board(Lines(Shown("member.trace"))),
              Board(Lines(Shown("direct.trace"))), Board(Lines(Shown("shared.trace")))});
  ASSERT_GT(ours.size(), 100u) << "the runs wrote to the chip";
  // Ours, in order, and besides them only latch loads: parport_pc's probe at load, its claims
  // and releases, and the printer driver's reset and job move the control line the board's latch
  // strobe sits on (latch 3 takes what the data lines hold then), but the kernel never writes a
  // chip register or the reset.
  const std::vector<std::string> port = Board(TheGuest().portTrace);
  std::vector<std::string> extra;
  std::size_t next = 0;
  for (const std::string& e : port) {
    if (next < ours.size() && e == ours[next]) {
      ++next;
    } else {
      extra.push_back(e);
    }
  }
  EXPECT_EQ(next, ours.size()) << "ours from " << ours[std::min(next, ours.size() - 1)]
                               << " on never reached the port";
  for (const std::string& e : extra) EXPECT_EQ(e.rfind("latch ", 0), 0u) << e;
}

TEST_F(RealKernelTest, APrintJobWaitsWhileTheProgramHoldsThePortAndPrintsOnceItIsReleased) {
  EXPECT_EQ(Shown("shared.status"), "0\n") << Shown("shared.err");
  EXPECT_EQ(Shown("shared.out"), "LPT1:  /dev/parport0 Bidirektional\n");
  EXPECT_EQ(Shown("shared.active"), "ppdev0\n");
  EXPECT_EQ(Shown("job.waits"), "parport_claim_or_block\n");
  EXPECT_EQ(Shown("job.early"), "");
  EXPECT_EQ(Shown("job.status"), "0\n");
  EXPECT_NE(TheGuest().printed.find("printed while shared\n"), std::string::npos)
      << TheGuest().printed;
}

TEST_F(RealKernelTest, PpdevTracesHoldOnlyAccessesThePortGot) {
  for (const char* run : {"auto.trace", "member.trace", "shared.trace"}) {
    SCOPED_TRACE(run);
    for (const std::string& line : Lines(Shown(run))) {
      if (line.rfind("sleep", 0) == 0) continue;
      EXPECT_TRUE(line.rfind("out 0x378 ", 0) == 0 || line.rfind("in 0x378 ", 0) == 0 ||
                  line.rfind("out 0x37a ", 0) == 0)
          << line;
    }
  }
}

TEST_F(RealKernelTest, NoLatchIsLoadedWhileTheDataLinesAreReversed) {
  // A latch takes the data lines when bit 2 of the control register falls; with bit 5 set the
  // port does not drive them, and the latch would take whatever floats there.
  int control = -1, reversedStrobes = 0, turns = 0;
  for (const std::string& line : TheGuest().portTrace) {
    if (line.rfind("out 0x37a ", 0) != 0) continue;
    const int value = std::stoi(line.substr(10), nullptr, 16);
    if (control >= 0 && (control & 0x20) != (value & 0x20)) ++turns;
    if (control >= 0 && (control & 0x04) && !(value & 0x04) && (value & 0x20)) ++reversedStrobes;
    control = value;
  }
  EXPECT_GT(turns, 0) << "detection turns the lines around";
  EXPECT_EQ(reversedStrobes, 0);
}

}  // namespace
}  // namespace sidpanel::e2e

// One process boots the guest once for every test; a kernel that cannot be had makes the whole
// run count as skipped (77), not passed.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  if (status == 0 && sidpanel::e2e::TheGuest().skipped) return 77;
  return status;
}
