// SPDX-License-Identifier: GPL-2.0-or-later
// The ASID register message, read back by the test's own decoder: what a board applies must be
// exactly the batch of writes, in the protocol's order.

#include "asid/asid_message.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "asid_decoder.h"

namespace sidpanel::testing {
namespace {

using Batch = std::vector<std::pair<int, int>>;

// The writes stand in the order they are made, which matters for registers 4, 11 and 18: the
// earlier write to one of them takes its first slot, the later one its second.
struct BatchCase {
  const char* name;
  Batch writes;
};

// Since 37 is odd, the 25 values all differ modulo 256, so a value that lands on the wrong
// register shows up. They also mix clear and set top bits: register 0 gets 0x0B, register 4 gets
// 0x9F.
Batch AllRegisters() {
  Batch b;
  for (int r = 0; r < 25; ++r) b.push_back({r, (r * 37 + 11) & 0xFF});
  return b;
}

// Each batch must fit one message, at most two writes to 4, 11 or 18 and one to any other
// register, or the Add in the test below fails.
std::vector<BatchCase> Cases() {
  return {
      {"one write to a frequency register", {{0, 0x12}}},
      {"one write to a control register", {{4, 0x41}}},
      {"volume and filter mode", {{24, 0x1F}}},
      {"all 25 registers", AllRegisters()},
      {"a gate closed and opened again in one flush", {{4, 0x40}, {4, 0x41}}},
      {"second writes on all three voices",
       {{18, 0x11}, {4, 0x20}, {11, 0x81}, {4, 0x21}, {18, 0x10}, {11, 0x80}}},
      {"second writes between others", {{0, 1}, {4, 0x41}, {1, 2}, {4, 0x40}, {24, 0x0F}}},
      {"values with the top bit set",
       {{1, 0x80}, {7, 0xFF}, {22, 0x81}, {24, 0x8F}, {4, 0x80}, {4, 0x81}}},
      {"top bit in every mask byte", {{3, 0xF0}, {15, 0xC3}, {16, 0x80}, {24, 0xFE}}},
      {"zero values", {{0, 0}, {24, 0}, {4, 0}}},
  };
}

TEST(AsidMessage, EveryBatchComesBackAsTheBoardAppliesIt) {
  for (const BatchCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    asid::RegisterMessage message;
    for (const auto& [reg, value] : c.writes) {
      ASSERT_TRUE(message.Add(static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value)));
    }
    EXPECT_EQ(message.Count(), static_cast<int>(c.writes.size()));
    const std::vector<std::uint8_t> bytes = message.Encode();
    // A second write costs a data byte like any other: the gate closed and opened again makes 14
    // bytes, all 25 registers 37.
    EXPECT_EQ(bytes.size(), 12 + c.writes.size()) << "header, 8 mask bytes, data, end";
    const DecodedMessage decoded = DecodeAsid(bytes);
    // Checked before the writes, because on an error the decoder may hand back only those it had
    // read so far.
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.writes, ApplyOrder(c.writes));
  }
}

TEST(AsidMessage, KnownBytesForOneWriteWithTheTopBitSet) {
  asid::RegisterMessage message;
  ASSERT_TRUE(message.Add(24, 0x8F));  // slot 21: bit 0 of the fourth mask byte
  // Compared byte by byte, without the decoder. 0x8F is split: its low seven bits travel as the
  // data byte 0x0F, its top bit as bit 0 of the fourth top-bit byte, at the same position as the
  // register's mask bit.
  EXPECT_EQ(message.Encode(), (std::vector<std::uint8_t>{0xF0, 0x2D, 0x4E, 0, 0, 0, 0x01, 0, 0, 0,
                                                         0x01, 0x0F, 0xF7}));
}

TEST(AsidMessage, ARegisterWhoseSlotsAreTakenDoesNotFit) {
  asid::RegisterMessage message;
  ASSERT_TRUE(message.Add(5, 1));
  EXPECT_FALSE(message.Add(5, 2)) << "an ordinary register has one slot";
  ASSERT_TRUE(message.Add(11, 0x41));
  ASSERT_TRUE(message.Add(11, 0x40));
  EXPECT_FALSE(message.Add(11, 0x41)) << "a control register has two";
  EXPECT_EQ(DecodeAsid(message.Encode()).writes, ApplyOrder({{5, 1}, {11, 0x41}, {11, 0x40}}))
      << "a refused write leaves the message as it was";
  // Registers 25-31 are no writable chip registers: the protocol has no slot for them.
  EXPECT_FALSE(message.Add(25, 0));
  EXPECT_FALSE(message.Add(31, 0));
  message.Clear();
  EXPECT_TRUE(message.Empty());
  // Register 5 was refused a second write above; that it is taken now shows that Clear frees the
  // slots.
  EXPECT_TRUE(message.Add(5, 3));
}

// These are four bytes long and carry no masks, so DecodeAsid would report them as not a register
// message; tests that read a whole stream must sort them out first.
TEST(AsidMessage, StartAndStop) {
  EXPECT_EQ(asid::StartMessage(), (std::vector<std::uint8_t>{0xF0, 0x2D, 0x4C, 0xF7}));
  EXPECT_EQ(asid::StopMessage(), (std::vector<std::uint8_t>{0xF0, 0x2D, 0x4D, 0xF7}));
}

}  // namespace
}  // namespace sidpanel::testing
