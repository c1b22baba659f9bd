// SPDX-License-Identifier: GPL-2.0-or-later
// Finding the parallel port: exact probe accesses and what the port buttons show.

#include "chiplink/port_detection.h"

#include <gtest/gtest.h>

#include "app/port_buttons.h"
#include "fakes.h"

namespace sidpanel {
namespace {

using testing::BusLog;
using testing::In;
using testing::Out;

// One row of the table: the base addresses at which the fake port answers, the base that
// ChosenBase must return (0 when there is none), and the one button that must end up selected.
struct DetectCase {
  std::set<int> present;
  int basePort;
  const char* selected;  // button left selected, or nullptr
};

class DetectionTest : public ::testing::TestWithParam<DetectCase> {};

// The rows fit a search in the order 0x3BC, 0x278, 0x378 in which a later hit replaces an earlier
// one: {0x3BC, 0x278} gives 0x278, and adding 0x378 gives 0x378.
TEST_P(DetectionTest, FindsEachPortAndTheButtonsShowThemWithTheLastOneChosen) {
  const auto& c = GetParam();
  BusLog log;
  testing::RecordingPort port(log, c.present);
  const DetectedPorts found = DetectPorts(port);
  EXPECT_EQ(ChosenBase(found), c.basePort);
  for (const PortCandidate& candidate : found) {
    EXPECT_EQ(candidate.present, c.present.count(candidate.base) > 0) << candidate.name;
  }
  Panel panel;
  ShowDetectedPorts(panel, found);
  const std::pair<const char*, int> buttons[] = {
      {"cLPT1", 0x378}, {"cLPT2", 0x278}, {"cLPT3", 0x3BC}};
  for (const auto& [name, base] : buttons) {
    const ControlId id = panel.Get(name);
    // Character 4 of the button name is its digit, so "cLPT2" gives the caption "LPT2:".
    const std::string plain = std::string("LPT") + name[4] + ":";
    // Inside the loop this bool hides the DetectedPorts of the same name; it comes from the row,
    // not from the detection under test.
    const bool found = c.present.count(base) > 0;
    EXPECT_EQ(panel.Enabled(id), found) << name;
    EXPECT_EQ(panel.Caption(id), found ? plain + "  ECP Bidirektional" : plain) << name;
    // The null check comes first, so the row without ports builds no std::string from nullptr and
    // expects 0 for all three buttons.
    EXPECT_EQ(panel.Value(id), c.selected && std::string(c.selected) == name ? 1 : 0) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Ports, DetectionTest,
                         ::testing::Values(DetectCase{{0x378}, 0x378, "cLPT1"},
                                           DetectCase{{0x3BC, 0x278}, 0x278, "cLPT2"},
                                           DetectCase{{0x3BC, 0x278, 0x378}, 0x378, "cLPT1"},
                                           DetectCase{{}, 0, nullptr}));

TEST(ProbePort, APassingPortGetsTheWholeProbeAndAFailingOneStopsAfterItsReadBack) {
  BusLog log;
  testing::RecordingPort port(log, {0x378});
  EXPECT_FALSE(ProbePort(port, 0x378).empty());
  // Relative to base 0x378 the accesses go to the data register, to control at +2 and to the ECR
  // at +0x402. The ECR reads 0xFF even after 0x34 was written, and the port still passes.
  const std::vector<testing::BusOp> passing = {
      Out(0x37A, 0x00), Out(0x378, 0xFF), In(0x378, 0xFF),  Out(0x378, 0x00), In(0x378, 0x00),
      Out(0x37A, 0x00), In(0x77A, 0xFF),  Out(0x77A, 0x34), In(0x77A, 0xFF),  Out(0x37A, 0x20),
      Out(0x378, 0x00), In(0x378, 0x00),  Out(0x378, 0xFF), In(0x378, 0xFF)};
  EXPECT_EQ(log.ops, passing);

  log.Clear();
  EXPECT_TRUE(ProbePort(port, 0x278).empty());
  // With nothing at 0x278 reads give 0xFF, so the first pattern seems to come back correctly. It
  // takes the second one, 0x00 read as 0xFF, to show that there is no port.
  const std::vector<testing::BusOp> failing = {Out(0x27A, 0x00), Out(0x278, 0xFF), In(0x278, 0xFF),
                                               Out(0x278, 0x00), In(0x278, 0xFF)};
  EXPECT_EQ(log.ops, failing);
}

TEST(ProbePort, ADataRegisterStuckHighIsNoPort) {
  BusLog log;
  testing::RecordingPort port(log, {0x378});
  // The port is present here, yet its data register reads 0xFF whatever was written, so it must
  // fail like an absent one.
  port.stuckHigh = {0x378};
  EXPECT_TRUE(ProbePort(port, 0x378).empty());
  EXPECT_EQ(log.ops.size(), 5u) << "no ECR access after a failed read-back";
}

TEST(ProbePort, TheBackendNamesWhatItFound) {
  struct Named final : PortIo {
    // Returning the last byte written lets both read-back patterns succeed at 0x378; other
    // addresses read 0xFF.
    std::uint8_t Inp32(std::uint16_t a) override { return a == 0x378 ? last : 0xFF; }
    void Out32(std::uint16_t a, std::uint8_t v) override {
      if (a == 0x378) last = v;
    }
    std::string CapabilityText(std::int32_t, int, int, std::uint8_t, std::uint8_t) override {
      return " Emulation";
    }
    std::string Describe() const override { return "named"; }
    std::uint8_t last = 0;
  } port;
  EXPECT_EQ(ProbePort(port, 0x378), " Emulation");
}

}  // namespace
}  // namespace sidpanel
