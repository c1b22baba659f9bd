// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated board's latch decoder and port, fed by the program's own board bus writer: the
// port traffic of each bus operation must reach the chip as the board's latches would pass it on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "chiplink/board_bus.h"
#include "chiplink/chip_events.h"
#include "chiplink/port_detection.h"
#include "emulation/emulated_port.h"

namespace sidpanel {

// Declared outside the unnamed namespace, where argument-dependent lookup finds it when GoogleTest
// prints an event. The casts to int print the bytes as numbers, not characters, and std::dec
// undoes std::hex before the time follows.
std::ostream& operator<<(std::ostream& out, const ChipEvent& e) {
  switch (e.type) {
    case ChipEvent::Type::Write:
      return out << "Write(" << int(e.reg) << ", 0x" << std::hex << int(e.value) << std::dec
                 << ") @" << e.timeNs;
    case ChipEvent::Type::ResetAsserted:
      return out << "ResetAsserted @" << e.timeNs;
    case ChipEvent::Type::ResetReleased:
      return out << "ResetReleased @" << e.timeNs;
  }
  return out;
}

namespace {

constexpr std::int64_t kMs = 1'000'000;

// Braces refuse to narrow an int to a byte, hence the casts. The default time 0 suits cases that
// never advance the clock.
ChipEvent Write(int reg, int value, std::int64_t ns = 0) {
  return {ChipEvent::Type::Write, static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value),
          ns};
}
ChipEvent Asserted(std::int64_t ns) {
  return {ChipEvent::Type::ResetAsserted, 0, 0, ns};
}
ChipEvent Released(std::int64_t ns) {
  return {ChipEvent::Type::ResetReleased, 0, 0, ns};
}

class ChipLog final : public ChipEventSink {
 public:
  void OnChipEvent(const ChipEvent& event) override { events.push_back(event); }
  std::vector<ChipEvent> events;
};

// Declaration order matters: members are built from top to bottom, the port from the clock and the
// chip log, the bus from the port and the clock.
struct Rig {
  Rig() { bus.UseBase(EmulatedPort::kBase); }
  VirtualClock clock;
  ChipLog chip;
  EmulatedPort port{clock, chip};
  BoardBus bus{port, clock};
};

struct DecodeCase {
  std::string name;
  std::function<void(Rig&)> drive;
  std::vector<ChipEvent> expected;
};
void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << c.name;
}

class BoardDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(BoardDecoding, GivesTheChipEventsTheLatchesWouldPassOn) {
  Rig rig;
  GetParam().drive(rig);
  // The number and order of the events count too, so a spurious extra write fails a case just as a
  // missing one does.
  EXPECT_THAT(rig.chip.events, ::testing::ElementsAreArray(GetParam().expected));
}

void Outs(Rig& rig, std::vector<std::pair<int, int>> writes) {
  for (auto [offset, value] : writes) {
    rig.port.Out32(static_cast<std::uint16_t>(EmulatedPort::kBase + offset),
                   static_cast<std::uint8_t>(value));
  }
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, BoardDecoding,
    ::testing::Values(
        // The sixteen port writes of register 4 = 0x21, written one by one.
        DecodeCase{"Register4Is0x21FromItsSixteenPortWrites",
                   [](Rig& r) {
                     // Each group of four loads one latch: select it through offset 2, put the
                     // byte on offset 0, then take control bit 2 low and high again (0x0F, 0x0B,
                     // 0x0F). The low two control bits hold the latch number inverted: 3 means
                     // latch 0, 2 means latch 1. Latch 0 gets the data 0x21; latch 1 gets 0xE4,
                     // 0x84, 0xE4, which is register 4 in the low five bits while bits 5 and 6 go
                     // low and high again. That dip gives the one expected write.
                     Outs(r, {{2, 0x0F},
                              {0, 0x21},
                              {2, 0x0B},
                              {2, 0x0F},
                              {2, 0x0E},
                              {0, 0xE4},
                              {2, 0x0A},
                              {2, 0x0E},
                              {2, 0x0E},
                              {0, 0x84},
                              {2, 0x0A},
                              {2, 0x0E},
                              {2, 0x0E},
                              {0, 0xE4},
                              {2, 0x0A},
                              {2, 0x0E}});
                   },
                   {Write(4, 0x21)}},
        DecodeCase{"Register31Is0xFF",
                   [](Rig& r) { r.bus.WriteChipRegister(31, 0xFF); },
                   {Write(31, 0xFF)}},
        DecodeCase{
            "Register0Is0x00", [](Rig& r) { r.bus.WriteChipRegister(0, 0x00); }, {Write(0, 0x00)}},
        // Latch 3 must not touch latch 0: a strobe after it still writes the old data byte.
        DecodeCase{"Latch3LoadLeavesTheChipsLatchesAlone",
                   [](Rig& r) {
                     r.bus.WriteChipRegister(2, 0x11);
                     // In latch 1 this byte, with bits 5 and 6 low, would show as an extra write
                     // to register 0; in latch 0 it would replace the 0x11 of the second write.
                     r.bus.WriteLatch(3, 0x80);
                     r.bus.WriteLatch(1, 0x82);
                     r.bus.WriteLatch(1, 0xE2);
                   },
                   {Write(2, 0x11), Write(2, 0x11)}},
        DecodeCase{"LatchNumber5SelectsLatch1",
                   [](Rig& r) {
                     r.bus.WriteLatch(0, 0x42);
                     // Only the low two bits of the latch number count: 5 is binary 101, which
                     // leaves 1. The byte 0x83 names register 3 with bits 5 and 6 low, and this
                     // single load is enough for the write.
                     r.bus.WriteLatch(5, 0x83);
                   },
                   {Write(3, 0x42)}},
        DecodeCase{"EachWriteCarriesTheClockTime",
                   [](Rig& r) {
                     r.bus.WriteChipRegister(24, 0x0F);
                     r.clock.AdvanceNs(5 * kMs);
                     r.bus.WriteChipRegister(4, 0x41);
                   },
                   {Write(24, 0x0F, 0), Write(4, 0x41, 5 * kMs)}},
        // InitBoard: 100 ms + 400 ms of waits, then the reset pulse of 100 ms.
        DecodeCase{"InitBoardPulsesTheResetFor100Ms",
                   [](Rig& r) { r.bus.InitBoard(); },
                   {Asserted(500 * kMs), Released(600 * kMs)}}),
    [](const auto& info) { return info.param.name; });

TEST(EmulatedPort, DetectionFindsExactlyTheEmulatedPortAndStartUpOnlyResetsTheChip) {
  Rig rig;
  rig.port.SetTexts(" Emulation (Soundkarte)", "emulated board at 0x378");
  EXPECT_EQ(ProbePort(rig.port, 0x3BC), "");
  EXPECT_EQ(ProbePort(rig.port, 0x278), "");
  EXPECT_EQ(ProbePort(rig.port, 0x378), " Emulation (Soundkarte)");
  // Writing 0x00 first makes the 0xFF meaningful: an address that stored the byte would read back
  // 0x00.
  for (int address : {0x3BC, 0x3BE, 0x7BE, 0x278, 0x27A, 0x67A, 0x77A}) {
    rig.port.Out32(static_cast<std::uint16_t>(address), 0x00);
    EXPECT_EQ(rig.port.Inp32(static_cast<std::uint16_t>(address)), 0xFF) << std::hex << address;
  }
  for (int value : {0x00, 0x5A, 0xFF}) {
    rig.port.Out32(0x378, static_cast<std::uint8_t>(value));
    EXPECT_EQ(rig.port.Inp32(0x378), value);
  }
  // Probing and the board's initialisation reach the chip only as one reset pulse.
  rig.port.Out32(0x378, 0x00);
  rig.bus.InitBoard();
  // These are the times a fresh rig gives, so the probes and raw writes above must leave the
  // virtual clock at 0.
  EXPECT_THAT(rig.chip.events, ::testing::ElementsAre(Asserted(500 * kMs), Released(600 * kMs)));
}

}  // namespace
}  // namespace sidpanel
