// SPDX-License-Identifier: GPL-2.0-or-later
// The real MIDI output on a JACK server of the test's own: the virtual port, a named port, a name
// that matches nothing, and the server going away under a running link.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
    bus.UseBase(AsidLink::kBase);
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
  bus.UseBase(AsidLink::kBase);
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

// What one receiver got while the panel wrote register 1 as a counter: the start and the whole
// state, and from there every value of the counter, none missing and none twice (a greeting for a
// later receiver brings the start and the state again).
//
// JACK may carry a new connection's data a cycle or two before the sender's port counts it as
// connected; what the receiver hears then are plain writes, before its greeting, and a board
// ignores writes before a start. Those are skipped, but at most a few: a greeting that never comes
// or comes late still fails.
void ExpectStartStateThenEveryWrite(const std::vector<std::vector<std::uint8_t>>& messages,
                                    const std::string& who) {
  SCOPED_TRACE(who);
  constexpr std::size_t kHeardBeforeCounted = 4;
  std::size_t first = 0;
  while (first < messages.size() && first < kHeardBeforeCounted &&
         messages[first] != asid::StartMessage())
    ++first;
  ASSERT_GE(messages.size(), first + 3) << "too few messages";
  ASSERT_EQ(messages[first], asid::StartMessage())
      << "no start among the first " << kHeardBeforeCounted << " messages";
  int last = -1;
  bool afterStart = true;  // messages[first] is the start
  for (std::size_t i = first + 1; i < messages.size(); ++i) {
    if (messages[i] == asid::StartMessage()) {
      afterStart = true;
      continue;
    }
    const DecodedMessage d = DecodeAsid(messages[i]);
    ASSERT_EQ(d.error, "") << "message " << i;
    int counter = -1;
    for (const AsidWrite& w : d.writes)
      if (w.reg == 1) counter = w.value;
    if (afterStart) {
      // The state: every register written so far (in apply order), the counter where the last
      // message left it; before the counter's first write, the next one is its first value, 0.
      std::vector<int> regs;
      for (const AsidWrite& w : d.writes) regs.push_back(w.reg);
      const std::vector<int> expected =
          counter >= 0 ? std::vector<int>{1, 24, 4} : std::vector<int>{24, 4};
      EXPECT_EQ(regs, expected) << "message " << i;
      if (last >= 0) {
        EXPECT_EQ(counter, last) << "message " << i;
      }
      last = counter >= 0 ? counter : 127;
      afterStart = false;
      continue;
    }
    ASSERT_EQ(d.writes.size(), 1u) << "message " << i;
    ASSERT_NE(last, -1) << "a write came before the state, message " << i;
    ASSERT_EQ(counter, (last + 1) % 128) << "message " << i << " of " << messages.size();
    last = counter;
  }
}

// However often and whenever receivers connect (a patchbay, while the panel plays), each one's
// first messages are the start and the whole state, in the first cycle the panel's port counts
// its connection, and nothing after that is lost, for it or for the receivers that were there
// already.
TEST_F(JackMidiOutput, EveryReceiverGetsTheStartAndTheWholeStateThenEveryWrite) {
  struct Heard {
    std::vector<std::vector<std::uint8_t>> first;
    std::vector<std::vector<std::vector<std::uint8_t>>> late;
    int xruns = 0;
  };
  const auto play = [&](Heard& heard) {
    MidiOutputOpening opened = OpenMidiOutput(MidiSystem::Jack, "");
    ASSERT_TRUE(opened.output) << opened.problem;
    VirtualClock clock;
    AsidLink link(clock, std::move(opened.output));
    BoardBus bus(link, clock);
    bus.UseBase(AsidLink::kBase);
    bus.WriteChipRegister(24, 0x0F);
    bus.WriteChipRegister(4, 0x41);
    ASSERT_TRUE(link.Drain());
    JackMidiSink first("first-board");
    ASSERT_TRUE(first.Ready());
    ASSERT_TRUE(first.ConnectFrom(":sidpanel ASID"));
    // One message per write (each waits until it is handed over, so the link never merges),
    // about a thousand a second: far more than a player sends.
    std::atomic<bool> stop{false};
    std::thread panel([&] {
      for (int i = 0; !stop; ++i) {
        bus.WriteChipRegister(1, static_cast<std::uint8_t>(i % 128));
        link.Drain();
        std::this_thread::sleep_for(1ms);
      }
    });
    for (int round = 0; round < 8; ++round) {
      JackMidiSink board("late-board-" + std::to_string(round));
      if (!board.Ready() || !board.ConnectFrom(":sidpanel ASID")) break;
      heard.late.push_back(board.WaitFor(40));
    }
    first.WaitFor(200);
    stop = true;
    panel.join();
    ASSERT_TRUE(link.Drain());
    EXPECT_EQ(link.Merges(), 0);
    EXPECT_EQ(link.Dropped(), 0u);
    heard.first = first.Messages();
    heard.xruns = first.Xruns();
  };
  // A cycle some client missed (an xrun, on a loaded machine) loses what was sent in it on the
  // server's side: such a run is not judged, and played again.
  for (int attempt = 1; attempt <= 10; ++attempt) {
    Heard heard;
    play(heard);
    if (::testing::Test::HasFatalFailure()) return;
    if (heard.xruns > 0) continue;
    ASSERT_EQ(heard.late.size(), 8u);
    ExpectStartStateThenEveryWrite(heard.first, "the receiver there from the start");
    for (std::size_t i = 0; i < heard.late.size(); ++i)
      ExpectStartStateThenEveryWrite(heard.late[i], "late receiver " + std::to_string(i));
    return;
  }
  GTEST_SKIP() << "every run had cycles the server skipped (a loaded machine)";
}

// A patchbay moving the panel's connection from one board to another disconnects and connects in
// one go, often within one cycle: the count of connections never rises, and the new board must be
// greeted all the same.
TEST_F(JackMidiOutput, APatchbayMovingTheConnectionGreetsTheNewBoard) {
  MidiOutputOpening opened = OpenMidiOutput(MidiSystem::Jack, "");
  ASSERT_TRUE(opened.output) << opened.problem;
  VirtualClock clock;
  AsidLink link(clock, std::move(opened.output));
  BoardBus bus(link, clock);
  bus.UseBase(AsidLink::kBase);
  bus.WriteChipRegister(24, 0x0F);
  bus.WriteChipRegister(4, 0x41);
  ASSERT_TRUE(link.Drain());

  JackMidiSink boards[2] = {JackMidiSink("board-a"), JackMidiSink("board-b")};
  ASSERT_TRUE(boards[0].Ready() && boards[1].Ready());
  ASSERT_TRUE(boards[0].ConnectFrom(":sidpanel ASID"));
  ASSERT_EQ(boards[0].WaitFor(2).size(), 2u);
  jack_status_t status{};
  const std::unique_ptr<jack_client_t, int (*)(jack_client_t*)> client(
      jack_client_open("patchbay", JackNoStartServer, &status), &jack_client_close);
  jack_client_t* patchbay = client.get();
  ASSERT_NE(patchbay, nullptr);
  std::string ours;
  const char** ports = jack_get_ports(patchbay, "sidpanel ASID", JACK_DEFAULT_MIDI_TYPE, 0);
  if (ports != nullptr && ports[0] != nullptr) ours = ports[0];
  if (ports != nullptr) jack_free(ports);
  ASSERT_FALSE(ours.empty());

  const auto starts = [](const std::vector<std::vector<std::uint8_t>>& messages) {
    return std::count(messages.begin(), messages.end(), asid::StartMessage());
  };
  // A cycle some client missed (an xrun, on a loaded machine) may lose the greeting on the
  // server's side: such a move is not judged, and made again.
  int moves = 0;
  for (int move = 1; move <= 6; ++move) {
    ASSERT_LT(++moves, 30) << "move " << move
                           << ": no greeting in 30 tries, each with a cycle skipped";
    JackMidiSink& from = boards[(moves + 1) % 2];
    JackMidiSink& to = boards[moves % 2];
    const auto before = starts(to.Messages());
    const int xruns = to.Xruns();
    ASSERT_EQ(jack_disconnect(patchbay, ours.c_str(), from.PortName().c_str()), 0);
    ASSERT_EQ(jack_connect(patchbay, ours.c_str(), to.PortName().c_str()), 0);
    // Waits (a guard against a hang) for a new start and the message after it.
    std::vector<std::vector<std::uint8_t>> heard;
    const auto greeted = [&] {
      heard = to.Messages();
      return starts(heard) > before && heard.back() != asid::StartMessage();
    };
    int waited = 0;
    for (; waited < 3000 && !greeted(); ++waited) {
      if (to.Xruns() != xruns && waited > 100) break;
      std::this_thread::sleep_for(10ms);
    }
    if (to.Xruns() != xruns && !greeted()) {
      --move;
      continue;
    }
    ASSERT_GT(starts(heard), before) << "move " << move << ": no greeting";
    const auto last = std::find(heard.rbegin(), heard.rend(), asid::StartMessage()).base();
    ASSERT_NE(last, heard.end()) << "move " << move << ": a start and no state";
    EXPECT_EQ(DecodeAsid(*last).writes, ApplyOrder({{4, 0x41}, {24, 0x0F}})) << "move " << move;
  }
}

// A server that takes nothing for a while (stopped, or a machine too busy to run it): the link's
// messages wait in a bounded ring, what finds it full is dropped and counted, and the board still
// ends where the panel is, as the next message carries the whole state after it.
TEST_F(JackMidiOutput, MessagesAStalledServerHasNoRoomForAreCountedAndTheStateFollows) {
  MidiOutputOpening opened = OpenMidiOutput(MidiSystem::Jack, "");
  ASSERT_TRUE(opened.output) << opened.problem;
  VirtualClock clock;
  AsidLink link(clock, std::move(opened.output));
  BoardBus bus(link, clock);
  bus.UseBase(AsidLink::kBase);
  JackMidiSink board("stalled-board");
  ASSERT_TRUE(board.Ready());
  ASSERT_TRUE(board.ConnectFrom(":sidpanel ASID"));
  bus.WriteChipRegister(24, 0x0F);
  ASSERT_TRUE(link.Drain());
  ASSERT_GE(board.WaitFor(2).size(), 2u) << "the start and the volume";

  server->Pause(true);
  constexpr int kWrites = 3000;  // more than the ring holds
  for (int i = 0; i < kWrites; ++i) {
    bus.WriteChipRegister(1, static_cast<std::uint8_t>(i % 128));
    ASSERT_TRUE(link.Drain());
  }
  const std::uint64_t dropped = link.Dropped();
  EXPECT_GT(dropped, 0u);
  EXPECT_LT(dropped, static_cast<std::uint64_t>(kWrites));
  EXPECT_NE(link.StatusText().Text().find("dropped " + std::to_string(dropped)), std::string::npos)
      << link.StatusText();
  EXPECT_FALSE(link.Lost()) << "a full ring is no lost output";
  server->Pause(false);
  // What the ring held goes out first: the writes up to the one that found it full. (Some of it
  // may be lost to the cycles the server skips as it wakes; this waits a while at most.)
  const int kept = kWrites - static_cast<int>(dropped);
  const DecodedMessage lastKept{ApplyOrder({{1, (kept - 1) % 128}}), ""};
  for (int i = 0; i < 1000; ++i) {
    const auto messages = board.Messages();
    if (!messages.empty() && DecodeAsid(messages.back()).writes == lastKept.writes) break;
    std::this_thread::sleep_for(10ms);
  }
  bus.WriteChipRegister(2, 0x33);
  ASSERT_TRUE(link.Drain());
  // The write after the drop, then the state it leaves: the counter's last value with it.
  const auto isState = [](const std::vector<std::uint8_t>& m) {
    const DecodedMessage d = DecodeAsid(m);
    return d.writes == ApplyOrder({{1, (kWrites - 1) % 128}, {2, 0x33}, {24, 0x0F}});
  };
  bool state = false;
  for (int i = 0; i < 500 && !state; ++i) {
    const auto messages = board.Messages();
    state = std::any_of(messages.begin(), messages.end(), isState);
    if (!state) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(state) << "no whole state after the drop";
  EXPECT_EQ(link.Dropped(), dropped) << "nothing more is dropped once the server runs";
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
                [&](const Message&) { ++notices; });
  BoardBus bus(link, clock);
  bus.UseBase(AsidLink::kBase);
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
