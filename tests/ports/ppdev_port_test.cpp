// SPDX-License-Identifier: GPL-2.0-or-later
// The ppdev backend against a fake /proc tree (a temporary directory) and fake devices that log
// every request they get, so the exact translation of port accesses into ppdev requests shows.

#include "ports/ppdev_port.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/parport.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/port_buttons.h"
#include "chiplink/bus_trace.h"
#include "chiplink/port_detection.h"
#include "fakes/fakes.h"
#include "panel/panel.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::UnorderedElementsAreArray;

// At least two hex digits come out and wider values simply grow, so this serves both data bytes
// (0x0c) and the 16-bit addresses in the step traces (0x37a). The eight-byte buffer holds "0x", up
// to five digits and the terminator.
std::string Byte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", value);
  return text;
}

// How one device node behaves; a node nobody configured opens, claims and answers normally.
struct DeviceSetup {
  // The error fields hold errno values, with 0 for success. A non-zero openError means no device
  // object is made at all, so the log then shows just the "open" line.
  int openError = 0;
  int claimError = 0;
  // GetModes fills in the modes even when it returns this error, which lets a test prove that the
  // bits are ignored after a failed query.
  int modesError = 0;
  unsigned modes = PARPORT_MODE_PCSPP;
  int writeDataError = 0;
  std::optional<std::uint8_t> readValue;  // default: 0x40 + the port number
  // Behave like port hardware instead: the data lines read back the last byte written, unless
  // they were turned to input on a port that can tristate them; then nothing drives them.
  bool latch = false;
};

// State shared by reference between the opener and the devices it makes. It has to outlive them,
// because a device still writes its "close" line and drops its claim here while it is being
// destroyed.
struct FakeWorld {
  std::map<std::string, DeviceSetup> setups;  // by node name, "parport0"
  std::string group = "lp";
  // Two line shapes go in here, in call order: "open " with the full node path, and the bare node
  // name followed by the request, as in "parport0 wdata 0xff".
  std::vector<std::string> log;
  std::set<std::string> claimed;  // the devices holding their port now
};

// A request is logged before its result is worked out, so calls that fail show up in the log as
// well.
class FakeDevice final : public ParportDevice {
 public:
  FakeDevice(FakeWorld& world, std::string name) : world_(world), name_(std::move(name)) {}
  // Closing gives up the claim without a "release" line, so a test can tell a device that was
  // closed from one that was merely released.
  ~FakeDevice() override {
    Log("close");
    world_.claimed.erase(name_);
  }

  int Claim() override {
    Log("claim");
    // A refused claim must leave the set alone, since the tests read it as the list of current
    // holders.
    if (Setup().claimError == 0) world_.claimed.insert(name_);
    return Setup().claimError;
  }
  int Release() override {
    Log("release");
    world_.claimed.erase(name_);
    return 0;
  }
  int GetModes(unsigned int& modes) override {
    Log("getmodes");
    modes = Setup().modes;
    return Setup().modesError;
  }
  int WriteData(std::uint8_t value) override {
    Log("wdata " + Byte(value));
    latched_ = value;
    return Setup().writeDataError;
  }
  int ReadData(std::uint8_t& value) override {
    Log("rdata");
    // With latch set, readValue plays no part. After a turn to input, a port with the tristate bit
    // reads 0xFF whatever was written, while one without it goes on returning the last byte: write
    // 0x00, read 0x00.
    if (Setup().latch) {
      const bool floating = input_ && (Setup().modes & PARPORT_MODE_TRISTATE) != 0;
      value = floating ? 0xFF : latched_;
      return 0;
    }
    // Skips the seven letters of "parport" and reads the rest as a number, so parport10 answers
    // 0x4A. The different default answers let a test see which device served a read.
    const unsigned number = std::stoul(name_.substr(7));
    value = Setup().readValue.value_or(static_cast<std::uint8_t>(0x40 + number));
    return 0;
  }
  int WriteControl(std::uint8_t value) override {
    Log("wcontrol " + Byte(value));
    return 0;
  }
  int SetDataDirection(bool input) override {
    Log(input ? "datadir in" : "datadir out");
    input_ = input;
    return 0;
  }

 private:
  // Looked up again on each call, so a test can change the behaviour of a device that is already
  // open. Indexing the map also creates a default setup for a name nobody configured.
  DeviceSetup& Setup() { return world_.setups[name_]; }
  void Log(const std::string& what) { world_.log.push_back(name_ + " " + what); }

  FakeWorld& world_;
  std::string name_;
  std::uint8_t latched_ = 0;
  bool input_ = false;
};

class FakeOpener final : public ParportDeviceOpener {
 public:
  explicit FakeOpener(FakeWorld& world) : world_(world) {}

  // The attempt is logged before the outcome is known, so a refused open counts as an attempt. On
  // success error is set to 0 explicitly.
  std::unique_ptr<ParportDevice> Open(const fs::path& node, int& error) override {
    world_.log.push_back("open " + node.string());
    const std::string name = node.filename().string();
    error = world_.setups[name].openError;
    if (error != 0) return nullptr;
    return std::make_unique<FakeDevice>(world_, name);
  }
  std::string OwningGroup(const fs::path&) override { return world_.group; }

 private:
  FakeWorld& world_;
};

class PpdevPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and afterwards the
    // same string holds the real directory name.
    std::string pattern = (fs::path(::testing::TempDir()) / "ppdev_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The kernel's tree always has this beside the ports; it must not be taken for one.
    fs::create_directories(Proc() / "default");
  }
  void TearDown() override {
    // The overload with an error code keeps a failed cleanup from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path Proc() const { return root_ / "proc"; }
  fs::path Node(int number) const { return root_ / "dev" / ("parport" + std::to_string(number)); }
  fs::path BaseAddrFile(int number) const {
    return Proc() / ("parport" + std::to_string(number)) / "base-addr";
  }

  // A port directory; without contents it has no base-addr file at all.
  void AddPort(int number, std::optional<std::string> baseAddr) {
    // Calling this again for the same number overwrites base-addr, but passing no contents does
    // not delete a file that is already there. Loops that need the file missing have to remove the
    // directory first.
    fs::create_directories(BaseAddrFile(number).parent_path());
    if (baseAddr) std::ofstream(BaseAddrFile(number), std::ios::binary) << *baseAddr;
  }

  // The backend reads the tree and opens its devices while it is constructed, so ports and setups
  // must be in place before this call. Log and messages are shared by successive ports of a test
  // and pile up until the test clears them.
  std::unique_ptr<PpdevPort> Make() {
    return std::make_unique<PpdevPort>(sink_, Proc(), root_ / "dev",
                                       std::make_unique<FakeOpener>(world_));
  }

  // The log without the claims and releases, which the tests of claiming look at by themselves.
  std::vector<std::string> Requests() const {
    // The leading space in the patterns ties them to the request part of a line, after the device
    // name. Lines for "open", "getmodes" and "close" are kept.
    std::vector<std::string> requests;
    for (const std::string& line : world_.log) {
      if (line.find(" claim") == std::string::npos && line.find(" release") == std::string::npos)
        requests.push_back(line);
    }
    return requests;
  }

  std::vector<std::string> Opened() const {
    std::vector<std::string> nodes;
    for (const std::string& line : world_.log) {
      // Searching backwards from position 0 makes this a prefix test, and dropping five characters
      // leaves the node path.
      if (line.rfind("open ", 0) == 0) nodes.push_back(line.substr(5));
    }
    return nodes;
  }

  fs::path root_;
  FakeWorld world_;
  testing::CollectingErrors sink_;
};

// --- which device serves which candidate address ---------------------------------------------

struct MappingCase {
  const char* name;
  std::vector<std::pair<int, std::string>> entries;  // parportN and its base-addr contents
  std::map<std::int32_t, int> expected;              // candidate base -> N
};

class PpdevMappingTest : public PpdevPortTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(PpdevMappingTest, EachCandidateReachesItsOwnDeviceAndOthersFloat) {
  const MappingCase& c = GetParam();
  for (const auto& [number, text] : c.entries) AddPort(number, text);

  auto port = Make();

  EXPECT_THAT(sink_.messages, IsEmpty());
  EXPECT_EQ(port->HasPorts(), !c.expected.empty());
  // The expected nodes come out ordered by base address, whereas the backend may open them in
  // another order, hence the unordered comparison.
  std::vector<std::string> nodes;
  for (const auto& [base, number] : c.expected) nodes.push_back(Node(number).string());
  EXPECT_THAT(Opened(), UnorderedElementsAreArray(nodes)) << "only candidate ports are opened";

  for (const std::int32_t base : {0x3BC, 0x278, 0x378}) {
    SCOPED_TRACE(base);
    // Clearing here limits the checks below to this one base, leaving out the opening requests and
    // those of the bases before it.
    world_.log.clear();
    port->Out32(static_cast<std::uint16_t>(base), 0xA5);
    const std::uint8_t read = port->Inp32(static_cast<std::uint16_t>(base));
    const auto it = c.expected.find(base);
    // For a base without a device even a claim would be wrong: the log must stay empty, and the
    // read gives 0xFF like a bus nobody drives.
    if (it == c.expected.end()) {
      EXPECT_EQ(read, 0xFF);
      EXPECT_THAT(world_.log, IsEmpty());
    } else {
      const std::string dev = "parport" + std::to_string(it->second);
      // The answer identifies the device, for example 0x41 from parport1, so an access that went
      // to the wrong port would show here.
      EXPECT_EQ(read, 0x40 + it->second);
      // Claims are filtered out because whether one is needed depends on which port the previous
      // access left claimed. Plain data accesses bring no direction request with them.
      EXPECT_THAT(Requests(), ElementsAre(dev + " wdata 0xa5", dev + " rdata"));
      // The port in use is the only one claimed.
      EXPECT_THAT(world_.claimed, ElementsAre(dev));
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(base));
      EXPECT_THAT(port->Describe(), HasSubstr(Node(it->second).string() + " at " + hex));
    }
  }
}

// The file holds decimal numbers, and the first one is the base: 888 is 0x378, 632 is 0x278, 956
// is 0x3BC, and 53256 is 0xD008, which is no candidate. The port numbers deliberately don't follow
// the addresses, so the mapping has to come from the file and not from N.
INSTANTIATE_TEST_SUITE_P(
    BaseAddr, PpdevMappingTest,
    ::testing::Values(
        MappingCase{"Only378", {{0, "888\t1912\n"}}, {{0x378, 0}}},
        MappingCase{
            "Only3BCAnd278", {{0, "956\t0\n"}, {1, "632\t1656\n"}}, {{0x3BC, 0}, {0x278, 1}}},
        MappingCase{"AllThree",
                    {{0, "888\t1912\n"}, {1, "632\t1656\n"}, {2, "956\t0\n"}},
                    {{0x378, 0}, {0x278, 1}, {0x3BC, 2}}},
        MappingCase{"PciCardElsewhereIsNoCandidate", {{0, "53256\t53264\n"}}, {}},
        MappingCase{"PciCardBesideLpt1", {{0, "53256\t53264\n"}, {1, "888\t1912\n"}}, {{0x378, 1}}},
        MappingCase{"TwoDigitPortNumber", {{10, "632\t1656\n"}}, {{0x278, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing tree is an ordinary state and stays silent, unlike a port directory whose base-addr
// can't be read, which is reported.
TEST_F(PpdevPortTest, NoParportDriverMeansNoPortsAndNoComplaint) {
  fs::remove_all(Proc());
  auto port = Make();
  EXPECT_FALSE(port->HasPorts());
  EXPECT_THAT(sink_.messages, IsEmpty());
  EXPECT_THAT(world_.log, IsEmpty());
  EXPECT_EQ(port->Inp32(0x378), 0xFF);
  EXPECT_THAT(port->Describe(), HasSubstr("no usable parallel port"));
}

// A bad file is named and its port skipped; the good port beside it still works.
TEST_F(PpdevPortTest, MalformedBaseAddrIsReportedByFileAndSkipped) {
  // The base must be plain decimal, so hex and a minus sign are refused. A valid start is not
  // enough either: 888 followed directly by letters, or by a second field that is no number,
  // rejects the whole file.
  const std::optional<std::string> bad[] = {
      std::string(""),
      std::string("abc\n"),
      std::string("0x378\t0\n"),
      std::string("-888\t0\n"),
      std::string("888junk\n"),
      std::string("888\tjunk\n"),
      std::nullopt,  // no base-addr file in the port's directory
  };
  for (const auto& contents : bad) {
    SCOPED_TRACE(contents.value_or("<missing>"));
    // Rebuilt from nothing on each pass, because the last case needs a directory without base-addr
    // and the file of the pass before would otherwise still be there.
    fs::remove_all(Proc());
    fs::create_directories(Proc() / "default");
    AddPort(0, contents);
    AddPort(1, "632\t1656\n");
    sink_.messages.clear();
    world_.log.clear();

    auto port = Make();

    ASSERT_THAT(sink_.messages, SizeIs(1));
    EXPECT_THAT(sink_.messages[0], HasSubstr(BaseAddrFile(0).string()));
    // The port with the bad file is not even opened, although some of the texts begin with a
    // usable 888.
    EXPECT_THAT(Opened(), ElementsAre(Node(1).string()));
    EXPECT_TRUE(port->HasPorts());
    EXPECT_EQ(port->Inp32(0x278), 0x41);
    EXPECT_EQ(port->Inp32(0x378), 0xFF);
  }
}

// --- translation of accesses into ppdev requests ---------------------------------------------

TEST_F(PpdevPortTest, AccessesBecomeExactlyTheseRequestsInOrder) {
  AddPort(0, "888\t1912\n");
  // Differs from the fake's default of 0x40 and from the bytes written below, so a read of 0x5A
  // can only have come from the device.
  world_.setups["parport0"].readValue = 0x5A;
  auto port = Make();
  EXPECT_THAT(world_.log,
              ElementsAre("open " + Node(0).string(), "parport0 claim", "parport0 getmodes"))
      << "the port is claimed before anything else";

  struct Step {
    bool write;
    std::uint16_t address;
    std::uint8_t value;  // written, or expected back
    std::vector<std::string> requests;
  };
  // The order matters, because the backend remembers the data direction from step to step. Bit
  // 0x20 of a control write becomes a direction request and is taken out of the byte: 0xFF turns
  // the lines to input and sends 0xdf. While the direction stays the same no request is repeated,
  // so 0x24 right after 0x20 sends just 0x04.
  const Step steps[] = {
      {true, 0x378, 0xFF, {"parport0 wdata 0xff"}},
      {false, 0x378, 0x5A, {"parport0 rdata"}},
      // The direction is unknown after the claim, so the first control write states it.
      {true, 0x37A, 0x0C, {"parport0 datadir out", "parport0 wcontrol 0x0c"}},
      {true, 0x37A, 0x08, {"parport0 wcontrol 0x08"}},
      {true, 0x37A, 0x20, {"parport0 datadir in", "parport0 wcontrol 0x00"}},
      {true, 0x37A, 0x24, {"parport0 wcontrol 0x04"}},
      {false, 0x378, 0x5A, {"parport0 rdata"}},
      // Clearing the bit must turn the lines forward again: the kernel would not on its own.
      {true, 0x37A, 0x0C, {"parport0 datadir out", "parport0 wcontrol 0x0c"}},
      {true, 0x37A, 0xFF, {"parport0 datadir in", "parport0 wcontrol 0xdf"}},
      {true, 0x37A, 0x00, {"parport0 datadir out", "parport0 wcontrol 0x00"}},
      // ECR: ppdev has no way there; writes vanish and reads see an empty bus.
      {true, 0x77A, 0x34, {}},
      {false, 0x77A, 0xFF, {}},
      // Status and control reads, and neighbours, are not served.
      {false, 0x379, 0xFF, {}},
      {false, 0x37A, 0xFF, {}},
      {true, 0x379, 0x12, {}},
      {true, 0x37B, 0x12, {}},
      {true, 0x377, 0x12, {}},
      // Candidates without a device.
      {true, 0x278, 0x55, {}},
      {false, 0x278, 0xFF, {}},
      {true, 0x27A, 0x0C, {}},
      {false, 0x3BC, 0xFF, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.write ? "out " : "in ") + Byte(step.address) + " " +
                 Byte(step.value));
    world_.log.clear();
    if (step.write) {
      port->Out32(step.address, step.value);
    } else {
      EXPECT_EQ(port->Inp32(step.address), step.value);
    }
    // Compared with the full log, claims included: the port stays claimed throughout, and an
    // access to an address nobody serves must not make it give up that claim.
    EXPECT_THAT(world_.log, ElementsAreArray(step.requests));
  }
  EXPECT_THAT(sink_.messages, IsEmpty());
}

TEST_F(PpdevPortTest, CapabilityTextComesFromTheKernelsModeBits) {
  AddPort(0, "888\t1912\n");
  struct Case {
    unsigned modes;
    int modesError;
    const char* text;
  };
  // Just the ECP and tristate bits affect the text, in that order, and " SPP" stands when neither
  // is set. The leading space is part of the text, since callers put it behind a port name.
  const Case cases[] = {
      {PARPORT_MODE_PCSPP, 0, " SPP"},
      {0, 0, " SPP"},
      {PARPORT_MODE_PCSPP | PARPORT_MODE_EPP | PARPORT_MODE_COMPAT, 0, " SPP"},
      {PARPORT_MODE_PCSPP | PARPORT_MODE_TRISTATE, 0, " Bidirektional"},
      {PARPORT_MODE_PCSPP | PARPORT_MODE_ECP, 0, " ECP"},
      {PARPORT_MODE_PCSPP | PARPORT_MODE_TRISTATE | PARPORT_MODE_ECP | PARPORT_MODE_EPP |
           PARPORT_MODE_DMA | PARPORT_MODE_COMPAT,
       0, " ECP Bidirektional"},
      // A kernel that cannot tell: the port is there, nothing more is claimed.
      {PARPORT_MODE_TRISTATE | PARPORT_MODE_ECP, EINVAL, " SPP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Set before the port is made, because the modes are queried during construction, right after
    // the claim.
    world_.setups["parport0"].modes = c.modes;
    world_.setups["parport0"].modesError = c.modesError;
    auto port = Make();
    // The probe's reads cannot see an ECR through ppdev, so they must not sway the text.
    EXPECT_EQ(port->CapabilityText(0x378, 1, 1, 0x00, 0xFF), c.text);
    // Different probe readings with the same mode bits have to give the same text.
    EXPECT_EQ(port->CapabilityText(0x378, 0, 1, 0xFF, 0xFF), c.text);
  }
}

// The detection running over this backend finds what the kernel has, and nothing else.
TEST_F(PpdevPortTest, PortDetectionSeesTheKernelsPortsAsTheyAre) {
  AddPort(0, "888\t1912\n");
  AddPort(1, "956\t0\n");
  world_.setups["parport0"].modes = PARPORT_MODE_PCSPP | PARPORT_MODE_TRISTATE | PARPORT_MODE_ECP;
  world_.setups["parport0"].latch = true;
  world_.setups["parport1"].modes = PARPORT_MODE_PCSPP;
  world_.setups["parport1"].latch = true;
  auto port = Make();

  world_.log.clear();
  // Probing 0x278, which has no device, must not disturb the port probed before and after it. The
  // last of these probes leaves parport1 claimed, so the next one has to show the handover.
  EXPECT_EQ(ProbePort(*port, 0x3BC), " SPP");
  EXPECT_EQ(ProbePort(*port, 0x278), "");
  EXPECT_EQ(ProbePort(*port, 0x3BC), " SPP");
  world_.log.clear();
  EXPECT_EQ(ProbePort(*port, 0x378), " ECP Bidirektional");
  EXPECT_THAT(world_.log, Contains("parport1 release"));
  EXPECT_THAT(world_.claimed, ElementsAre("parport0"));
  // Reading back 0xff and then 0x00 shows that a port is there. After the turn to input, the fake
  // floats at 0xFF because parport0 has the tristate bit, so the 0x00 written there does not come
  // back. The direction requests stem from bit 0x20 of the control writes, which is why wcontrol
  // itself carries 0x00 both times.
  EXPECT_THAT(Requests(), ElementsAre("parport0 datadir out", "parport0 wcontrol 0x00",  //
                                      "parport0 wdata 0xff", "parport0 rdata",           //
                                      "parport0 wdata 0x00", "parport0 rdata",           //
                                      "parport0 wcontrol 0x00",  // ECR untouched
                                      "parport0 datadir in", "parport0 wcontrol 0x00",  //
                                      "parport0 wdata 0x00", "parport0 rdata",          //
                                      "parport0 wdata 0xff", "parport0 rdata"));
  EXPECT_THAT(sink_.messages, IsEmpty());
}

// --- failures ---------------------------------------------------------------------------------

TEST_F(PpdevPortTest, DeviceThatCannotBeOpenedIsToldOnceAndTreatedAsAbsent) {
  AddPort(0, "888\t1912\n");
  struct Case {
    const char* name;
    int openError;
    int claimError;
    std::string group;
    std::vector<std::string> mentions;
  };
  const std::string node = Node(0).string();
  // Both permission errors lead to the advice about group membership, with "lp" standing in when
  // the node's group is unknown. A missing node points at the kernel modules, and other errors
  // give the system's own text.
  const Case cases[] = {
      {"EACCES",
       EACCES,
       0,
       "lp",
       {"cannot open " + node, "permission denied", "'lp'", "sudo usermod -aG lp $USER",
        "log in again"}},
      {"EPERM", EPERM, 0, "lp", {"cannot open " + node, "permission denied", "'lp'"}},
      {"GroupUnknown", EACCES, 0, "", {node, "'lp'", "usermod -aG lp"}},
      {"OtherGroup", EACCES, 0, "plugdev", {node, "'plugdev'", "usermod -aG plugdev"}},
      {"NoNode", ENOENT, 0, "lp", {node, "modprobe parport_pc ppdev"}},
      {"OtherError",
       ENXIO,
       0,
       "lp",
       {node, std::error_code(ENXIO, std::generic_category()).message()}},
      {"ClaimRefused", 0, EBUSY, "lp", {"cannot claim " + node}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both errors are set on each pass, so that one case's failure does not leak into the next.
    world_.setups["parport0"].openError = c.openError;
    world_.setups["parport0"].claimError = c.claimError;
    world_.group = c.group;
    sink_.messages.clear();

    auto port = Make();

    ASSERT_THAT(sink_.messages, SizeIs(1));
    for (const std::string& mention : c.mentions) {
      EXPECT_THAT(sink_.messages[0], HasSubstr(mention));
    }
    EXPECT_FALSE(port->HasPorts());
    // From here on the port must behave as absent: no new attempt to open it, no request, and no
    // second message however often it is accessed.
    world_.log.clear();
    port->Out32(0x378, 0xFF);
    port->Out32(0x37A, 0x20);
    EXPECT_EQ(port->Inp32(0x378), 0xFF);
    EXPECT_THAT(world_.log, IsEmpty());
    EXPECT_THAT(port->Describe(), HasSubstr("no usable parallel port"));
    EXPECT_THAT(sink_.messages, SizeIs(1));
  }
}

// The real opener and ioctls, on nodes that are no parallel port: a plain file refuses the claim
// (ENOTTY), a missing node points at the ppdev module. Neither touches any hardware.
TEST_F(PpdevPortTest, SystemDeviceOnSomethingThatIsNoPortIsToldAndAbsent) {
  AddPort(0, "888\t1912\n");
  AddPort(1, "632\t1656\n");
  // The fixture creates no dev directory, since the fake opener never touches the file system.
  // Only node 0 gets a file; node 1 stays missing on purpose.
  fs::create_directories(Node(0).parent_path());
  std::ofstream(Node(0)) << "not a port";

  // Without an opener argument the backend uses its real one, so the errors here come from the
  // system itself.
  PpdevPort port(sink_, Proc(), root_ / "dev");

  ASSERT_THAT(sink_.messages, SizeIs(2));
  EXPECT_THAT(sink_.messages[0], HasSubstr("cannot claim " + Node(0).string()));
  EXPECT_THAT(sink_.messages[0],
              HasSubstr(std::error_code(ENOTTY, std::generic_category()).message()));
  EXPECT_THAT(sink_.messages[1], HasSubstr(Node(1).string()));
  EXPECT_THAT(sink_.messages[1], HasSubstr("modprobe parport_pc ppdev"));
  EXPECT_FALSE(port.HasPorts());
  EXPECT_EQ(port.Inp32(0x378), 0xFF);
}

TEST_F(PpdevPortTest, DeviceFailingLaterIsToldOnceReleasedAndThenAbsent) {
  AddPort(0, "888\t1912\n");
  // Opening and claiming still succeed with this setting, so the failure first shows at a data
  // write, when the port is already in service.
  world_.setups["parport0"].writeDataError = ENODEV;
  auto port = Make();
  ASSERT_TRUE(port->HasPorts());
  world_.log.clear();

  port->Out32(0x378, 0x01);

  ASSERT_THAT(sink_.messages, SizeIs(1));
  EXPECT_THAT(sink_.messages[0], HasSubstr(Node(0).string()));
  EXPECT_THAT(sink_.messages[0], HasSubstr("0x378"));
  // The failed write is not retried. The device is closed straight away, and that alone gives up
  // the claim, so no separate release appears.
  EXPECT_THAT(world_.log, ElementsAre("parport0 wdata 0x01", "parport0 close"));
  EXPECT_FALSE(port->HasPorts());

  world_.log.clear();
  port->Out32(0x378, 0x02);
  port->Out32(0x37A, 0x0C);
  EXPECT_EQ(port->Inp32(0x378), 0xFF);
  EXPECT_THAT(world_.log, IsEmpty());
  EXPECT_THAT(sink_.messages, SizeIs(1));
}

// --- a device named on the command line (a card at any address) -------------------------------

TEST_F(PpdevPortTest, ANamedDeviceIsTheOnlyPortOpenedAndDetectionProbesItAlone) {
  AddPort(0, "888\t1912\n");
  // 59392 is 0xE800, which is none of the three legacy bases, so an ordinary scan would pass this
  // card over.
  AddPort(2, "59392\t59400\n");  // a PCIe card at 0xE800
  world_.setups["parport0"].latch = true;
  world_.setups["parport2"].latch = true;
  world_.setups["parport2"].modes = PARPORT_MODE_PCSPP | PARPORT_MODE_TRISTATE | PARPORT_MODE_ECP;
  // This form takes the node itself in place of a device directory. The base still comes from the
  // proc entry that matches the node's name, here parport2.
  PpdevPort port(sink_, PpdevPort::NamedNode{Node(2)}, Proc(),
                 std::make_unique<FakeOpener>(world_));
  EXPECT_THAT(sink_.messages, IsEmpty());
  EXPECT_THAT(Opened(), ElementsAre(Node(2).string())) << "the legacy port stays closed";
  ASSERT_TRUE(port.Named());
  EXPECT_EQ(port.Named()->base, 0xE800);

  world_.log.clear();
  const DetectedPorts found = DetectPorts(port);
  EXPECT_EQ(ChosenBase(found), 0xE800);
  // The named device takes the slot that 0x378 has in an ordinary detection, and the other two
  // stay empty instead of being probed.
  EXPECT_FALSE(found[0].present);
  EXPECT_FALSE(found[1].present);
  EXPECT_TRUE(found[2].present);
  EXPECT_EQ(found[2].name, "LPT1:");
  EXPECT_EQ(found[2].capabilities, " " + Node(2).string() + " ECP Bidirektional");
  ASSERT_THAT(world_.log, Not(IsEmpty()));
  // Construction was cleared from the log above, so every line left belongs to the detection, and
  // each must start with the named device.
  for (const std::string& line : world_.log) EXPECT_EQ(line.rfind("parport2 ", 0), 0u) << line;

  Panel panel;
  ShowDetectedPorts(panel, found);
  // Two spaces follow the colon because the capability text brings a leading space of its own.
  EXPECT_EQ(panel.Caption(panel.Get("cLPT1")), "LPT1:  " + Node(2).string() + " ECP Bidirektional");
  EXPECT_EQ(panel.Value(panel.Get("cLPT1")), 1);
  EXPECT_EQ(panel.Caption(panel.Get("cLPT2")), "LPT2:");
  EXPECT_FALSE(panel.Enabled(panel.Get("cLPT3")));
}

TEST_F(PpdevPortTest, TheBusTraceOfDetectionHoldsOnlyAccessesPpdevCanMake) {
  AddPort(0, "888\t1912\n");
  world_.setups["parport0"].latch = true;
  world_.setups["parport0"].modes = PARPORT_MODE_PCSPP | PARPORT_MODE_TRISTATE | PARPORT_MODE_ECP;
  auto port = Make();
  std::ostringstream trace;
  // Sits between the detection and the backend and writes the accesses to the stream as text
  // lines, which are checked one by one below.
  TracingPortIo traced(*port, trace);
  const DetectedPorts found = DetectPorts(traced);
  EXPECT_EQ(ChosenBase(found), 0x378);
  EXPECT_EQ(found[2].capabilities, " ECP Bidirektional");
  // Data and control only: ppdev has no way to the ECR, so no line may claim one was made.
  std::istringstream lines(trace.str());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // Reads of 0x37a are not on the list, because the backend does not serve them. Anything at
    // 0x77a, the ECR address for this base, would fail here too.
    EXPECT_TRUE(line.rfind("out 0x378 ", 0) == 0 || line.rfind("in 0x378 ", 0) == 0 ||
                line.rfind("out 0x37a ", 0) == 0)
        << line;
  }
  // Without this an empty trace would pass, since the loop would have nothing to check.
  EXPECT_GT(count, 0);
}

struct NamedFailure {
  const char* name;
  std::string node;  // under the fake /dev
  std::optional<std::string> baseAddr;
  int openError;
  const char* told;
};

TEST_F(PpdevPortTest, ANamedDeviceThatCannotBeHadIsToldAndNothingIsProbed) {
  // The cases fail at successive stages: the node name, the missing proc entry, the base, and the
  // open. 70000 is beyond 65535, the largest address that fits the 16-bit port accesses.
  const NamedFailure cases[] = {
      {"no parport node", "sda", std::nullopt, 0, "is no parallel port device"},
      {"the kernel lists no such port", "parport3", std::nullopt, 0, "modprobe parport_pc ppdev"},
      {"base beyond I/O space", "parport3", "70000\t0\n", 0, "cannot address"},
      {"permission refused", "parport3", "59392\t0\n", EACCES, "usermod -aG lp"},
  };
  for (const NamedFailure& c : cases) {
    SCOPED_TRACE(c.name);
    sink_.messages.clear();
    world_.log.clear();
    // Removes what an earlier case left behind, so that a case without base-addr really has no
    // such port.
    fs::remove_all(Proc() / "parport3");
    if (c.baseAddr) AddPort(3, c.baseAddr);
    world_.setups["parport3"].openError = c.openError;
    PpdevPort port(sink_, PpdevPort::NamedNode{root_ / "dev" / c.node}, Proc(),
                   std::make_unique<FakeOpener>(world_));
    ASSERT_THAT(sink_.messages, SizeIs(1));
    EXPECT_THAT(sink_.messages[0], HasSubstr(c.told));
    ASSERT_TRUE(port.Named());
    // The port still counts as named after the failure, but with base 0. That keeps detection from
    // turning to the legacy addresses instead, as the empty log below confirms.
    EXPECT_EQ(port.Named()->base, 0);
    // The refused case logs its attempt to open during construction, which must not be mistaken
    // for a probe.
    world_.log.clear();
    const DetectedPorts found = DetectPorts(port);
    EXPECT_EQ(ChosenBase(found), 0);
    EXPECT_THAT(world_.log, IsEmpty());
  }
}

// --- claiming ---------------------------------------------------------------------------------

TEST_F(PpdevPortTest, OnlyThePortInUseStaysClaimedSoAPrinterOnAnotherPortCanPrint) {
  AddPort(0, "888\t1912\n");
  AddPort(1, "632\t1656\n");
  AddPort(2, "956\t0\n");
  auto port = Make();
  // All three devices were opened and asked for their modes, so two of them must have let go of
  // their claims again by now.
  EXPECT_EQ(world_.claimed.size(), 1u) << "one claim at a time, from the start";
  // Start-up probes all three, then drives the board on the one it found.
  for (const int base : {0x3BC, 0x278, 0x378}) ProbePort(*port, base);
  port->Out32(0x378, 0x12);
  EXPECT_THAT(world_.claimed, ElementsAre("parport0"));
  port->Out32(0x278, 0x34);
  EXPECT_THAT(world_.claimed, ElementsAre("parport1"));
  EXPECT_THAT(sink_.messages, IsEmpty());
}

TEST_F(PpdevPortTest, AClaimAnotherDriverBlocksGivesUpAndNamesTheHolder) {
  AddPort(0, "888\t1912\n");
  struct Case {
    std::optional<std::string> active;  // devices/active, or no such file
    std::string named;
  };
  // The holder's name is taken from devices/active beside base-addr. The text "none" is not a
  // driver's name, so it gives the same general wording as a missing file.
  for (const Case& c : {Case{"lp\n", "the driver \"lp\""}, Case{"none\n", "another driver"},
                        Case{std::nullopt, "another driver"}}) {
    SCOPED_TRACE(c.named);
    // Needed for the last case, which would otherwise still find the file written by the one
    // before it.
    fs::remove_all(BaseAddrFile(0).parent_path() / "devices");
    if (c.active) {
      fs::create_directories(BaseAddrFile(0).parent_path() / "devices");
      std::ofstream(BaseAddrFile(0).parent_path() / "devices" / "active") << *c.active;
    }
    // The fake returns this at once, so the test does not wait; the time limit itself is covered
    // by the CallWithin test.
    world_.setups["parport0"].claimError = ETIMEDOUT;
    sink_.messages.clear();
    auto port = Make();
    ASSERT_THAT(sink_.messages, SizeIs(1));
    EXPECT_THAT(sink_.messages[0], HasSubstr("cannot claim " + Node(0).string()));
    EXPECT_THAT(sink_.messages[0], HasSubstr(c.named));
    EXPECT_THAT(sink_.messages[0], HasSubstr("within a second"));
    EXPECT_FALSE(port->HasPorts());
  }
}

// The pipe stands in for a device call that blocks. CallWithin must return ETIMEDOUT when the
// limit passes, and otherwise hand back the call's own result.
TEST(CallWithinTest, ABlockingCallGivesUpAtTheLimitAndAQuickOneIsLeftAlone) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  char byte;
  const auto start = std::chrono::steady_clock::now();
  // Nothing has been written and the write end is still open, so this read blocks. Had fds[1] been
  // closed, the read would return 0 for end of file at once and the limit would never be reached.
  const int rc = CallWithin(std::chrono::milliseconds(100),
                            [&] { return ::read(fds[0], &byte, 1) < 0 ? errno : 0; });
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(rc, ETIMEDOUT);
  EXPECT_GE(took, std::chrono::milliseconds(100));
  // One waiting byte lets the next read finish immediately. If the read that timed out were still
  // pending, it could take this byte and leave the second call to run into its limit.
  ASSERT_EQ(::write(fds[1], "x", 1), 1);
  EXPECT_EQ(CallWithin(std::chrono::milliseconds(100),
                       [&] { return ::read(fds[0], &byte, 1) < 0 ? errno : 0; }),
            0);
  // An error from the call itself must come through unchanged and not be turned into a timeout.
  EXPECT_EQ(CallWithin(std::chrono::milliseconds(100), [] { return EBUSY; }), EBUSY);
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace sidpanel
