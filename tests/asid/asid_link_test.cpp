// SPDX-License-Identifier: GPL-2.0-or-later
// The ASID link between the board bus and a MIDI output: which messages the flushes make, the
// start and stop around them, the chip reset, detection, and an output that goes away.

#include "asid/asid_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "app/port_buttons.h"
#include "asid/asid_message.h"
#include "asid_decoder.h"
#include "chiplink/board_bus.h"
#include "chiplink/port_detection.h"
#include "panel/panel.h"
#include "panel/register_image.h"

namespace sidpanel::testing {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Records what is sent; can be told to vanish, either between sends or at the next send.
class FakeOutput final : public MidiOutput {
 public:
  struct Shared {
    std::mutex mutex;
    std::vector<Bytes> sent;
    std::atomic<bool> gone{false};
    std::atomic<bool> failNextSend{false};
    // While set, a send waits (a slow cable); the count says how many sends have begun.
    std::atomic<bool> hold{false};
    std::atomic<int> begun{0};
    // The receivers connected to the port (-1: cannot be told), and whether it is a MIDI cable.
    std::atomic<int> connections{-1};
    bool cable = false;
    // An output that greets new receivers itself: the state after each message, as it was given.
    bool greets = false;
    std::vector<Bytes> states;
    std::mutex changedMutex;
    std::function<void()> changed;
    void Connect(int count) {
      connections = count;
      std::lock_guard lock(changedMutex);
      if (changed) changed();
    }
    std::vector<Bytes> Sent() {
      std::lock_guard lock(mutex);
      return sent;
    }
    Shared(int connected = -1, bool isCable = false) : connections(connected), cable(isCable) {}
  };
  explicit FakeOutput(Shared& shared) : shared_(shared) {}
  bool Send(const Bytes& message) override {
    ++shared_.begun;
    while (shared_.hold) std::this_thread::sleep_for(1ms);
    if (shared_.failNextSend) return false;
    std::lock_guard lock(shared_.mutex);
    shared_.sent.push_back(message);
    return true;
  }
  bool SendWithState(const Bytes& message, const Bytes& stateAfter) override {
    {
      std::lock_guard lock(shared_.mutex);
      shared_.states.push_back(stateAfter);
    }
    return Send(message);
  }
  bool GreetsNewConnections() const override { return shared_.greets; }
  bool Alive() override { return !shared_.gone && !shared_.failNextSend; }
  Message Problem() const override { return "unplugged"; }
  std::string Name() const override { return "Board MIDI 1"; }
  int Connections() override { return shared_.connections; }
  void WhenConnectionsChange(std::function<void()> changed) override {
    std::lock_guard lock(shared_.changedMutex);
    shared_.changed = std::move(changed);
  }
  bool Cable() const override { return shared_.cable; }

 private:
  Shared& shared_;
};

// Waits until `done` holds; the deadline only guards against a hang, never judges speed.
bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

struct Rig {
  explicit Rig(AsidLink::Options options = {10s, 5ms}, AsidLink::LostNotice lost = nullptr,
               int connections = -1, bool cable = false)
      : out(connections, cable),
        owned(std::make_unique<AsidLink>(clock, std::make_unique<FakeOutput>(out), std::string(),
                                         options, std::move(lost))),
        link(*owned),
        bus(link, clock),
        image(bus) {
    bus.UseBase(AsidLink::kBase);
  }
  // The register writes of each message sent so far, start and stop left out.
  std::vector<std::vector<AsidWrite>> Messages() {
    std::vector<std::vector<AsidWrite>> all;
    for (const Bytes& m : out.Sent()) {
      if (m == asid::StartMessage() || m == asid::StopMessage()) continue;
      const DecodedMessage d = DecodeAsid(m);
      EXPECT_EQ(d.error, "");
      all.push_back(d.writes);
    }
    return all;
  }
  // Ends the link as the program's end does.
  void End() { owned.reset(); }

  FakeOutput::Shared out;
  VirtualClock clock;
  std::unique_ptr<AsidLink> owned;
  AsidLink& link;
  BoardBus bus;
  ChipImage image;
};

TEST(AsidLink, AFlushIsOneMessageBetweenStartAndStop) {
  Rig rig;
  for (int r = 0; r < 32; ++r) rig.image.SetRegister(r, static_cast<std::uint8_t>(0x80 + r));
  rig.image.FlushImage(ChipImage::Flush::All);
  ASSERT_TRUE(rig.link.Drain());
  // Registers 25-31 are not the chip's to write: the message carries 0-24.
  std::vector<std::pair<int, int>> expected;
  for (int r = 0; r < 25; ++r) expected.push_back({r, 0x80 + r});
  EXPECT_EQ(rig.Messages(), (std::vector<std::vector<AsidWrite>>{ApplyOrder(expected)}));
  rig.End();
  const std::vector<Bytes> sent = rig.out.Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent.front(), asid::StartMessage());
  EXPECT_EQ(sent.back(), asid::StopMessage());
}

TEST(AsidLink, FlushesOfOneEventShareAMessageUntilARegisterWouldRepeat) {
  Rig rig;
  rig.image.SetRegister(4, 0x40);
  rig.image.SetRegister(0, 0x11);
  rig.image.FlushImage(ChipImage::Flush::ChangedOnly);  // 0 and 4
  rig.image.SetRegister(4, 0x41);
  rig.image.FlushImage(
      ChipImage::Flush::ChangedOnly);  // the gate opens again: the second slot of 4
  rig.image.SetRegister(4, 0x40);
  rig.image.SetRegister(1, 0x22);
  rig.image.FlushImage(
      ChipImage::Flush::ChangedOnly);  // 1 still fits; a third write to 4 starts the next message
  rig.image.SetRegister(1, 0x23);
  rig.image.FlushImage(ChipImage::Flush::ChangedOnly);  // 1 fits the new message
  rig.image.SetRegister(1, 0x24);
  rig.image.FlushImage(ChipImage::Flush::ChangedOnly);  // 1 once more: another message
  ASSERT_TRUE(rig.link.Drain());
  EXPECT_EQ(rig.Messages(), (std::vector<std::vector<AsidWrite>>{
                                ApplyOrder({{0, 0x11}, {4, 0x40}, {4, 0x41}, {1, 0x22}}),
                                ApplyOrder({{4, 0x40}, {1, 0x23}}), ApplyOrder({{1, 0x24}})}));
}

TEST(AsidLink, AQuietGapEndsTheMessage) {
  Rig rig({5ms, 1s});
  rig.bus.WriteChipRegister(0, 1);
  // While the link runs, only the quiet gap ends that message.
  ASSERT_TRUE(Eventually([&] { return rig.Messages().size() == 1; }));
  rig.bus.WriteChipRegister(1, 2);  // would fit the first message, but that one has gone
  ASSERT_TRUE(rig.link.Drain());
  EXPECT_EQ(rig.Messages(),
            (std::vector<std::vector<AsidWrite>>{ApplyOrder({{0, 1}}), ApplyOrder({{1, 2}})}));
}

TEST(AsidLink, AChipResetZeroesAllRegistersOnTheBoard) {
  Rig rig;
  rig.bus.WriteChipRegister(24, 0x0F);
  rig.bus.InitBoard();
  ASSERT_TRUE(rig.link.Drain());
  std::vector<std::pair<int, int>> zeros;
  for (int r = 0; r < 25; ++r) zeros.push_back({r, 0});
  EXPECT_EQ(rig.Messages(),
            (std::vector<std::vector<AsidWrite>>{ApplyOrder({{24, 0x0F}}), ApplyOrder(zeros)}));
}

TEST(AsidLink, DetectionFindsItAt0x378WithThePortName) {
  Rig rig;
  Panel panel;
  const DetectedPorts found = DetectPorts(rig.link);
  ShowDetectedPorts(panel, found);
  EXPECT_EQ(ChosenBase(found), 0x378);
  EXPECT_EQ(panel.Caption(panel.Get("cLPT1")), "LPT1:  ASID: Board MIDI 1");
  EXPECT_EQ(panel.Value(panel.Get("cLPT1")), 1);
  EXPECT_FALSE(panel.Enabled(panel.Get("cLPT2")));
  EXPECT_FALSE(panel.Enabled(panel.Get("cLPT3")));
  EXPECT_EQ(rig.link.Describe(), "ASID over MIDI to Board MIDI 1");

  // A link that never connected answers nowhere and says why.
  VirtualClock clock;
  AsidLink unconnected(clock, nullptr, "no MIDI port has 'Board' in its name");
  Panel other;
  const DetectedPorts none = DetectPorts(unconnected);
  ShowDetectedPorts(other, none);
  EXPECT_EQ(ChosenBase(none), 0);
  EXPECT_EQ(other.Caption(other.Get("cLPT1")), "LPT1:");
  EXPECT_EQ(unconnected.Describe(),
            "ASID over MIDI, not connected: no MIDI port has 'Board' in its name");
}

TEST(AsidLink, AnOutputThatFallsBehindGetsTheLatestValuesMergedNotAnEverLongerQueue) {
  Rig rig({10s, 1s, 4 * 15});  // room for four messages of two or three writes
  ASSERT_TRUE(rig.link.Drain());
  rig.out.hold = true;
  rig.bus.WriteChipRegister(24, 0x01);
  EXPECT_FALSE(rig.link.Drain(0ms)) << "that message is now stuck in the send";
  ASSERT_TRUE(Eventually([&] { return rig.out.begun >= 2; }));
  ASSERT_EQ(rig.out.begun.load(), 2);
  // Twenty pulses of the LFO on voice 1, each with a change of the filter, while the cable is full.
  for (int i = 0; i < 20; ++i) {
    rig.bus.WriteChipRegister(4, 0x41);
    rig.bus.WriteChipRegister(22, static_cast<std::uint8_t>(0x80 + i));
    rig.bus.WriteChipRegister(4, 0x40);
    rig.bus.WriteChipRegister(22, static_cast<std::uint8_t>(0x90 + i));  // the next message
  }
  rig.out.hold = false;
  ASSERT_TRUE(rig.link.Drain());
  const auto messages = rig.Messages();
  ASSERT_LE(messages.size(), 1u + 5u) << "the stuck one, and no more than the backlog holds";
  EXPECT_EQ(messages.front(), ApplyOrder({{24, 0x01}}));
  // However they were merged, the chip ends where the panel is, and the last gate pulse is whole.
  std::map<int, int> chip;
  for (const auto& m : messages) {
    for (const AsidWrite& w : m) chip[w.reg] = w.value;
  }
  EXPECT_EQ(chip[22], 0x90 + 19);
  EXPECT_EQ(chip[4], 0x40);
  // The gate's writes as the board applies them end with the last pulse, opened and closed.
  std::vector<int> gate;
  for (const auto& m : messages) {
    for (const AsidWrite& w : m) {
      if (w.reg == 4) gate.push_back(w.value);
    }
  }
  ASSERT_GE(gate.size(), 2u);
  EXPECT_EQ(gate[gate.size() - 2], 0x41);
  EXPECT_EQ(gate.back(), 0x40);
  EXPECT_LT(gate.size(), 40u) << "pulses were merged";
}

// A board connected to the port after the start (a patchbay, a receiver started later), or the
// menu's "Zustand senden": the start, then every register as it was last written, in one message.
TEST(AsidLink, ABoardConnectedLaterGetsTheStartAndTheWholeRegisterState) {
  for (const bool byConnection : {true, false}) {
    SCOPED_TRACE(byConnection ? "a connection" : "Zustand senden");
    Rig rig({10s, 1h}, nullptr, 0);  // the watch's own round never comes: only the news counts
    rig.bus.WriteChipRegister(0, 0x11);
    rig.bus.WriteChipRegister(24, 0x1F);
    rig.bus.WriteChipRegister(4, 0x41);
    rig.bus.WriteChipRegister(0, 0x12);  // a second message; its value is the one to send
    rig.bus.WriteChipRegister(4, 0x40);
    ASSERT_TRUE(rig.link.Drain());
    const std::size_t before = rig.out.Sent().size();
    if (byConnection) {
      rig.out.Connect(1);
    } else {
      rig.link.SendState();
    }
    std::vector<Bytes> sent;
    for (int i = 0; i < 2000 && (sent = rig.out.Sent()).size() < before + 2; ++i)
      std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(rig.link.Drain());
    sent = rig.out.Sent();
    ASSERT_EQ(sent.size(), before + 2);
    EXPECT_EQ(sent[before], asid::StartMessage());
    EXPECT_EQ(DecodeAsid(sent[before + 1]).writes, ApplyOrder({{0, 0x12}, {4, 0x40}, {24, 0x1F}}));
  }
}

// An output that greets new receivers itself gets, with each message, the whole state a board has
// once it applied it; the link then sends nothing of its own when a receiver connects.
TEST(AsidLink, AGreetingOutputGetsTheStateAfterEachMessageAndNoExtraStart) {
  FakeOutput::Shared out(0);
  out.greets = true;
  VirtualClock clock;
  AsidLink link(clock, std::make_unique<FakeOutput>(out), std::string(), {10s, 1h}, nullptr);
  BoardBus bus(link, clock);
  bus.UseBase(AsidLink::kBase);
  bus.WriteChipRegister(24, 0x1F);
  ASSERT_TRUE(link.Drain());
  bus.WriteChipRegister(1, 0x22);
  ASSERT_TRUE(link.Drain());
  bus.InitBoard();  // the reset: every register 0
  ASSERT_TRUE(link.Drain());
  out.Connect(1);
  bus.WriteChipRegister(4, 0x41);
  ASSERT_TRUE(link.Drain());
  std::vector<std::pair<int, int>> zeros;
  for (int r = 0; r < 25; ++r) zeros.push_back({r, 0});
  std::vector<std::pair<int, int>> gate = zeros;
  gate[4].second = 0x41;
  const std::vector<std::vector<AsidWrite>> expected = {{},
                                                        ApplyOrder({{24, 0x1F}}),
                                                        ApplyOrder({{1, 0x22}, {24, 0x1F}}),
                                                        ApplyOrder(zeros),
                                                        ApplyOrder(gate)};
  std::vector<std::vector<AsidWrite>> states;
  std::vector<Bytes> sent;
  {
    std::lock_guard lock(out.mutex);
    for (const Bytes& s : out.states)
      states.push_back(s.empty() ? std::vector<AsidWrite>{} : DecodeAsid(s).writes);
    sent = out.sent;
  }
  EXPECT_EQ(states, expected);
  ASSERT_EQ(sent.size(), 5u) << "the start, four register messages, nothing for the connection";
  EXPECT_EQ(sent[0], asid::StartMessage());
}

TEST(AsidLink, ACableThatCannotCarryTheWritesGetsThemMergedAndTheUserIsToldOnce) {
  std::mutex mutex;
  std::vector<std::string> notices;
  Rig rig(
      {100us, 1h},
      [&](const Message& m) {
        std::lock_guard lock(mutex);
        notices.push_back(m.Text());
      },
      -1, true);
  // Three hundred writes to one register, each its own message: 13 bytes each, far more than
  // 100 ms of a cable carry.
  for (int i = 0; i < 300; ++i) rig.bus.WriteChipRegister(2, static_cast<std::uint8_t>(i));
  ASSERT_TRUE(rig.link.Drain(5s));
  const auto messages = rig.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_LT(messages.size(), 100u);
  EXPECT_EQ(messages.back().back(), (AsidWrite{2, 299 & 0xFF, false}));
  EXPECT_GT(rig.link.Merges(), 0);
  // The notice comes from the sender once it has nothing to send, which may be after the drain.
  const auto told = [&] {
    std::lock_guard lock(mutex);
    return !notices.empty();
  };
  for (int i = 0; i < 5000 && !told(); ++i) std::this_thread::sleep_for(1ms);
  rig.End();
  std::lock_guard lock(mutex);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("3125 bytes/s"), std::string::npos) << notices[0];
}

struct LostCase {
  const char* name;
  bool failSend;  // the send fails (else the output is found gone between sends)
};

TEST(AsidLink, AVanishedOutputIsReportedOnceAndTheLinkDropsWhatFollows) {
  for (const LostCase c : {LostCase{"between sends", false}, LostCase{"at a send", true}}) {
    SCOPED_TRACE(c.name);
    std::mutex mutex;
    std::vector<std::string> notices;
    Rig rig({100us, 5ms}, [&](const Message& m) {
      std::lock_guard lock(mutex);
      notices.push_back(m.Text());
    });
    rig.bus.WriteChipRegister(0, 1);
    ASSERT_TRUE(rig.link.Drain());
    (c.failSend ? rig.out.failNextSend : rig.out.gone) = true;
    if (c.failSend) rig.bus.WriteChipRegister(0, 2);
    ASSERT_TRUE(Eventually([&] { return rig.link.Lost(); }));
    EXPECT_EQ(rig.link.Problem(), "unplugged");
    EXPECT_EQ(rig.link.Describe(), "ASID over MIDI to Board MIDI 1, lost: unplugged");
    // The panel goes on writing; nothing reaches the output any more, not even a stop.
    rig.out.gone = false;
    rig.out.failNextSend = false;
    rig.bus.WriteChipRegister(1, 3);
    EXPECT_FALSE(rig.link.Drain(50ms));
    EXPECT_EQ(rig.Messages(), (std::vector<std::vector<AsidWrite>>{ApplyOrder({{0, 1}})}));
    std::lock_guard lock(mutex);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("Board MIDI 1 is gone (unplugged)"), std::string::npos) << notices[0];
  }
}

}  // namespace
}  // namespace sidpanel::testing
