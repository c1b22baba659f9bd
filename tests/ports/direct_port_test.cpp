// SPDX-License-Identifier: GPL-2.0-or-later
// The direct I/O backend over a fake I/O space. These tests run as root in CI, where a real
// ioperm would succeed, so nothing here reaches the host's I/O space.

#include "ports/direct_port.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/legacy_ports.h"
#include "chiplink/port_detection.h"
#include "fakes/fakes.h"

namespace sidpanel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::UnorderedElementsAre;

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

struct IoLog {
  std::map<std::uint16_t, int> refuse;  // first address of a range -> errno Permit gives
  std::vector<std::pair<unsigned, unsigned>> permits;
  std::vector<std::string> accesses;
};

class FakeIoSpace final : public IoSpace {
 public:
  explicit FakeIoSpace(IoLog& log) : log_(log) {}
  int Permit(std::uint16_t first, std::uint16_t count) override {
    log_.permits.emplace_back(first, count);
    const auto it = log_.refuse.find(first);
    return it == log_.refuse.end() ? 0 : it->second;
  }
  // Every address reads back what was last written to it (as a port's data register does), or
  // 0x5A before that: never the floating 0xFF, so a pass-through shows.
  std::uint8_t In(std::uint16_t address) override {
    log_.accesses.push_back("in " + Hex(address));
    const auto it = latched_.find(address);
    return it == latched_.end() ? 0x5A : it->second;
  }
  void Out(std::uint16_t address, std::uint8_t value) override {
    log_.accesses.push_back("out " + Hex(address) + " " + Hex(value));
    latched_[address] = value;
  }

 private:
  IoLog& log_;
  std::map<std::uint16_t, std::uint8_t> latched_;
};

namespace fs = std::filesystem;

// The kernel's lists of parallel ports, as a tree of files: /proc/ioports, the parport driver's
// ports and the PCI devices. The machine: a PCI parallel card at 0xE800 (its ECR block as a second
// BAR at 0xEC00), a second card at 0xD000 with no second BAR, a port the parport driver drives at
// 0xC000, a serial card on PCI at 0xB000, and the ordinary ISA devices.
class FakeKernel {
 public:
  FakeKernel() {
    std::string pattern = (fs::path(::testing::TempDir()) / "kernel_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    root_ = pattern;
    Ioports(
        "0000-0cf7 : PCI Bus 0000:00\n  01f0-01f7 : 0000:00:01.1\n    01f0-01f7 : ata_piix\n"
        "  03f8-03ff : serial\n0cf8-0cff : PCI conf1\n0d00-ffff : PCI Bus 0000:00\n"
        "  a000-a0ff : 0000:00:05.0\n    a000-a002 : parport1\n");
    Pci("0000:03:00.0", "0x070102",
        "0x000000000000e800 0x000000000000e807 0x0000000000040101\n"
        "0x000000000000ec00 0x000000000000ec07 0x0000000000040101\n"
        "0x00000000fe000000 0x00000000fe000fff 0x0000000000040200\n");
    Pci("0000:04:00.0", "0x070101", "0x000000000000d000 0x000000000000d007 0x0000000000040101\n");
    Pci("0000:05:00.0", "0x070002", "0x000000000000b000 0x000000000000b007 0x0000000000040101\n");
    fs::create_directories(root_ / "parport" / "parport2");
    std::ofstream(root_ / "parport" / "parport2" / "base-addr") << "49152\t50176\n";
    fs::create_directories(root_ / "parport" / "default");
  }
  ~FakeKernel() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  FakeKernel(const FakeKernel&) = delete;
  FakeKernel& operator=(const FakeKernel&) = delete;

  KernelTrees Trees() const { return {root_ / "ioports", root_ / "parport", root_ / "pci"}; }
  void Ioports(const std::string& text) const { std::ofstream(root_ / "ioports") << text; }

 private:
  void Pci(const std::string& slot, const std::string& cls, const std::string& resource) const {
    fs::create_directories(root_ / "pci" / slot);
    std::ofstream(root_ / "pci" / slot / "class") << cls << '\n';
    std::ofstream(root_ / "pci" / slot / "resource") << resource;
  }
  fs::path root_;
};

class DirectPortTest : public ::testing::Test {
 protected:
  DirectPort Make(std::string programPath = "/opt/sidpanel/bin/sidpanel") {
    return DirectPort(sink_, std::make_unique<FakeIoSpace>(log_), std::move(programPath));
  }
  DirectPort MakeNamed(std::uint16_t base, bool unsafe = false) {
    return DirectPort(sink_, DirectPort::NamedBase{base, unsafe, kernel_.Trees()},
                      std::make_unique<FakeIoSpace>(log_), "/opt/sidpanel/bin/sidpanel");
  }

  IoLog log_;
  testing::CollectingErrors sink_;
  FakeKernel kernel_;
};

TEST_F(DirectPortTest, AsksOnlyForTheCandidatesRegisters) {
  auto port = Make();
  EXPECT_THAT(log_.permits, UnorderedElementsAre(std::pair(0x3BCu, 3u), std::pair(0x7BEu, 1u),
                                                 std::pair(0x278u, 3u), std::pair(0x67Au, 1u),
                                                 std::pair(0x378u, 3u), std::pair(0x77Au, 1u)));
  EXPECT_THAT(sink_.messages, IsEmpty());
  EXPECT_TRUE(port.HasAccess());
  EXPECT_THAT(port.Describe(), HasSubstr("0x378"));
}

TEST_F(DirectPortTest, GrantedAddressesPassThroughInOrderAndAllOthersAreRefused) {
  auto port = Make();
  const std::uint16_t granted[] = {0x3BC, 0x3BD, 0x3BE, 0x7BE, 0x278, 0x279,
                                   0x27A, 0x67A, 0x378, 0x379, 0x37A, 0x77A};
  const std::uint16_t refused[] = {0x0000, 0x0002, 0x0080, 0x3BB, 0x3BF, 0x7BD, 0x7BF, 0x277, 0x27B,
                                   0x679,  0x67B,  0x377,  0x37B, 0x779, 0x77B, 0x3F8, 0xFFFF};
  for (const std::uint16_t address : granted) {
    SCOPED_TRACE(Hex(address));
    log_.accesses.clear();
    port.Out32(address, 0x34);
    EXPECT_EQ(port.Inp32(address), 0x34);
    port.Out32(address, 0xC5);
    EXPECT_THAT(log_.accesses, ElementsAre("out " + Hex(address) + " 0x34", "in " + Hex(address),
                                           "out " + Hex(address) + " 0xc5"));
  }
  for (const std::uint16_t address : refused) {
    SCOPED_TRACE(Hex(address));
    log_.accesses.clear();
    port.Out32(address, 0x34);
    EXPECT_EQ(port.Inp32(address), 0xFF);
    EXPECT_THAT(log_.accesses, IsEmpty());
  }
}

TEST_F(DirectPortTest, MissingCapabilityIsToldOnceWithTheFixAndNothingIsTouched) {
  for (const int error : {EPERM, EACCES}) {
    SCOPED_TRACE(error);
    sink_.messages.clear();
    log_ = {};
    for (const std::uint16_t first : {0x3BC, 0x7BE, 0x278, 0x67A, 0x378, 0x77A}) {
      log_.refuse[first] = error;
    }

    auto port = Make();

    ASSERT_THAT(sink_.messages, SizeIs(1));
    EXPECT_THAT(sink_.messages[0], HasSubstr("CAP_SYS_RAWIO"));
    EXPECT_THAT(sink_.messages[0],
                HasSubstr("sudo setcap cap_sys_rawio+ep /opt/sidpanel/bin/sidpanel"));
    EXPECT_THAT(sink_.messages[0], HasSubstr("never run sidpanel as root"));
    EXPECT_FALSE(port.HasAccess());
    EXPECT_THAT(port.Describe(), HasSubstr("no port access"));
    for (const std::uint16_t address : {0x3BC, 0x3BE, 0x278, 0x27A, 0x378, 0x37A, 0x77A}) {
      port.Out32(address, 0x00);
      EXPECT_EQ(port.Inp32(address), 0xFF);
    }
    EXPECT_THAT(log_.accesses, IsEmpty());
  }
}

TEST_F(DirectPortTest, PortDetectionFindsOnlyWhatItMayReach) {
  log_.refuse[0x278] = EPERM;
  auto port = Make();
  EXPECT_EQ(ProbePort(port, 0x3BC), " ECP Bidirektional");
  EXPECT_EQ(ProbePort(port, 0x278), "");
  EXPECT_EQ(ProbePort(port, 0x378), " ECP Bidirektional");
}

TEST_F(DirectPortTest, SetcapHintNamesThisProgramByDefault) {
  log_.refuse[0x378] = EPERM;
  auto port = Make("");
  ASSERT_THAT(sink_.messages, SizeIs(1));
  EXPECT_THAT(sink_.messages[0], HasSubstr("sidpanel_ports_tests"));
}

TEST_F(DirectPortTest, RefusedRangesAloneCountAsAbsent) {
  log_.refuse[0x278] = EPERM;   // LPT2's registers
  log_.refuse[0x77A] = EINVAL;  // LPT1's ECR only, for another reason

  auto port = Make();

  ASSERT_THAT(sink_.messages, SizeIs(2));
  EXPECT_THAT(sink_.messages[0], HasSubstr("CAP_SYS_RAWIO"));
  EXPECT_THAT(sink_.messages[1], HasSubstr("0x77A"));
  EXPECT_THAT(sink_.messages[1],
              HasSubstr(std::error_code(EINVAL, std::generic_category()).message()));
  EXPECT_TRUE(port.HasAccess());

  port.Out32(0x278, 0xFF);
  EXPECT_EQ(port.Inp32(0x278), 0xFF);
  port.Out32(0x77A, 0x34);
  EXPECT_EQ(port.Inp32(0x77A), 0xFF);
  port.Out32(0x378, 0xFF);
  EXPECT_EQ(port.Inp32(0x67A), 0x5A);
  EXPECT_THAT(log_.accesses, ElementsAre("out 0x378 0xff", "in 0x67a"));
}

TEST_F(DirectPortTest, ANamedBaseIsTheOnlyRangeAskedForAndDetectionProbesItAlone) {
  DirectPort port = MakeNamed(0xE800);
  EXPECT_THAT(log_.permits, ElementsAre(std::pair(0xE800u, 3u), std::pair(0xEC02u, 1u)));
  EXPECT_THAT(sink_.messages, IsEmpty());
  const DetectedPorts found = DetectPorts(port);
  EXPECT_EQ(ChosenBase(found), 0xE800);
  EXPECT_FALSE(found[0].present || found[1].present);
  EXPECT_EQ(found[2].capabilities, " 0xE800 ECP Bidirektional");
  // Only the card's own registers were touched: data, control and the ECR.
  for (const std::string& access : log_.accesses) {
    EXPECT_TRUE(access.find(" 0xe800") != std::string::npos ||
                access.find(" 0xe802") != std::string::npos ||
                access.find(" 0xec02") != std::string::npos)
        << access;
  }
  EXPECT_THAT(log_.accesses, Not(IsEmpty()));
}

TEST_F(DirectPortTest, ANamedBaseWithoutTheCapabilityIsToldOnceAndNothingIsProbed) {
  log_.refuse[0xE800] = EPERM;
  log_.refuse[0xEC02] = EPERM;
  DirectPort port = MakeNamed(0xE800);
  ASSERT_THAT(sink_.messages, SizeIs(1));
  EXPECT_THAT(sink_.messages[0], HasSubstr("CAP_SYS_RAWIO"));
  const DetectedPorts found = DetectPorts(port);
  EXPECT_EQ(ChosenBase(found), 0);
  EXPECT_THAT(log_.accesses, IsEmpty());
}

struct BaseCase {
  std::uint16_t base;
  // What is asked of the kernel: the data..control range, and the ECR when it is a port's too.
  std::vector<std::pair<unsigned, unsigned>> permits;
};

TEST_F(DirectPortTest, ANamedBaseMustBeAParallelPortTheKernelListsBeforeAnythingIsAsked) {
  const BaseCase accepted[] = {
      {0x378, {{0x378, 3}, {0x77A, 1}}},  // the legacy ports, listed or not
      {0x278, {{0x278, 3}, {0x67A, 1}}},
      {0x3BC, {{0x3BC, 3}, {0x7BE, 1}}},
      {0xE800, {{0xE800, 3}, {0xEC02, 1}}},  // PCI parallel card, its ECR in its second BAR
      {0xD000, {{0xD000, 3}}},               // a card whose ECR is not at base + 0x402
      {0xC000, {{0xC000, 3}, {0xC402, 1}}},  // the parport driver's port and its ECR block
      {0xA000, {{0xA000, 3}}},               // a "parport" range of /proc/ioports
  };
  for (const BaseCase& c : accepted) {
    SCOPED_TRACE(Hex(c.base));
    log_.permits.clear();
    sink_.messages.clear();
    DirectPort port = MakeNamed(c.base);
    EXPECT_THAT(log_.permits, ::testing::ElementsAreArray(c.permits));
    EXPECT_THAT(sink_.messages, IsEmpty());
    EXPECT_TRUE(port.HasAccess());
  }
  // 0xCF7 and 0x8F7 reach the chipset's reset register 0xCF9 (one with the control register,
  // one with the ECR), 0x1F0 is the disk controller, 0x3F8 and 0xB000 serial ports, 0xE804 and
  // 0xEC10 the middle of a card's registers.
  for (const std::uint16_t base : {0xCF7, 0x8F7, 0x1F0, 0x3F8, 0xB000, 0xE804, 0xEC10}) {
    SCOPED_TRACE(Hex(base));
    log_.permits.clear();
    sink_.messages.clear();
    DirectPort port = MakeNamed(base);
    EXPECT_THAT(log_.permits, IsEmpty());
    ASSERT_THAT(sink_.messages, SizeIs(1));
    EXPECT_THAT(sink_.messages[0], HasSubstr(legacy::Hex(base) + " is no parallel port"));
    EXPECT_THAT(sink_.messages[0], HasSubstr("--unsafe-port"));
    EXPECT_FALSE(port.HasAccess());
    ASSERT_TRUE(port.Named());
    EXPECT_EQ(port.Named()->base, 0);
    EXPECT_EQ(ChosenBase(DetectPorts(port)), 0);
    EXPECT_THAT(log_.accesses, IsEmpty());
  }
}

TEST_F(DirectPortTest, DetectionLeavesAnEcrThatWasNotAskedForAlone) {
  DirectPort port = MakeNamed(0xD000);
  EXPECT_EQ(ChosenBase(DetectPorts(port)), 0xD000);
  ASSERT_THAT(log_.accesses, Not(IsEmpty()));
  for (const std::string& access : log_.accesses) {
    EXPECT_TRUE(access.find(" 0xd000") != std::string::npos ||
                access.find(" 0xd002") != std::string::npos)
        << access;
  }
}

TEST_F(DirectPortTest, WhatAnUnprivilegedReaderOfIoportsSeesListsNothing) {
  // Without CAP_SYS_ADMIN the kernel shows every range as 0000-0000.
  kernel_.Ioports("0000-0000 : PCI Bus 0000:00\n  0000-0000 : parport1\n");
  DirectPort port = MakeNamed(0xA000);
  EXPECT_THAT(log_.permits, IsEmpty());
  EXPECT_THAT(sink_.messages, ElementsAre(HasSubstr("is no parallel port")));
}

TEST_F(DirectPortTest, UnsafePortTakesAnUnlistedBaseButNeverAnUnlistedEcr) {
  DirectPort port = MakeNamed(0x8F7, true);
  EXPECT_THAT(log_.permits, ElementsAre(std::pair(0x8F7u, 3u)));
  EXPECT_THAT(sink_.messages, ElementsAre(HasSubstr("used all the same")));
  EXPECT_TRUE(port.HasAccess());
}

}  // namespace
}  // namespace sidpanel
