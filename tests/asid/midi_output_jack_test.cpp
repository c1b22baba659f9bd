// SPDX-License-Identifier: GPL-2.0-or-later
// The real MIDI output on a JACK server of the test's own: the virtual port, a named port, a name
// that matches nothing, and the server going away under a running link.

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "asid/asid_link.h"
#include "asid/asid_message.h"
#include "asid/rtmidi_output.h"
#include "asid_decoder.h"
#include "chiplink/board_bus.h"
#include "jack_midi_sink.h"
#include "jack_server.h"

namespace sidpanel::testing {
namespace {

using namespace std::chrono_literals;

class JackMidiOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<JackServer>();
    if (!server->Running()) GTEST_SKIP() << server->Error();
    server->UseInThisProcess();
  }
  std::unique_ptr<JackServer> server;
};

TEST_F(JackMidiOutput, TheVirtualPortCarriesStartWritesAndStop) {
  JackMidiSink sink("asid-sink");
  ASSERT_TRUE(sink.Ready());
  MidiOutputOpening opened = OpenMidiOutput(MidiSystem::Jack, "");
  ASSERT_TRUE(opened.output) << opened.problem;
  EXPECT_EQ(opened.output->Name(), "sidpanel ASID");
  // Connected before the link starts, so the start message arrives too.
  ASSERT_TRUE(sink.ConnectFrom(":sidpanel ASID"));
  VirtualClock clock;
  {
    AsidLink link(clock, std::move(opened.output));
    BoardBus bus(link, clock);
    bus.BasePort = AsidLink::kBase;
    bus.WriteChipRegister(4, 0x41);
    bus.WriteChipRegister(4, 0x40);
    ASSERT_TRUE(link.Drain());
  }
  const auto messages = sink.WaitFor(3);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], asid::StartMessage());
  EXPECT_EQ(DecodeAsid(messages[1]).writes, ApplyOrder({{4, 0x41}, {4, 0x40}}));
  EXPECT_EQ(messages[2], asid::StopMessage());
}

// The usual way to connect a board: a patchbay, after the panel has started and written its
// sound. The board gets the start and the whole state at once, then what follows.
TEST_F(JackMidiOutput, AReceiverConnectedLateGetsTheStartAndTheWholeState) {
  MidiOutputOpening opened = OpenMidiOutput(MidiSystem::Jack, "");
  ASSERT_TRUE(opened.output) << opened.problem;
  VirtualClock clock;
  AsidLink link(clock, std::move(opened.output));
  BoardBus bus(link, clock);
  bus.BasePort = AsidLink::kBase;
  bus.WriteChipRegister(24, 0x0F);
  bus.WriteChipRegister(1, 0x22);
  bus.WriteChipRegister(4, 0x41);
  ASSERT_TRUE(link.Drain());

  JackMidiSink late("late-board");
  ASSERT_TRUE(late.Ready());
  ASSERT_TRUE(late.ConnectFrom(":sidpanel ASID"));
  const auto messages = late.WaitFor(2);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], asid::StartMessage());
  EXPECT_EQ(DecodeAsid(messages[1]).writes, ApplyOrder({{1, 0x22}, {4, 0x41}, {24, 0x0F}}));
  // Then the panel's writes as they come.
  bus.WriteChipRegister(4, 0x40);
  ASSERT_TRUE(link.Drain());
  const auto after = late.WaitFor(3);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(DecodeAsid(after[2]).writes, ApplyOrder({{4, 0x40}}));
}

TEST_F(JackMidiOutput, ANamedPortIsFoundByPartOfItsNameAndAMissingOneListsThePorts) {
  JackMidiSink sink("Board MIDI");
  ASSERT_TRUE(sink.Ready());
  MidiOutputOpening opened = OpenMidiOutput(MidiSystem::Jack, "Board");
  ASSERT_TRUE(opened.output) << opened.problem;
  EXPECT_EQ(opened.output->Name(), "Board MIDI:in");
  EXPECT_TRUE(opened.output->Send(asid::StartMessage()));
  EXPECT_EQ(sink.WaitFor(1), std::vector<std::vector<std::uint8_t>>{asid::StartMessage()});

  // sidpanel's own MIDI input is no board: never matched, never offered.
  JackMidiSink ownInput("sidpanel-01");
  ASSERT_TRUE(ownInput.Ready());
  for (const char* name : {"Cartridge", "sidpanel"}) {
    const MidiOutputOpening missing = OpenMidiOutput(MidiSystem::Jack, name);
    EXPECT_FALSE(missing.output);
    EXPECT_EQ(missing.problem, std::string("no JACK MIDI port has '") + name +
                                   "' in its name; the ports are: 'Board MIDI:in'");
  }
}

TEST_F(JackMidiOutput, TheServerGoingAwayLosesTheLinkAndNothingElse) {
  JackMidiSink sink("Board MIDI");
  MidiOutputOpening opened = OpenMidiOutput(MidiSystem::Jack, "Board");
  ASSERT_TRUE(opened.output) << opened.problem;
  VirtualClock clock;
  std::atomic<int> notices{0};
  AsidLink link(clock, std::move(opened.output), {}, AsidLink::Options{1ms, 20ms},
                [&](const std::string&) { ++notices; });
  BoardBus bus(link, clock);
  bus.BasePort = AsidLink::kBase;
  bus.WriteChipRegister(24, 0x0F);
  ASSERT_TRUE(link.Drain());

  server.reset();
  for (int i = 0; i < 500 && !link.Lost(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(link.Lost());
  EXPECT_EQ(link.Problem(), "the JACK server has stopped");
  // The panel keeps writing at its pace; the link takes it and drops it.
  for (int i = 0; i < 2000; ++i) bus.WriteChipRegister(static_cast<std::uint8_t>(i % 25), 0x55);
  EXPECT_EQ(notices.load(), 1);
}

}  // namespace
}  // namespace sidpanel::testing
