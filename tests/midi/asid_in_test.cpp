// SPDX-License-Identifier: GPL-2.0-or-later
// ASID arriving at the MIDI input: the messages read, and a stream played on the chip while the
// panel's own sound waits, with the performance controls on it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/system.h"
#include "asid/asid_message.h"
#include "fakes.h"
#include "midi/midi_input.h"
#include "view/port_tap.h"

namespace sidpanel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Writes = std::vector<std::pair<int, int>>;
using asid::Incoming;
using asid::Malformed;

// Widens each write to a pair of ints, so decoded messages compare directly with the Writes lists
// the tests spell out.
Writes WritesOf(const asid::IncomingMessage& m) {
  Writes w;
  for (const auto& [reg, value] : m.writes) w.push_back({reg, value});
  return w;
}

TEST(AsidIncoming, ReadsEachKindAndRefusesEachMalformedOne) {
  struct Case {
    const char* what;
    Bytes bytes;
    // What the stream parser reports beside the bytes: cut when another status byte ended the
    // SysEx, tooLong when it outgrew the bound.
    bool cut, tooLong;
    Incoming kind;
    Malformed why;
    Writes writes;
  };
  // After F0 2D 4E come four mask bytes of seven slots each, four bytes with the values' top bits,
  // then one 7-bit value per mask bit set. In the "register data" row the fourth mask byte, 0x12,
  // sets bits 1 and 4, which are slots 21 + 1 = 22 and 21 + 4 = 25, the two of register 4.
  // Register 0's value 0x7F gains its top bit and becomes 0xFF.
  const Case cases[] = {
      {"start", {0xF0, 0x2D, 0x4C, 0xF7}, false, false, Incoming::kStart, Malformed::kNone, {}},
      {"stop", {0xF0, 0x2D, 0x4D, 0xF7}, false, false, Incoming::kStop, Malformed::kNone, {}},
      // Register 0 with its top bit, the first and the second slot of register 4.
      {"register data",
       {0xF0, 0x2D, 0x4E, 0x01, 0x00, 0x00, 0x12, 0x01, 0x00, 0x00, 0x00, 0x7F, 0x40, 0x41, 0xF7},
       false,
       false,
       Incoming::kRegisters,
       Malformed::kNone,
       {{0, 0xFF}, {4, 0x40}, {4, 0x41}}},
      // Byte 1 bit 3 is register 12, byte 2 bit 6 register 23, byte 3 bit 0 register 24: the
      // slots skip the control registers, which come last.
      {"registers in slot order",
       {0xF0, 0x2D, 0x4E, 0x00, 0x08, 0x40, 0x01, 0x00, 0x00, 0x40, 0x00, 0x01, 0x02, 0x0F, 0xF7},
       false,
       false,
       Incoming::kRegisters,
       Malformed::kNone,
       {{12, 1}, {23, 0x82}, {24, 0x0F}}},
      {"no register at all",
       {0xF0, 0x2D, 0x4E, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7},
       false,
       false,
       Incoming::kRegisters,
       Malformed::kNone,
       {}},
      {"someone else's",
       {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7},
       false,
       false,
       Incoming::kNotAsid,
       Malformed::kNone,
       {}},
      {"a mask that claims more values than follow",
       {0xF0, 0x2D, 0x4E, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0xF7},
       false,
       false,
       Incoming::kMalformed,
       Malformed::kMissingValues,
       {}},
      {"a header cut short",
       {0xF0, 0x2D, 0x4E, 0x01, 0xF7},
       false,
       false,
       Incoming::kMalformed,
       Malformed::kMissingValues,
       {}},
      {"more values than the masks claim",
       {0xF0, 0x2D, 0x4E, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x11, 0xF7},
       false,
       false,
       Incoming::kMalformed,
       Malformed::kExtraValues,
       {}},
      {"a value ended by a byte with its top bit set",
       {0xF0, 0x2D, 0x4E, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
       true,
       false,
       Incoming::kMalformed,
       Malformed::kTopBit,
       {}},
      {"a top bit inside the bytes given",
       {0xF0, 0x2D, 0x4E, 0x81, 0xF7},
       false,
       false,
       Incoming::kMalformed,
       Malformed::kTopBit,
       {}},
      {"an unknown command",
       {0xF0, 0x2D, 0x4F, 0x41, 0xF7},
       false,
       false,
       Incoming::kMalformed,
       Malformed::kUnknownCommand,
       {}},
      {"a start with something after it",
       {0xF0, 0x2D, 0x4C, 0x00, 0xF7},
       false,
       false,
       Incoming::kMalformed,
       Malformed::kExtraValues,
       {}},
      {"beyond the bound",
       {0xF0, 0x2D, 0x4E, 0x00},
       false,
       true,
       Incoming::kMalformed,
       Malformed::kTooLong,
       {}},
  };
  for (const Case& c : cases) {
    const asid::IncomingMessage m = asid::DecodeIncoming(c.bytes, c.cut, c.tooLong);
    EXPECT_EQ(m.kind, c.kind) << c.what;
    EXPECT_EQ(m.why, c.why) << c.what;
    // Malformed rows list no writes, so a message that fails part of the way through must not hand
    // over the values read up to then.
    EXPECT_EQ(WritesOf(m), c.writes) << c.what;
  }
}

TEST(AsidIncoming, ReadsWhatTheLinkSends) {
  asid::RegisterMessage out;
  // Register 4 appears twice to use both of its slots, and 0x8F needs its top bit carried apart
  // from the 7-bit value.
  const Writes batch = {{0, 0x12}, {4, 0x40}, {24, 0x8F}, {4, 0x41}, {21, 0x07}};
  for (const auto& [reg, value] : batch) {
    ASSERT_TRUE(out.Add(static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value)));
  }
  const asid::IncomingMessage in = asid::DecodeIncoming(out.Encode());
  EXPECT_EQ(in.kind, Incoming::kRegisters);
  // In the order a board applies them: the control register's two writes last.
  EXPECT_EQ(WritesOf(in), (Writes{{0, 0x12}, {21, 0x07}, {24, 0x8F}, {4, 0x40}, {4, 0x41}}));
}

TEST(SysExReading, APortKeepsEachSysExInPlaceAndBoundsALongOne) {
  MidiStreamParser parser;
  std::vector<MidiMessage> messages;
  std::vector<SysExMessage> sysex;
  // A note, a start split in two feeds, a note, a SysEx cut by a note-off's status.
  parser.Feed(Bytes{0x90, 60, 100, 0xF0, 0x2D}, messages, &sysex);
  // The rest of the start arrives here with a clock byte (0xF8) in its middle. Real-time bytes may
  // fall inside a SysEx without ending it, whereas the note-off status 0x80 does end the second
  // one.
  parser.Feed(Bytes{0x4C, 0xF8, 0xF7, 0x90, 61, 100, 0xF0, 0x2D, 0x4E, 0x80, 60, 0}, messages,
              &sysex);
  ASSERT_EQ(sysex.size(), 2u);
  EXPECT_EQ(sysex[0].bytes, (Bytes{0xF0, 0x2D, 0x4C, 0xF7})) << "the clock inside left alone";
  EXPECT_FALSE(sysex[0].cut);
  // The position counts the channel and real-time messages read before the SysEx ended, over both
  // feeds: note 60 and the clock make 2.
  EXPECT_EQ(sysex[0].position, 2u) << "after the note and the clock";
  EXPECT_EQ(sysex[1].bytes, (Bytes{0xF0, 0x2D, 0x4E}));
  EXPECT_TRUE(sysex[1].cut);
  // Note 60, the clock, note 61 and the note-off.
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[3], (MidiMessage{0x80, 60, 0})) << "the status that cut it is read on";

  Bytes dump = {0xF0, 0x7E};
  // The fill value stays below 0x80, so no byte inside the dump can end it early and only its
  // length is put to the test.
  dump.resize(kMaxSysExBytes * 40, 0x55);
  dump.push_back(0xF7);
  sysex.clear();
  parser.Feed(dump, messages, &sysex);
  ASSERT_EQ(sysex.size(), 1u);
  EXPECT_TRUE(sysex[0].tooLong);
  // One entry still comes out for the whole dump, marked as too long, but the bytes kept stay
  // within the bound however much was sent.
  EXPECT_LE(sysex[0].bytes.size(), kMaxSysExBytes);

  const MidiLine line = ParseMidiHexLine("90 3c 64 f0 2d 4c f7 80 3c 00");
  ASSERT_TRUE(line.error.empty()) << line.error;
  ASSERT_EQ(line.sysex.size(), 1u);
  EXPECT_EQ(line.sysex[0].bytes, (Bytes{0xF0, 0x2D, 0x4C, 0xF7}));
  EXPECT_EQ(line.sysex[0].position, 1u);
}

const Bytes kStart = {0xF0, 0x2D, 0x4C, 0xF7};
const Bytes kStop = {0xF0, 0x2D, 0x4D, 0xF7};

// A register message for the given writes, built by hand from the slot order.
Bytes Data(const Writes& writes) {
  // The link's own encoder places the writes in their slots, so a test may list them in any order.
  // The chip gets them in slot order, with control registers 4, 11 and 18 last.
  asid::RegisterMessage m;
  for (const auto& [reg, value] : writes) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns Bytes.
    EXPECT_TRUE(m.Add(static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value)));
  }
  return m.Encode();
}

// A whole System on the fakes, with a MidiInput feeding it. Members are built in the order
// declared, so dir and rig must stay ahead of system, and system ahead of panel and midi, which
// refer to it. Tests send raw MIDI bytes and read from the port log what reached the chip.
class AsidStream : public ::testing::Test {
 protected:
  AsidStream()
      : dir(testing::FreshTestDir("sidpanel-asid-in")),
        system(rig.port, rig.clock, rig.pump, rig.errors, dir),
        panel(system.panel()),
        midi(panel, system.image(), system.sequencer(), system.lfo(), rig.errors) {
    panel.RaiseLoad();
    // The panel's own sound: a cutoff, a resonance and a volume to tell apart from the stream's.
    Set("Filter_Cutoff", 1000);
    Set("Filter_Resonanz", 9);
    Set("sVolume", 11);
    // The baseline that the tests compare with once the stream lets go of the chip. It has to be
    // taken after the three settings above.
    own = system.image().RegisterImage();
    rig.log.Clear();
    // Added after the fixture's own edits, so the count starts at 0 and rises only for what a test
    // causes.
    panel.AddUserActionObserver([this](ControlId, bool) { ++userActions; });
  }
  void Send(const Bytes& bytes) { midi.ReceivePortBytes(bytes); }
  Writes Take() {
    // Emptying the log after reading it makes each call return just the writes made since the one
    // before.
    Writes w = rig.log.RegisterWrites();
    rig.log.Clear();
    return w;
  }
  int Value(const char* name) { return panel.Value(panel.Get(name)); }
  void Set(const char* name, int value) { ASSERT_TRUE(panel.UserSetValue(panel.Get(name), value)); }
  const AsidPlayer::Counts& Count() { return midi.Asid().Count(); }

  std::filesystem::path dir;
  testing::FakeRig rig;
  System system;
  Panel& panel;
  MidiInput midi;
  Image own{};
  int userActions = 0;
};

TEST_F(AsidStream, PlaysOnTheChipShowsOnThePanelAndGivesThePanelsSoundBackAtTheStop) {
  Send(kStart);
  EXPECT_EQ(Take(), Writes{}) << "the start alone writes nothing";
  EXPECT_TRUE(midi.Asid().Playing());
  Send(Data({{0, 0x34}, {1, 0x12}, {4, 0x40}, {4, 0x41}, {24, 0x0F}}));
  EXPECT_EQ(Take(), (Writes{{0, 0x34}, {1, 0x12}, {24, 0x0F}, {4, 0x40}, {4, 0x41}}));
  // Register 1 is the high byte and register 0 the low one: 0x12 and 0x34 make 0x1234.
  EXPECT_EQ(Value("VCO1_F"), 0x1234) << "the controls follow the stream";
  EXPECT_EQ(Value("sVolume"), 15);
  EXPECT_EQ(system.image().RegisterImage(), own) << "the image keeps the panel's own sound";

  // The panel's own flushes wait while the stream has the chip.
  system.image().FlushImage(ChipImage::Flush::All);
  EXPECT_EQ(Take(), Writes{});

  Send(kStop);
  EXPECT_FALSE(midi.Asid().Playing());
  const Writes back = Take();
  EXPECT_EQ(back.size(), 32u) << "the whole own sound goes back";
  EXPECT_EQ(system.image().SentImage(), own);
  EXPECT_EQ(Value("sVolume"), 11);
  EXPECT_EQ(Value("VCO1_F"), 0);
  EXPECT_EQ(userActions, 0) << "nothing of the stream is an edit";
  // Only the register message counts as played, not the start or the stop.
  EXPECT_EQ(Count().played, 1u);
  EXPECT_EQ(Count().refused, 0u);
}

TEST_F(AsidStream, SavingWhileAStreamShowsSavesThePanelsOwnSound) {
  Send(kStart);
  // The stream's cutoff is 0x07 + 0x7F * 8 = 1023 and its volume 15, both unlike the panel's 1000
  // and 11, so saving the wrong sound would show.
  Send(Data({{24, 0x0F}, {21, 0x07}, {22, 0x7F}}));
  ASSERT_EQ(Value("sVolume"), 15);
  ASSERT_TRUE(system.Save().empty());
  Image saved{};
  ASSERT_TRUE(
      LoadNumberFile(system.presets().SlotFile(system.presets().CurrentPreset), saved, rig.errors));
  EXPECT_EQ(saved[24] & 0x0F, 11);
  // Register 21 holds the cutoff's low three bits and register 22 the upper eight: 1000 is 0 in
  // the one and 125 in the other.
  EXPECT_EQ(saved[21] | saved[22] << 3, 1000);
}

TEST_F(AsidStream, AStreamThatGoesQuietGivesTheChipBackAndItsNextDataTakesItAgain) {
  Send(kStart);
  Send(Data({{0, 0x34}, {24, 0x0F}}));
  // One nanosecond short of the limit, then exactly on it: the pause must come when the quiet time
  // reaches kQuietNs, not before. CheckQuiet is called by hand at each point.
  rig.clock.AdvanceNs(AsidPlayer::kQuietNs - 1);
  midi.Asid().CheckQuiet();
  EXPECT_TRUE(midi.Asid().Playing()) << "not yet quiet";
  // Drops the stream's own writes, so that the next Take holds only what the pause sends.
  Take();
  rig.clock.AdvanceNs(1);
  midi.Asid().CheckQuiet();
  EXPECT_TRUE(midi.Asid().Paused());
  EXPECT_EQ(Take().size(), 32u);
  EXPECT_EQ(system.image().SentImage(), own) << "the panel's sound is back on the chip";
  EXPECT_EQ(Value("sVolume"), 11);

  // No new start: the paused stream takes the chip again, with all it had set.
  Send(Data({{1, 0x12}}));
  EXPECT_TRUE(midi.Asid().Playing());
  const Writes back = Take();
  ASSERT_EQ(back.size(), 26u) << "registers 0 to 24, then the message's own write";
  // The restored registers come in ascending order, so the index equals the register number up to
  // 24. The values 0x34 and 0x0F were sent before the pause and must have outlived it.
  EXPECT_EQ(back[0], (std::pair<int, int>{0, 0x34}));
  EXPECT_EQ(back[24], (std::pair<int, int>{24, 0x0F}));
  EXPECT_EQ(back[25], (std::pair<int, int>{1, 0x12}));
  EXPECT_EQ(Count().refused, 0u);
  Send(kStop);
  EXPECT_FALSE(midi.Asid().Playing() || midi.Asid().Paused());
}

TEST_F(AsidStream, AMalformedMessageChangesNothingIsCountedAndTheStreamPlaysOn) {
  // Data before any start.
  Send(Data({{24, 0x0F}}));
  EXPECT_EQ(Take(), Writes{});
  EXPECT_EQ(Count().refused, 1u);
  EXPECT_EQ(midi.Asid().LastRefusal(), Malformed::kNotStarted);
  Send(kStart);
  // Each of these is refused for a different reason, and all come while the stream is playing, so
  // none of them may stop it.
  const Bytes malformed[] = {
      {0xF0, 0x2D, 0x4E, 0x03, 0, 0, 0, 0, 0, 0, 0, 0x10, 0xF7},  // one value of two
      {0xF0, 0x2D, 0x4E, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x90, 0xF7},  // 0x90 cuts it
      {0xF0, 0x2D, 0x51, 0x00, 0xF7},                             // unknown command
  };
  for (const Bytes& m : malformed) Send(m);
  EXPECT_EQ(Take(), (Writes{})) << "nothing of them reaches the chip";
  // The message sent before the start and the three malformed ones.
  EXPECT_EQ(Count().refused, 4u);
  EXPECT_TRUE(midi.Asid().Playing());
  Send(Data({{24, 0x0F}}));
  EXPECT_EQ(Take(), (Writes{{24, 0x0F}})) << "the stream plays on";
  EXPECT_NE(midi.Asid().StatusText().find("4 messages refused"), std::string::npos)
      << midi.Asid().StatusText();
}

TEST_F(AsidStream, AMutedVoicesGateAndLevelNeverReachTheChipAndAHeldFilterStays) {
  Send(kStart);
  // Voices count from 0, so 1 is the second voice, with its control register at 11 and its sustain
  // and release at 13.
  midi.Asid().SetMuted(1, true);
  midi.Asid().SetFilterHeld(true);
  // Discards whatever muting and holding may have written, leaving only the effect of the next
  // message.
  Take();
  Send(Data({{11, 0x41}, {13, 0xF0}, {4, 0x41}, {21, 0x01}, {22, 0x02}, {23, 0x37}}));
  const Writes w = Take();
  // Voice 1 loses its gate bit (0x41 becomes 0x40) and its sustain (0xF0 becomes 0x00), while
  // register 4 of voice 0 passes unchanged. The held filter keeps the panel's cutoff and
  // resonance, but the low half of register 23, which routes voices into the filter, still follows
  // the stream: 0x37 gives the 7.
  EXPECT_EQ(w, (Writes{{13, 0x00},
                       {21, own[21]},
                       {22, own[22]},
                       {23, (own[23] & 0xF0) | 0x07},
                       {4, 0x41},
                       {11, 0x40}}));
  // The sustain control runs the other way round from the register, so sustain 15 shows as 0.
  EXPECT_EQ(Value("VCO2_S"), 0) << "the panel shows what the stream sends (sustain 15)";
  EXPECT_EQ(Value("Filter_Cutoff"), 1 + 2 * 8);

  // Let go: the stream's own values go out at once.
  midi.Asid().SetMuted(1, false);
  midi.Asid().SetFilterHeld(false);
  // Unmuting sends the level before the control register, so the gate opens with its sustain
  // already set. Releasing the filter then sends its three registers. Register 4 was never altered
  // and is not sent again.
  EXPECT_EQ(Take(), (Writes{{13, 0xF0}, {11, 0x41}, {21, 0x01}, {22, 0x02}, {23, 0x37}}));
}

// The view watches the port below the board bus: it sees the stream's writes as it sees a flush.
TEST(AsidView, TheViewsTapSeesTheStreamsWrites) {
  struct Collected final : ChipEventSink {
    Writes writes;
    void OnChipEvent(const ChipEvent& e) override {
      if (e.type == ChipEvent::Type::Write) writes.push_back({e.reg, e.value});
    }
  } chip;
  testing::FakeRig rig;
  // The tap stands between the System and the recording port, so it must exist before the System
  // that writes through it.
  PortTap tap(rig.port, rig.clock);
  tap.AddChipSink(chip);
  System system(tap, rig.clock, rig.pump, rig.errors, testing::FreshTestDir("sidpanel-asid-view"));
  // The base is asked for through a callback, which can only be set once the System with its bus
  // exists.
  tap.FollowBase([&system] { return system.bus().BasePort(); });
  MidiInput midi(system.panel(), system.image(), system.sequencer(), system.lfo(), rig.errors);
  system.panel().RaiseLoad();
  // Drops what the panel's loading wrote, so that only the stream's writes are compared.
  chip.writes.clear();
  midi.ReceivePortBytes(kStart);
  midi.ReceivePortBytes(Data({{0, 0x34}, {4, 0x40}, {4, 0x41}}));
  EXPECT_EQ(chip.writes, (Writes{{0, 0x34}, {4, 0x40}, {4, 0x41}}));
}

}  // namespace
}  // namespace sidpanel
