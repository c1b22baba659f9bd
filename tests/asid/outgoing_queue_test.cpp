// SPDX-License-Identifier: GPL-2.0-or-later
// The link's queue with a clock of the test's own: on a MIDI cable no 100 ms carry more than the
// cable does, whatever the panel writes, and the board still ends where the panel is.

#include "asid/outgoing_queue.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "asid/asid_message.h"
#include "asid_decoder.h"

namespace sidpanel::testing {
namespace {

using namespace std::chrono_literals;
using asid::OutgoingQueue;
using TimePoint = OutgoingQueue::TimePoint;

asid::Outgoing Message(const std::vector<asid::Write>& writes) {
  asid::RegisterMessage m;
  for (const auto& [reg, value] : writes) EXPECT_TRUE(m.Add(reg, value));
  return {m.Encode(), writes};
}

struct Sent {
  std::vector<std::pair<TimePoint, std::vector<std::uint8_t>>> sent;
  std::map<int, int> board;  // what a board that applied every message holds
  int merges = 0;
};

// Every `period` for `length`, a message writing the pulse widths of the three voices (the
// pattern a pulse-width sweep makes); the sender takes what it may each millisecond, as the link's
// sender wakes for it.
Sent Sweep(std::size_t windowBytes, std::chrono::milliseconds period,
           std::chrono::milliseconds length) {
  OutgoingQueue queue({1 << 20, windowBytes});
  Sent run;
  const TimePoint t0{};
  int counter = 0;
  for (auto t = 0ms; t < length + 1s; t += 1ms) {
    if (t < length && t % period == 0ms) {
      const auto v = static_cast<std::uint8_t>(counter++ * 37);
      queue.Push(Message(
          {{2, v}, {3, static_cast<std::uint8_t>(v & 0x0F)}, {9, v}, {10, 1}, {16, v}, {17, 2}}));
    }
    TimePoint retry;
    while (auto bytes = queue.Take(t0 + t, retry)) run.sent.emplace_back(t0 + t, *bytes);
  }
  EXPECT_TRUE(queue.Empty());
  for (const auto& [when, bytes] : run.sent) {
    const DecodedMessage d = DecodeAsid(bytes);
    EXPECT_EQ(d.error, "");
    for (const AsidWrite& w : d.writes) run.board[w.reg] = w.value;
  }
  run.merges = queue.Merges();
  return run;
}

std::size_t MostBytesInAnyWindow(const Sent& run) {
  std::size_t most = 0;
  for (std::size_t i = 0; i < run.sent.size(); ++i) {
    std::size_t bytes = 0;
    for (std::size_t j = i; j < run.sent.size() && run.sent[j].first < run.sent[i].first + 100ms;
         ++j)
      bytes += run.sent[j].second.size();
    most = std::max(most, bytes);
  }
  return most;
}

TEST(OutgoingQueue, ACableGetsNoMoreThanItCarriesInAny100msAndTheBoardEndsWhereThePanelIs) {
  // 18 bytes every 5 ms: 3600 bytes/s, more than the cable's 3125.
  const Sent fast = Sweep(asid::kCableBytesPerWindow, 5ms, 2s);
  EXPECT_LE(MostBytesInAnyWindow(fast), asid::kCableBytesPerWindow);
  EXPECT_GT(fast.merges, 0);
  // The same writes with no cable: every message as it came, and the same end.
  const Sent unpaced = Sweep(0, 5ms, 2s);
  EXPECT_EQ(unpaced.sent.size(), 400u);
  EXPECT_GT(MostBytesInAnyWindow(unpaced), asid::kCableBytesPerWindow);
  EXPECT_EQ(unpaced.merges, 0);
  EXPECT_EQ(fast.board, unpaced.board);
}

TEST(OutgoingQueue, WritesTheCableCarriesGoOutUnmergedAndOnTime) {
  const Sent slow = Sweep(asid::kCableBytesPerWindow, 10ms, 1s);  // 1800 bytes/s
  EXPECT_EQ(slow.merges, 0);
  ASSERT_EQ(slow.sent.size(), 100u);
  for (std::size_t i = 0; i < slow.sent.size(); ++i)
    EXPECT_EQ(slow.sent[i].first, TimePoint{} + 10ms * static_cast<int>(i));
}

TEST(OutgoingQueue, AMessageThatDoesNotFitSaysWhenItWill) {
  OutgoingQueue queue({1 << 20, 40});
  const TimePoint t0{};
  queue.Push(Message({{0, 1}, {1, 2}, {2, 3}}));  // 15 bytes
  queue.Push(Message({{5, 1}, {6, 2}, {7, 3}}));
  queue.Push(Message({{8, 1}, {9, 2}, {10, 3}}));
  TimePoint retry;
  ASSERT_TRUE(queue.Take(t0, retry));
  ASSERT_TRUE(queue.Take(t0 + 10ms, retry));
  // 30 of 40 bytes are spent: the third waits until the first has aged out of the window.
  EXPECT_FALSE(queue.Take(t0 + 20ms, retry));
  EXPECT_EQ(retry, t0 + 100ms);
  EXPECT_FALSE(queue.Take(t0 + 99ms, retry));
  const auto third = queue.Take(t0 + 100ms, retry);
  ASSERT_TRUE(third);
  EXPECT_EQ(DecodeAsid(*third).writes, ApplyOrder({{8, 1}, {9, 2}, {10, 3}}));
  // A start message is no register message: it is paced, never merged into one.
  queue.Push({asid::StartMessage(), {}});
  EXPECT_EQ(queue.Merges(), 0);
}

}  // namespace
}  // namespace sidpanel::testing
