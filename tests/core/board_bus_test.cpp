// SPDX-License-Identifier: GPL-2.0-or-later
// The board's latch protocol, pinned to exact port sequences.

#include "chiplink/board_bus.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "panel/register_image.h"

namespace sidpanel {
namespace {

using testing::BusLog;
using testing::Out;
using testing::RecordingClock;
using testing::RecordingPort;
using testing::Sleep;

// Checks BoardBus and ChipImage by the exact port traffic they cause. The recording port and the
// recording clock append to one shared log, so an expected list fixes the order of writes and
// waits together. Load spells out what one latch load looks like, and the bus tests build larger
// sequences from it with Concat. The flush tests put a ChipImage on top of the same bus and mostly
// read the log back as register and value pairs. Clearing the log between steps keeps setup
// traffic out of a comparison.
constexpr std::uint16_t D = 0x378, C = 0x37A;

// The four writes of one latch load: select and idle, data, load pulse, idle.
std::vector<testing::BusOp> Load(int latch, std::uint8_t data) {
  // The select bits count down as the latch number goes up: latch 0 gives 3, latch 1 gives 2,
  // latch 3 gives 0. Loading latch 1 therefore puts 0x0E, 0x0A, 0x0E on the control port.
  const auto s = static_cast<std::uint8_t>(3 - (latch & 3));
  return {Out(C, s + 0x0C), Out(D, data), Out(C, s + 0x08), Out(C, s + 0x0C)};
}

std::vector<testing::BusOp> Concat(std::initializer_list<std::vector<testing::BusOp>> parts) {
  std::vector<testing::BusOp> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class BoardBusTest : public ::testing::Test {
 protected:
  // Must stay the first member: port and clock are built from it, and bus from those two.
  BusLog log;
  RecordingPort port{log};
  RecordingClock clock{log};
  BoardBus bus{port, clock};
  void SetUp() override { bus.UseBase(0x378); }
};

TEST_F(BoardBusTest, RegisterFourWithHex21IsTheWorkedExample) {
  bus.WriteChipRegister(4, 0x21);
  // Written as plain bytes instead of through Load, so a mistake in that helper cannot hide here.
  // The value 0x21 goes to latch 0 (select 3); then latch 1 (select 2) gets 0xE4, 0x84 and 0xE4,
  // which is 0xE0 | 4 with the 0x60 bits dropped and raised again.
  const std::vector<testing::BusOp> expected = {
      Out(C, 0x0F), Out(D, 0x21), Out(C, 0x0B), Out(C, 0x0F),  //
      Out(C, 0x0E), Out(D, 0xE4), Out(C, 0x0A), Out(C, 0x0E),  //
      Out(C, 0x0E), Out(D, 0x84), Out(C, 0x0A), Out(C, 0x0E),  //
      Out(C, 0x0E), Out(D, 0xE4), Out(C, 0x0A), Out(C, 0x0E)};
  EXPECT_EQ(log.ops, expected);
  // The shadow is the last control byte written: latch 1 selected, load pulse over.
  EXPECT_EQ(bus.ControlShadow(), 0x0E);
  EXPECT_EQ(log.RegisterWrites(), (std::vector<std::pair<int, int>>{{4, 0x21}}));
}

struct RegisterCase {
  // For register r, rest is 0xE0 | r and strobe is 0x80 | r; register 24 (0x18) gives 0xF8 and
  // 0x98.
  std::uint8_t reg, value, rest, strobe;
};

class RegisterWriteTest : public BoardBusTest,
                          public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(RegisterWriteTest, LoadsValueThenNumberAroundTheStrobe) {
  const auto& c = GetParam();
  bus.WriteChipRegister(c.reg, c.value);
  EXPECT_EQ(log.ops,
            Concat({Load(0, c.value), Load(1, c.rest), Load(1, c.strobe), Load(1, c.rest)}));
  EXPECT_EQ(log.RegisterWrites(), (std::vector<std::pair<int, int>>{{c.reg, c.value}}));
}

INSTANTIATE_TEST_SUITE_P(Edges, RegisterWriteTest,
                         ::testing::Values(RegisterCase{31, 0xFF, 0xFF, 0x9F},
                                           RegisterCase{0, 0x00, 0xE0, 0x80},
                                           RegisterCase{24, 0x0F, 0xF8, 0x98}));

TEST_F(BoardBusTest, LatchSelectionUsesTheTwoLowBitsOnly) {
  bus.WriteLatch(3, 0x80);
  EXPECT_EQ(log.ops,
            (std::vector<testing::BusOp>{Out(C, 0x0C), Out(D, 0x80), Out(C, 0x08), Out(C, 0x0C)}));
  log.Clear();
  bus.WriteLatch(5, 0x42);  // 5 selects latch 1
  EXPECT_EQ(log.ops, Load(1, 0x42));
}

TEST_F(BoardBusTest, InitBoardWritesTheWholeSequenceWithItsWaits) {
  bus.WriteLatch(2, 0x55);  // whatever the shadow holds, the sequence starts from its own values
  log.Clear();
  bus.InitBoard();
  const auto expected = Concat({{Out(C, 0x08), Sleep(100), Out(C, 0x00), Sleep(400)},
                                Load(3, 0x80),
                                Load(0, 0x00),
                                Load(1, 0x60),
                                {Sleep(100)},
                                Load(1, 0xE0),
                                {Sleep(100)}});
  EXPECT_EQ(log.ops, expected);
  // 100 + 400 + 100 + 100 ms; the port writes take no time on this clock.
  EXPECT_EQ(clock.NowNs(), 700'000'000);
}

TEST_F(BoardBusTest, WithoutAPortNothingIsAccessedButTheWaitsStillHappen) {
  bus.UseBase(0);
  bus.InitBoard();
  bus.WriteChipRegister(4, 0x21);
  // All four waits come from InitBoard; the register write leaves no trace at all.
  EXPECT_EQ(log.ops, (std::vector<testing::BusOp>{Sleep(100), Sleep(400), Sleep(100), Sleep(100)}));
}

// The flush: the only path from the image to the chip.
class FlushTest : public BoardBusTest {
 protected:
  ChipImage image{bus};
};

TEST_F(FlushTest, ChangeOnlyWritesDifferencesInAscendingOrderLowByteFirst) {
  image.FlushImage(ChipImage::Flush::ChangedOnly);
  EXPECT_TRUE(log.ops.empty()) << "nothing changed, nothing written";

  image.SetRegister(9, 7);  // changed and changed back before the flush
  // Back at the value last sent, register 9 must be missing from the writes below: the flush
  // compares values and does not remember that a register was touched.
  image.SetRegister(9, 0);
  image.SetRegister(1, 0x1D);  // a frequency's high byte set before its low byte
  image.SetRegister(0, 0x45);
  image.SetRegister(24, 0x1F);
  image.FlushImage(ChipImage::Flush::ChangedOnly);
  // Register 1 was set before register 0, yet 0 is written first: order follows the register
  // number, not the calls.
  EXPECT_EQ(log.RegisterWrites(),
            (std::vector<std::pair<int, int>>{{0, 0x45}, {1, 0x1D}, {24, 0x1F}}));
  EXPECT_EQ(image.SentImage(), image.RegisterImage());
}

TEST_F(FlushTest, AFullFlushRewritesEveryRegisterThatAChangeOnlyFlushSkips) {
  image.SetRegister(5, 0x33);
  image.SetRegister(30, 9);
  image.FlushImage(ChipImage::Flush::ChangedOnly);
  log.Clear();
  image.FlushImage(ChipImage::Flush::ChangedOnly);
  EXPECT_TRUE(log.ops.empty());
  log.Clear();
  image.FlushImage(ChipImage::Flush::All);
  const auto writes = log.RegisterWrites();
  // An ASSERT, because the loop below indexes 32 entries.
  ASSERT_EQ(writes.size(), 32u);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(writes[i].first, i);
    EXPECT_EQ(writes[i].second, image.RegisterImage()[i]);
  }
  // One register write is four latch loads of four port writes each, so 16 operations.
  EXPECT_EQ(log.ops.size(), 32u * 16u);
}

TEST_F(FlushTest, AfterClearImagesAChangeOnlyFlushSendsTheNonZeroEntries) {
  Image filled;
  // A non-zero fill makes every sent entry differ from the cleared state, so the check after
  // ClearImages means something.
  filled.fill(0x55);
  image.SetSound(filled);
  image.FlushImage(ChipImage::Flush::All);
  image.ClearImages();
  log.Clear();
  EXPECT_EQ(image.SentImage(), Image{});
  EXPECT_TRUE(log.ops.empty()) << "clearing writes nothing";
  image.SetRegister(3, 8);
  image.SetRegister(27, 1);
  // Registers still at zero are skipped because the sent image says zero too, even though the last
  // byte written to them was 0x55. Only a full flush would write them.
  image.FlushImage(ChipImage::Flush::ChangedOnly);
  EXPECT_EQ(log.RegisterWrites(), (std::vector<std::pair<int, int>>{{3, 8}, {27, 1}}));
}

}  // namespace
}  // namespace sidpanel
