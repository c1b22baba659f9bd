// SPDX-License-Identifier: GPL-2.0-or-later
// Playing over the sound: what the chip gets from notes in each voice mode, what the panel, the
// image and the files keep, the gate rule against the LFO and the steps, glide and arpeggiator.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/system.h"
#include "fakes.h"
#include "midi/arpeggiator.h"
#include "midi/midi_input.h"

namespace sidpanel {
namespace {

using Writes = std::vector<std::pair<int, int>>;

// Plays raw MIDI bytes into a complete system on fake hardware and compares two register images.
// Reg() is the sound that the panel, presets and steps work on; Sent() is what the chip was given,
// with the notes laid over it. Most checks come down to the note showing in Sent() while Reg() and
// the panel values stay as they were. Set() moves a control as the user would, Send() feeds the
// MIDI input, and time passes only when a test raises a timer, calls Tick() or sends MIDI clocks.
// The arpeggiator's note order is also tested alone, without the system.
class Playing : public ::testing::Test {
 protected:
  Playing()
      : dir(testing::FreshTestDir("sidpanel-playing")),
        system(rig.port, rig.clock, rig.pump, rig.errors, dir),
        panel(system.panel()),
        midi(panel, system.image(), system.sequencer(), system.lfo(), rig.errors) {
    // Loading the panel may write to the chip, so the log is cleared afterwards and a test sees
    // just its own writes.
    panel.RaiseLoad();
    rig.log.Clear();
  }
  NotePlayer& Player() { return midi.Player(); }
  void Send(std::vector<std::uint8_t> bytes) { midi.ReceivePortBytes(bytes); }
  // ASSERT_TRUE leaves Set() alone on failure, not the calling test, which then runs on with the
  // old value.
  void Set(const std::string& name, int value) {
    ASSERT_TRUE(panel.UserSetValue(panel.Get(name), value)) << name;
  }
  int Value(const std::string& name) { return panel.Value(panel.Get(name)); }
  // Empties the log, so a call returns the writes made since the one before; calling it and
  // dropping the result discards them.
  Writes Take() {
    Writes w = rig.log.RegisterWrites();
    rig.log.Clear();
    return w;
  }
  const Image& Sent() { return system.image().SentImage(); }
  const Image& Reg() { return system.image().RegisterImage(); }
  // A voice has seven registers: frequency low and high at offsets 0 and 1, control at offset 4
  // with the gate in bit 0.
  int ChipF(int v) { return Sent()[7 * v] | (Sent()[7 * v + 1] << 8); }
  bool ChipGate(int v) { return (Sent()[7 * v + 4] & 1) != 0; }
  // A sound of three voices: frequency and waveform bits (0x10 tri, 0x20 saw, 0x40 pulse).
  void Voices(std::array<int, 3> f, std::array<int, 3> wave) {
    static const char* kWaves[3][3] = {{"VCO1_cTri", "VCO1_cSaw", "VCO1_cSQR"},
                                       {"VCO2_cTri", "VCo2_cSaw", "VCo2_cSQR"},
                                       {"VCO3_cTri", "VCO3_cSaw", "VCO3_cSQR"}};
    for (int v = 0; v < 3; ++v) {
      Set("VCO" + std::to_string(v + 1) + "_F", f[static_cast<std::size_t>(v)]);
      for (int w = 0; w < 3; ++w) {
        // The columns follow bits 4, 5 and 6, so 0x40 ticks the third box of its row and clears
        // the other two.
        Set(kWaves[v][w], (wave[static_cast<std::size_t>(v)] >> (4 + w)) & 1);
      }
    }
  }
  // Takes fractions of a semitone: R(69.07) is A4 raised by 7 cents.
  static int R(double note) { return NoteRegister(note, Tuning{}); }

  // Members are built in this order: the system needs dir and rig, panel refers into the system,
  // and midi takes both. Moving one up would hand an unbuilt object to another.
  std::filesystem::path dir;
  testing::FakeRig rig;
  System system;
  Panel& panel;
  MidiInput midi;
};

TEST_F(Playing, EachModePlaysTheVoicesItShouldAndThePanelKeepsTheSound) {
  struct Case {
    const char* what;
    VoiceMode mode;
    std::array<int, 3> f, wave;
    bool voice3Off;
    int note;
    std::array<int, 3> chip;
    std::array<bool, 3> gate;
  };
  const int a4 = R(69);
  // In sound mode the lead's frequency is the base of the ratios: with 1000, 2000 and 1500 the
  // note's value is multiplied by 1, 2 and 1.5. A lead at 0 gives no ratio, so the voices share
  // the note. In the case with no audible voice, VCO 1 serves as the base: 1000 becomes the note,
  // 0 stays 0 and 2000 becomes twice the note.
  const Case cases[] = {
      {"sound: the lead takes the note, the others keep their ratio",
       VoiceMode::Sound,
       {1000, 2000, 1500},
       {0x20, 0x20, 0x10},
       false,
       69,
       {a4, 2 * a4, static_cast<int>(std::lround(a4 * 1.5))},
       {true, true, true}},
      {"sound: a silent VCO 1 is not the lead",
       VoiceMode::Sound,
       {3000, 1000, 500},
       {0, 0x20, 0x20},
       false,
       69,
       {static_cast<int>(std::lround(a4 * 3.0)), a4, static_cast<int>(std::lround(a4 * 0.5))},
       {true, true, true}},
      {"sound: a lead at 0 puts every voice on the note",
       VoiceMode::Sound,
       {0, 1234, 4321},
       {0x20, 0x40, 0},
       false,
       69,
       {a4, a4, a4},
       {true, true, true}},
      {"sound: VCO 3 cut by 3 aus is no lead",
       VoiceMode::Sound,
       {1000, 0, 2000},
       {0, 0, 0x20},
       true,
       69,
       {a4, 0, 2 * a4},
       {true, true, true}},
      {"mono: VCO 1 alone",
       VoiceMode::Mono,
       {1000, 2000, 1500},
       {0x20, 0x20, 0x10},
       false,
       69,
       {a4, 2000, 1500},
       {true, false, false}},
      {"unison: spread by 7 cents",
       VoiceMode::Unison,
       {1000, 2000, 1500},
       {0x20, 0x20, 0x10},
       false,
       69,
       {a4, R(69.07), R(68.93)},
       {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player().SetMode(c.mode);
    Voices(c.f, c.wave);
    Set("Filter_Off", c.voice3Off ? 1 : 0);
    // Taken after the controls are set and before the note, so a difference later can only come
    // from playing.
    const Image sound = Reg();
    Send({0x90, static_cast<std::uint8_t>(c.note), 100});
    for (int v = 0; v < 3; ++v) {
      EXPECT_EQ(ChipF(v), c.chip[static_cast<std::size_t>(v)]) << "VCO " << v + 1;
      EXPECT_EQ(ChipGate(v), c.gate[static_cast<std::size_t>(v)]) << "VCO " << v + 1;
      EXPECT_EQ(Value("VCO" + std::to_string(v + 1) + "_F"), c.f[static_cast<std::size_t>(v)]);
    }
    EXPECT_EQ(Reg(), sound) << "the image keeps the sound";
    // Also leaves no key held, so the next case can change mode and sound without a note lying
    // over them.
    Send({0x80, static_cast<std::uint8_t>(c.note), 0});
    for (int v = 0; v < 3; ++v) EXPECT_FALSE(ChipGate(v));
  }
}

TEST_F(Playing, AVoiceAboveTheChipsRangeGoesDownByOctaves) {
  // VCO 2 is at three times the lead. For C7 that is about 3 * 35,600 on PAL, beyond 65535, and
  // halving it once leaves 1.5 times the note. The tolerance of 2 below allows for rounding.
  Voices({1000, 3000, 0}, {0x20, 0x20, 0});
  Send({0x90, 96, 100});  // C7: VCO 2's octave and a fifth above it is out of reach
  EXPECT_EQ(ChipF(0), R(96)) << "the lead plays the note";
  EXPECT_NEAR(ChipF(1), 1.5 * R(96), 2) << "VCO 2 an octave down: the fifth above the note";
}

TEST_F(Playing, PolyAndUnisonPlayTheLeadsTimbreOnTheChipOnly) {
  // VCO 1 has no waveform and Filter_Off cuts VCO 3, so VCO 2 is the lead. Sync and ring are set
  // on VCO 3 to show that they do not reach the chip in these modes.
  Voices({0, 1000, 2000}, {0, 0x40, 0x20});
  Set("VCO2_PWM", 2048);
  Set("VCO2_A", 3);
  Set("VCO3_Sync", 1);
  Set("VCO3_Ring", 1);
  Set("Filter_VCO2", 1);
  Set("Filter_Off", 1);
  const Image sound = Reg();
  for (const VoiceMode mode : {VoiceMode::Poly, VoiceMode::Unison}) {
    SCOPED_TRACE(std::string(VoiceModeName(mode)));
    // No note is sent: choosing the mode is enough to lay the lead's timbre over the three voices,
    // with their gates closed.
    Player().SetMode(mode);
    for (int v = 0; v < 3; ++v) {
      EXPECT_EQ(Sent()[7 * v + 4], 0x40) << "VCO " << v + 1 << ": the pulse, no sync or ring";
      // Registers 9 and 10 are VCO 2's pulse width, 12 and 13 its envelope: 7 * 1 plus the offset
      // used on the left.
      EXPECT_EQ(Sent()[7 * v + 2], sound[9]);
      EXPECT_EQ(Sent()[7 * v + 3], sound[10]);
      EXPECT_EQ(Sent()[7 * v + 5], sound[12]);
      EXPECT_EQ(Sent()[7 * v + 6], sound[13]);
    }
    EXPECT_EQ(Sent()[23] & 0x07, 0x07) << "every voice through the filter, as the lead";
    EXPECT_EQ(Sent()[24] & 0x80, 0) << "VCO 3 is heard";
    EXPECT_EQ(Reg(), sound);
    EXPECT_EQ(Value("VCO3_Sync"), 1);
  }
  Player().SetMode(VoiceMode::Sound);
  EXPECT_EQ(Sent(), Reg()) << "with no note the chip has the sound again";
}

TEST_F(Playing, MultiPlaysChannelsOneToThreeOnTheirOwnVoicesAndSounds) {
  Voices({100, 200, 300}, {0x20, 0x40, 0x10});
  Player().SetMode(VoiceMode::Multi);
  midi.SetChannel(4);  // the channel filter does not stop multi
  // Four messages in one buffer. The low nibble of the status byte is the channel counted from 0,
  // so 0x93 is channel 4, which has no voice; if its note 60 took one, a check below would fail.
  Send({0x90, 69, 1, 0x91, 72, 1, 0x92, 76, 1, 0x93, 60, 1});
  EXPECT_EQ(ChipF(0), R(69));
  EXPECT_EQ(ChipF(1), R(72));
  EXPECT_EQ(ChipF(2), R(76));
  EXPECT_EQ(Sent()[11], 0x41) << "VCO 2 keeps its own waveform";
  Send({0x90, 71, 1});  // last note priority within the channel
  EXPECT_EQ(ChipF(0), R(71));
  Send({0x80, 71, 0});
  EXPECT_EQ(ChipF(0), R(69)) << "back to the note still held";
  Send({0x81, 72, 0});
  EXPECT_FALSE(ChipGate(1));
  EXPECT_TRUE(ChipGate(0));
}

TEST_F(Playing, AHeldNoteStaysThroughPresetSwitchesStepsAndInitAndNothingIsSaved) {
  Voices({1000, 2000, 0}, {0x20, 0x20, 0});
  Send({0x90, 69, 100});
  ASSERT_EQ(ChipF(0), R(69));
  Set("PS2", 1);  // saves slot 1, loads slot 2 (empty: every register 0)
  EXPECT_EQ(system.presets().CurrentPreset, 2);
  EXPECT_EQ(Value("VCO1_F"), 0);
  EXPECT_TRUE(ChipGate(0));
  EXPECT_EQ(ChipF(0), R(69)) << "the new sound takes the voice, the note stays on top";
  std::ifstream saved(dir / "1.6581", std::ios::binary);
  std::string lo, hi;
  std::getline(saved, lo);
  std::getline(saved, hi);
  // The file has one decimal register value a line, VCO 1's low and high byte first: 1000 is 232 +
  // 256 * 3. A saved note would show R(69) instead.
  EXPECT_EQ(std::stoi(lo) + 256 * std::stoi(hi), 1000) << "slot 1 keeps the sound, not the note";
  panel.UserDblClick(panel.Get("F00", 3));
  EXPECT_EQ(system.sequencer().SelectedStep(), 3);
  EXPECT_EQ(ChipF(0), R(69));
  EXPECT_TRUE(ChipGate(0));
  const Column& left = system.sequencer().PatternStore()[0];
  // Slot 2 was empty, so the sound held at the step being left had frequency 0. Anything else
  // here, or a set gate bit below, would be the held note leaking into the pattern.
  EXPECT_EQ(left[0] | (left[1] << 8), 0) << "the step left keeps the sound it had, not the note";
  EXPECT_EQ(left[4] & 1, 0);
  panel.UserClick(panel.Get("kInit"));
  EXPECT_EQ(ChipF(0), R(69));
  EXPECT_TRUE(ChipGate(0));
  Send({0x80, 69, 0});
  EXPECT_FALSE(ChipGate(0));
}

TEST_F(Playing, TheNoteHoldsTheGateAndAPulseOrATriggerStrikesItAgain) {
  Voices({1000, 0, 0}, {0x20, 0, 0});
  Set("cLFO1_Gate1", 1);
  Set("LFO1Rate", 2);
  Set("LFO1PW", 1);
  const ControlId timer = panel.Get("TLFO1");
  // Let the LFO end its first pulse, so the next tick that opens the gate is a pulse's start.
  while (system.lfo().LfoPulse >= 0) panel.RaiseTimer(timer);
  Send({0x90, 69, 100});
  // Drops the writes of the note-on, so the first tick is not credited with them.
  Take();
  std::vector<Writes> ticks;
  for (int i = 0; i < 8; ++i) {
    panel.RaiseTimer(timer);
    Writes w;
    // Register 4 is VCO 1's control. Other writes in a tick do not count as a strike.
    for (const auto& x : Take()) {
      if (x.first == 4) w.push_back(x);
    }
    ticks.push_back(w);
  }
  int strikes = 0;
  for (const Writes& w : ticks) {
    if (w.empty()) continue;
    // The envelope starts again on a gate that closes and then opens, so both writes must reach
    // the chip, in this order. Writing 0x21 over 0x21 would strike nothing.
    EXPECT_EQ(w, (Writes{{4, 0x20}, {4, 0x21}})) << "a pulse's start strikes the held note again";
    ++strikes;
  }
  // Rate 2 and width 1 make a period of 2 + 2 ticks, so eight ticks hold two pulse starts.
  EXPECT_GE(strikes, 2);
  EXPECT_TRUE(ChipGate(0)) << "a pulse's end leaves the note's gate open";
  EXPECT_EQ(ChipF(0), R(69));
  // The ticks go on until the sound's own gate bit is closed too, so the release that follows
  // starts from a closed gate in the image.
  Set("cLFO1_Gate1", 0);
  while (Reg()[4] & 1) panel.RaiseTimer(timer);
  Send({0x80, 69, 0});
  EXPECT_FALSE(ChipGate(0));
  EXPECT_EQ(ChipF(0), R(69)) << "the release keeps the note's pitch";

  // A step's trigger opens the gate for the sound: the released note gives the voice back.
  Set("cTrig1(5)", 1);
  Set("sTrig1(5)", 3);
  panel.UserDblClick(panel.Get("F00", 5));
  EXPECT_TRUE(ChipGate(0));
  EXPECT_EQ(ChipF(0), 0) << "step 5 holds the sound of a new step";
  Send({0x90, 60, 100});
  // Leaving for step 6 lets the return to step 5 fire its trigger a second time, now with note 60
  // held.
  panel.UserDblClick(panel.Get("F00", 6));
  Take();
  panel.UserDblClick(panel.Get("F00", 5));  // the trigger again, while the note holds the gate
  Writes control;
  for (const auto& x : Take()) {
    if (x.first == 4) control.push_back(x);
  }
  // An assertion that stops the test, because size() - 2 would wrap around with fewer than two
  // writes.
  ASSERT_GE(control.size(), 2u);
  EXPECT_EQ(control[control.size() - 2], (std::pair<int, int>{4, Sent()[4] & ~1}));
  EXPECT_EQ(control.back(), (std::pair<int, int>{4, Sent()[4]}));
  EXPECT_EQ(Sent()[4] & 1, 1);
  EXPECT_EQ(ChipF(0), R(60));
}

TEST_F(Playing, ANoteTakesAGateTheSoundHeldOpenAndItsReleaseClosesIt) {
  Voices({1000, 0, 0}, {0x20, 0, 0});
  Set("cTrig1(2)", 1);
  Set("sTrig1(2)", 5);
  panel.UserDblClick(panel.Get("F00", 2));  // no LFO runs: the trigger's gate stays open
  ASSERT_TRUE(ChipGate(0));
  Send({0x90, 69, 100});
  EXPECT_TRUE(ChipGate(0));
  // From here the two images disagree on bit 0 of register 4: closed on the chip, open in the
  // sound.
  Send({0x80, 69, 0});
  EXPECT_FALSE(ChipGate(0)) << "the note's release closes the gate it took";
  EXPECT_EQ(Reg()[4] & 1, 1) << "the sound keeps its own gate";
}

TEST_F(Playing, AReleasedNoteGivesTheVoiceBackWhenTheUserMovesItsFrequency) {
  Voices({1000, 0, 0}, {0x20, 0, 0});
  // Pressed and released in one buffer. The released note keeps its pitch on the chip until the
  // sound's frequency is moved.
  Send({0x90, 69, 100, 0x80, 69, 0});
  EXPECT_EQ(ChipF(0), R(69));
  Set("VCO1_F", 2000);
  EXPECT_EQ(ChipF(0), 2000);
  Send({0x90, 69, 100});
  Set("VCO1_F", 3000);
  EXPECT_EQ(ChipF(0), R(69)) << "a held note stays on top";
}

TEST_F(Playing, GlideMovesInTimerStepsNoCloserThanTheLinkCarries) {
  Voices({1000, 0, 0}, {0x20, 0, 0});
  Player().SetGlideMs(100);
  Player().SetGlide(true);
  // A tick is 5 ms, so the 100 ms glide lasts 20 ticks and, moving on every second one, makes 10
  // steps.
  Player().SetGlideStepTicks(2);
  Send({0x90, 60, 100});
  EXPECT_EQ(ChipF(0), R(60)) << "the first note has nothing to glide from";
  EXPECT_FALSE(Player().WantsTicks());
  Send({0x90, 72, 100});  // legato: the pitch glides, the gate stays open
  EXPECT_TRUE(Player().WantsTicks());
  EXPECT_EQ(ChipF(0), R(60));
  std::vector<int> steps;
  // The limit of 24 lies just past the 20 ticks needed, so a glide that does not end fails the
  // checks below instead of looping forever.
  for (int tick = 1; tick <= 24 && Player().WantsTicks(); ++tick) {
    const int before = ChipF(0);
    Player().Tick();
    if (ChipF(0) != before) steps.push_back(tick);
    if (tick % 2 == 1) {
      EXPECT_EQ(ChipF(0), before) << "tick " << tick;
    }
  }
  EXPECT_EQ(steps.size(), 10u) << "100 ms in steps of 10 ms";
  // The last step must land exactly on the target, with no rounding left over from the steps
  // before.
  EXPECT_EQ(ChipF(0), R(72));
  EXPECT_FALSE(Player().WantsTicks());
  EXPECT_EQ(Value("VCO1_F"), 1000);
}

TEST_F(Playing, TheGlideAndTheVelocityFollowTheirControllers) {
  // Controller 5 is the portamento time, where 20 gives 200 ms, and controller 65 is its switch.
  Send({0xB0, 5, 20, 0xB0, 65, 127});
  EXPECT_EQ(Player().GlideMs(), 200);
  EXPECT_TRUE(Player().GlideOn());
  Send({0xB0, 65, 0});
  EXPECT_FALSE(Player().GlideOn());
  ASSERT_TRUE(midi.Controllers().BindVelocity("Filter_Cutoff"));
  Send({0x90, 60, 127});
  EXPECT_EQ(Value("Filter_Cutoff"), 2047) << "velocity moves its control as a controller would";
  // A note-on with velocity 0 is a note-off in MIDI. Taken as a velocity, it would pull the cutoff
  // away from 2047.
  Send({0x90, 62, 0});
  EXPECT_EQ(Value("Filter_Cutoff"), 2047) << "a note-off moves nothing";
}

TEST_F(Playing, TheModeComesFromTheCommandLineElseTheMapFileElseSound) {
  MidiSettings settings;
  settings.mapFile = dir / "none.conf";
  midi.Apply(settings);
  EXPECT_EQ(Player().Mode(), VoiceMode::Sound);
  // The temporary stream closes at the end of the statement, so the text is in the file before
  // Apply() reads it.
  std::ofstream(dir / "midi.conf") << "mode mono\n";
  settings.mapFile = dir / "midi.conf";
  midi.Apply(settings);
  EXPECT_EQ(Player().Mode(), VoiceMode::Mono);
  settings.mode = VoiceMode::Multi;
  midi.Apply(settings);
  EXPECT_EQ(Player().Mode(), VoiceMode::Multi);
  ASSERT_TRUE(midi.ChooseMode(VoiceMode::Unison));
  // A separate map reads the file again, so the mode must come from disk and not from what midi
  // holds in memory.
  ControllerMap reread;
  std::vector<Message> problems;
  reread.Load(dir / "midi.conf", problems);
  EXPECT_EQ(reread.Mode(), VoiceMode::Unison) << "the choice was written to the file";
}

TEST(Arpeggio, PatternsOverOctavesAndLatch) {
  const auto run = [](ArpPattern p, int octaves, int count) {
    Arpeggiator a;
    // Pressed out of order on purpose: Up and Down sort the keys, while Played keeps 64, 60, 67.
    for (const int n : {64, 60, 67}) a.Press(n);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(*a.Next(p, octaves));
    return out;
  };
  EXPECT_EQ(run(ArpPattern::Up, 1, 4), (std::vector<int>{60, 64, 67, 60}));
  EXPECT_EQ(run(ArpPattern::Down, 1, 4), (std::vector<int>{67, 64, 60, 67}));
  EXPECT_EQ(run(ArpPattern::Up, 2, 7), (std::vector<int>{60, 64, 67, 72, 76, 79, 60}));
  // The turning notes are not repeated: after 67 comes 64, and after 60 comes 64 again.
  EXPECT_EQ(run(ArpPattern::UpDown, 1, 6), (std::vector<int>{60, 64, 67, 64, 60, 64}));
  EXPECT_EQ(run(ArpPattern::Played, 1, 4), (std::vector<int>{64, 60, 67, 64}));
  for (const int n : run(ArpPattern::Random, 3, 50)) {
    EXPECT_TRUE(n % 12 == 0 || n % 12 == 4 || n % 12 == 7) << n;
    // Three octaves over a top key of 67 reach 67 + 24 = 91.
    EXPECT_TRUE(n >= 60 && n <= 91) << n;
  }

  Arpeggiator a;
  a.SetLatch(true);
  a.Press(60);
  a.Press(64);
  a.Release(60);
  a.Release(64);
  EXPECT_FALSE(a.Empty()) << "latched";
  a.Press(70);  // no key was down: a new chord
  EXPECT_EQ(*a.Next(ArpPattern::Up, 1), 70);
  // A second 70 shows that the latched 60 and 64 are gone; had they stayed, Up would have moved on
  // to another note.
  EXPECT_EQ(*a.Next(ArpPattern::Up, 1), 70);
  // Ending the latch drops released notes but keeps keys still down.
  a.SetLatch(false);
  EXPECT_FALSE(a.Empty()) << "70 is still down";
  a.Release(70);
  EXPECT_TRUE(a.Empty());
  EXPECT_FALSE(a.Next(ArpPattern::Up, 1));
}

TEST_F(Playing, TheArpeggiatorPlaysOnItsRateAndOnTheMidiClockThroughTheVoiceMode) {
  Voices({1000, 0, 0}, {0x20, 0, 0});
  ArpSettings s;
  // ApplyArpWords returns an empty text on success and otherwise a message. A rate of 10 ms is two
  // ticks, which is why the loop below reads the pitch after every second one.
  ASSERT_EQ(ApplyArpWords({"on", "rate", "10", "pattern", "up"}, s), "");
  Player().SetArp(s);
  Send({0x90, 64, 100});
  EXPECT_EQ(ChipF(0), R(64)) << "the first note sounds at once";
  Send({0x90, 60, 100});
  EXPECT_TRUE(Player().WantsTicks());
  std::vector<int> notes;
  for (int i = 0; i < 8; ++i) {
    Player().Tick();
    if (i % 2 == 1) notes.push_back(ChipF(0));
  }
  EXPECT_EQ(notes, (std::vector<int>{R(60), R(64), R(60), R(64)})) << "up, from the bottom";
  Send({0x80, 60, 0, 0x80, 64, 0});
  EXPECT_FALSE(ChipGate(0)) << "the chord let go: the arpeggio ends";
  EXPECT_FALSE(Player().WantsTicks());
  EXPECT_EQ(Value("VCO1_F"), 1000);

  // Changes s in place, so "on" and the Up pattern from the first call still hold.
  ASSERT_EQ(ApplyArpWords({"sync", "16", "octaves", "2"}, s), "");
  Player().SetArp(s);
  // With sync the MIDI clock moves the arpeggio, so no timer ticks are asked for.
  EXPECT_FALSE(Player().WantsTicks());
  Send({0xFA, 0x90, 60, 100});
  EXPECT_EQ(ChipF(0), R(60));
  notes.clear();
  // MIDI sends 24 clocks to a quarter note, six to a sixteenth. The single key 60 over two octaves
  // alternates with 72, and 60 has already sounded at the note-on, so 72 comes first.
  for (int clock = 1; clock <= 12; ++clock) {
    Send({0xF8});
    if (clock % 6 == 0) notes.push_back(ChipF(0));
  }
  EXPECT_EQ(notes, (std::vector<int>{R(72), R(60)})) << "a sixteenth is six clocks";
  EXPECT_NE(ApplyArpWords({"sync", "12"}, s), "");
  EXPECT_NE(ApplyArpWords({"octaves"}, s), "");
}

}  // namespace
}  // namespace sidpanel
