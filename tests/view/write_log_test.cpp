// SPDX-License-Identifier: GPL-2.0-or-later
// The write log, the port tap that feeds it and the chip state the view shows; the log saved as a
// bus trace and played back through the board's own decoder.

#include "view/write_log.h"

#include <gtest/gtest.h>

#include <sstream>

#include "chiplink/board_bus.h"
#include "chiplink/board_decoder.h"
#include "chiplink/port_detection.h"
#include "fakes.h"
#include "view/chip_watch.h"
#include "view/port_tap.h"

namespace sidpanel {
namespace {

using testing::BusLog;
using testing::RecordingPort;

struct Collected final : ChipEventSink {
  std::vector<ChipEvent> events;
  void OnChipEvent(const ChipEvent& e) override { events.push_back(e); }
};

// Plays a bus trace through the board decoder, the waits advancing a virtual clock; the lines it
// does not know fail the test.
std::vector<ChipEvent> PlayTrace(std::istream& in) {
  Collected chip;
  VirtualClock clock;
  BoardDecoder decoder(clock, chip);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string op, a, b;
    words >> op >> a >> b;
    if (op == "sleep") {
      clock.SleepMs(std::stoi(a));
    } else if (op == "out") {
      const unsigned address = std::stoul(a, nullptr, 16), value = std::stoul(b, nullptr, 16);
      if (address == 0x378) decoder.OnData(static_cast<std::uint8_t>(value));
      if (address == 0x37a) decoder.OnControl(static_cast<std::uint8_t>(value));
    } else {
      ADD_FAILURE() << "line " << number << ": " << line;
    }
  }
  return chip.events;
}

TEST(WriteLogTest, KeepsTheNewestWritesInOrder) {
  WriteLog log;
  for (std::size_t i = 0; i < WriteLog::kCapacity + 5; ++i) {
    log.Add({static_cast<std::int64_t>(i), static_cast<std::uint8_t>(i % 25),
             static_cast<std::uint8_t>(i)});
  }
  ASSERT_EQ(log.Size(), WriteLog::kCapacity);
  EXPECT_EQ(log.Total(), WriteLog::kCapacity + 5);
  EXPECT_EQ(log.At(0).timeNs, 5);
  EXPECT_EQ(log.At(log.Size() - 1).timeNs, static_cast<std::int64_t>(WriteLog::kCapacity + 4));
  log.Clear();
  EXPECT_EQ(log.Size(), 0u);
}

TEST(WriteLogTest, SavedTraceDecodesToTheSameWritesAtTheirTimes) {
  WriteLog log;
  // Gaps below a millisecond, odd fractions that must not add up to an error, and long pauses.
  const std::int64_t start = 7'000'000'123;
  const std::vector<std::pair<std::int64_t, std::pair<int, int>>> writes = {
      {0, {4, 0x21}},
      {300'000, {5, 0x09}},
      {600'000, {6, 0xF0}},
      {1'700'000, {0, 0xFF}},
      {2'999'999, {1, 0x80}},
      {250'000'000, {4, 0x20}},
      {250'000'001, {24, 0x1F}},
      {1'250'400'000, {31, 0xFF}},
      {1'250'900'000, {0, 0x00}}};
  for (auto [t, rv] : writes) {
    log.Add({start + t, static_cast<std::uint8_t>(rv.first), static_cast<std::uint8_t>(rv.second)});
  }
  std::stringstream in;
  log.WriteBusTrace(in);
  const std::vector<ChipEvent> events = PlayTrace(in);
  ASSERT_EQ(events.size(), writes.size());
  for (std::size_t i = 0; i < writes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].type, ChipEvent::Type::Write);
    EXPECT_EQ(events[i].reg, writes[i].second.first);
    EXPECT_EQ(events[i].value, writes[i].second.second);
    // The trace's time is the log's within a millisecond, never ahead of it.
    const std::int64_t logged = writes[i].first - writes[0].first;
    EXPECT_LE(events[i].timeNs, logged);
    EXPECT_GT(events[i].timeNs, logged - 1'000'000);
  }
}

TEST(PortTapTest, PassesEverythingOnAndDecodesTheBoardAtTheBaseInUse) {
  BusLog log;
  RecordingPort inner(log, {0x278});
  VirtualClock clock;
  PortTap tap(inner, clock);
  Collected chip;
  BusLog copyLog;
  RecordingPort copy(copyLog);
  tap.AddChipSink(chip);
  tap.AddBoardCopy(copy);
  std::int32_t base = 0;
  tap.FollowBase([&] { return base; });

  BoardBus bus(tap, clock);
  bus.UseBase(0x378);  // writes where the board is not: not the chip's
  bus.WriteChipRegister(4, 0x11);
  base = 0x278;
  bus.UseBase(base);
  bus.WriteChipRegister(24, 0x0F);
  clock.AdvanceNs(5'000'000);
  bus.WriteChipRegister(4, 0x21);
  tap.Inp32(0x27A);
  EXPECT_EQ(log.ops.back(), testing::In(0x27A, 0xFF));  // reads go to the real port

  EXPECT_EQ(log.Outs().size(), 48u);  // every write reached the real port
  ASSERT_EQ(chip.events.size(), 2u);
  EXPECT_EQ(chip.events[0], (ChipEvent{ChipEvent::Type::Write, 24, 0x0F, 0}));
  EXPECT_EQ(chip.events[1], (ChipEvent{ChipEvent::Type::Write, 4, 0x21, 5'000'000}));
  // The copy sees the same board traffic, as if its board were at 0x378.
  EXPECT_EQ(copyLog.RegisterWrites(), (std::vector<std::pair<int, int>>{{24, 0x0F}, {4, 0x21}}));
  for (const auto& op : copyLog.Outs()) EXPECT_TRUE(op.address == 0x378 || op.address == 0x37a);
}

TEST(PortTapTest, UntilToldTheBaseItWatchesEveryPortAndDetectionAddsNothing) {
  BusLog log;
  RecordingPort inner(log, {0x3BC, 0x278});
  VirtualClock clock;
  PortTap tap(inner, clock);
  Collected chip;
  BusLog copyLog;
  RecordingPort copy(copyLog);
  tap.AddChipSink(chip);
  tap.AddBoardCopy(copy);
  BoardBus bus(tap, clock);
  // Detection probes all three bases, ECRs included, and takes the last port found.
  bus.UseBase(ChosenBase(DetectPorts(tap)));
  ASSERT_EQ(bus.BasePort(), 0x278);
  EXPECT_TRUE(chip.events.empty());
  bus.InitBoard();
  bus.WriteChipRegister(24, 0x0F);
  using T = ChipEvent::Type;
  ASSERT_EQ(chip.events.size(), 3u);
  EXPECT_EQ(chip.events[0].type, T::ResetAsserted);
  EXPECT_EQ(chip.events[1].type, T::ResetReleased);
  EXPECT_EQ(chip.events[2], (ChipEvent{T::Write, 24, 0x0F, clock.NowNs()}));
  // The copy's own decoder finds the same: the reset pulse, then the write (times aside: it is
  // read back here, after the fact).
  Collected copied;
  BoardDecoder decoder(clock, copied);
  for (const auto& op : copyLog.Outs()) {
    if (op.address == 0x378) decoder.OnData(op.value);
    if (op.address == 0x37a) decoder.OnControl(op.value);
  }
  for (auto* events : {&copied.events, &chip.events}) {
    for (ChipEvent& e : *events) e.timeNs = 0;
  }
  EXPECT_EQ(copied.events, chip.events);
}

TEST(PortTapTest, APortTheUserNamedStaysNamedThroughTheTap) {
  // Detection asks the link for a named port; through the tap it must still get the card's.
  struct Card final : PortIo {
    std::uint8_t Inp32(std::uint16_t) override { return 0xFF; }
    void Out32(std::uint16_t, std::uint8_t) override {}
    std::string Describe() const override { return "card"; }
    std::optional<NamedPort> Named() const override { return NamedPort{0xE800, "/dev/parport2"}; }
  } card;
  VirtualClock clock;
  PortTap tap(card, clock);
  ASSERT_TRUE(tap.Named());
  EXPECT_EQ(tap.Named()->base, 0xE800);
  EXPECT_EQ(tap.Named()->device, "/dev/parport2");
}

TEST(ChipWatchTest, FollowsWritesAndResetsAsTheChipDoes) {
  ChipWatch watch;
  using T = ChipEvent::Type;
  watch.OnChipEvent({T::Write, 4, 0x21, 10});
  watch.OnChipEvent({T::Write, 24, 0x0F, 20});
  EXPECT_EQ(watch.Registers()[4], 0x21);
  EXPECT_EQ(watch.LastWriteNs(24), 20);
  EXPECT_EQ(watch.LastWriteNs(5), ChipWatch::kNever);
  watch.OnChipEvent({T::ResetAsserted, 0, 0, 30});
  watch.OnChipEvent({T::Write, 5, 0x99, 40});  // held in reset: logged, not taken
  EXPECT_EQ(watch.Registers(), ChipRegisters{});
  EXPECT_TRUE(watch.InReset());
  watch.OnChipEvent({T::ResetReleased, 0, 0, 50});
  watch.OnChipEvent({T::Write, 31, 0xFF, 60});  // not a write register: logged only
  EXPECT_EQ(watch.Registers(), ChipRegisters{});
  ASSERT_EQ(watch.Log().Size(), 4u);
  EXPECT_EQ(watch.Log().At(2), (LoggedWrite{40, 5, 0x99}));
  EXPECT_EQ(watch.Events(), 6u);
}

}  // namespace
}  // namespace sidpanel
