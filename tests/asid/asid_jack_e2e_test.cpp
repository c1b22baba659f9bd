// SPDX-License-Identifier: GPL-2.0-or-later
// The whole program on a board over MIDI: a short headless script with the ASID link to a JACK MIDI
// client of the test's own, whose decoded writes must be the bus trace's chip writes, message by
// message, between a start and a stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "asid/asid_message.h"
#include "asid_decoder.h"
#include "e2e_support.h"
#include "jack_midi_sink.h"
#include "jack_server.h"

namespace sidpanel::testing {
namespace {

using Batch = std::vector<std::pair<int, int>>;

// What the board must receive, write by write, from the bus trace: the chip writes to registers
// 0-24 in their order, and a reset as 0 written to all 25.
Batch ExpectedWrites(const std::vector<std::string>& trace) {
  Batch writes;
  for (const std::string& line : e2e::DecodeBoard(trace)) {
    int reg = 0, value = 0;
    if (line == "reset on") {
      for (int r = 0; r < 25; ++r) writes.push_back({r, 0});
    } else if (std::sscanf(line.c_str(), "reg %d = %d", &reg, &value) == 2 && reg < 25) {
      writes.push_back({reg, value});
    }
  }
  return writes;
}

// To a named port (connected before the first message), and from the virtual port, which the
// test connects as soon as it appears: that is well before start-up's first register write (the
// board's initialisation waits 700 ms), though perhaps after the link's start message; the
// connection's first live cycle brings the start all the same.
class AsidOverJack : public ::testing::TestWithParam<bool> {};

TEST_P(AsidOverJack, TheBoardReceivesTheBusTracesWritesBetweenStartAndStop) {
  const bool virtualPort = GetParam();
  JackServer server;
  if (!server.Running()) GTEST_SKIP() << server.Error();
  // The program finds the test's server through its environment, which it inherits.
  ASSERT_EQ(putenv(strdup(server.EnvAssignment().c_str())), 0);
  JackMidiSink board("asid-board");
  ASSERT_TRUE(board.Ready());

  e2e::Sandbox box;
  // A preset switch (a full flush), the LFO gating voice 1 at rate 0, a step forward (its sound
  // and triggers), and "Ende".
  const std::string script =
      "set sVolume 12\n"
      "click PS2\n"
      "set cLFO1_Gate1 1\n"
      "set LFO1Rate 0\n"
      "set LFO1PW 0\n"
      "set cLFO1on 1\n"
      "wait 200\n"
      "set cLFO1on 0\n"
      "click kStepVor\n"
      "asid status\n"
      "ende\n";
  bool connected = !virtualPort;
  std::thread connector([&] {
    if (virtualPort) connected = board.ConnectFrom(":sidpanel ASID");
  });
  const e2e::Outcome run = box.Headless(script, virtualPort ? "asid" : "asid:asid-board",
                                        {"--realtime", "--midi-api", "jack"});
  connector.join();
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(connected) << "no port 'sidpanel ASID' appeared";
  const std::string link = virtualPort ? "sidpanel ASID" : "asid-board:in";
  EXPECT_NE(run.err.find("chip link: ASID over MIDI to " + link), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "ASID: " + link + ", 1 connection, dropped 0, merged 0\n");

  const Batch expected = ExpectedWrites(run.trace);
  ASSERT_GT(expected.size(), 100u);
  const auto messages = board.Messages();
  ASSERT_GE(messages.size(), 3u);
  // A cycle the server skipped on a loaded machine (an xrun) takes what was sent in it with it:
  // the server's loss, beyond the program. Such a run is told, not judged message by message.
  if (board.Xruns() > 0) {
    std::cout << "note: the server skipped " << board.Xruns()
              << " cycles; the messages are not compared\n";
    return;
  }
  const bool started = messages.front() == asid::StartMessage();
  EXPECT_TRUE(started) << "the start message comes first, however late the connection was made";
  EXPECT_EQ(messages.back(), asid::StopMessage());

  std::size_t next = 0;
  int secondWrites = 0;
  for (std::size_t i = started ? 1 : 0; i + 1 < messages.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    // The connection made after the start brings the start again (and the state, which is still
    // empty then: the board's initialisation has not begun).
    if (messages[i] == asid::StartMessage()) continue;
    const DecodedMessage d = DecodeAsid(messages[i]);
    ASSERT_EQ(d.error, "");
    ASSERT_LE(next + d.writes.size(), expected.size()) << "more writes than the trace has";
    const Batch batch(expected.begin() + static_cast<std::ptrdiff_t>(next),
                      expected.begin() + static_cast<std::ptrdiff_t>(next + d.writes.size()));
    ASSERT_EQ(d.writes, ApplyOrder(batch));
    next += d.writes.size();
    for (const AsidWrite& w : d.writes) secondWrites += w.secondSlot ? 1 : 0;
  }
  EXPECT_EQ(next, expected.size()) << "every write of the trace reached the board";
  // The step's triggers reopen gates its own sound has just closed, within one burst.
  EXPECT_GT(secondWrites, 0);
}

// A glide over ASID: every 5 ms step of three voices' frequencies would be more than a classic MIDI
// cable carries (3125 bytes/s), so the steps go out no closer than the cable allows.
TEST(AsidGlide, TheStepsStayWithinWhatAMidiCableCarries) {
  JackServer server;
  if (!server.Running()) GTEST_SKIP() << server.Error();
  ASSERT_EQ(putenv(strdup(server.EnvAssignment().c_str())), 0);
  JackMidiSink board("asid-board");
  ASSERT_TRUE(board.Ready());
  e2e::Sandbox box;
  std::ofstream(box.root() / "midi.conf") << "";
  constexpr int kGlideMs = 500;
  const std::string script = "midi-mode unison\nglide " + std::to_string(kGlideMs) +
                             "\nmidi 90 30 64\nwait 50\nmidi 90 54 64\nwait " +
                             std::to_string(kGlideMs + 100) + "\nende\n";
  const e2e::Outcome run = box.Headless(
      script, "asid:asid-board",
      {"--realtime", "--midi-api", "jack", "--midi-map", (box.root() / "midi.conf").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The glide's messages: the three voices' frequencies and nothing else.
  std::size_t steps = 0, bytes = 0;
  for (const auto& m : board.Messages()) {
    const DecodedMessage d = DecodeAsid(m);
    if (!d.error.empty() || d.writes.empty()) continue;
    const bool frequencies = std::all_of(d.writes.begin(), d.writes.end(), [](const AsidWrite& w) {
      return w.reg % 7 == 0 || w.reg % 7 == 1;
    });
    if (!frequencies) continue;
    ++steps;
    bytes += m.size();
  }
  // How many steps a loaded machine's timer manages varies; a glide has steps between its ends
  // where a jump has one.
  EXPECT_GE(steps, 3u) << "the pitch glides";
  EXPECT_LE(bytes * 1000 / kGlideMs, 3125u) << steps << " steps, " << bytes << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Ports, AsidOverJack, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "VirtualPort" : "NamedPort"; });

}  // namespace
}  // namespace sidpanel::testing
