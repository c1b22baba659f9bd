// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI acting on the whole system as a user would: notes, bend, program change, controllers,
// the clock, and the computer keyboard.

#include "midi/midi_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "app/system.h"
#include "fakes.h"
#include "midi/computer_keyboard.h"

namespace sidpanel {
namespace {

using Writes = std::vector<std::pair<int, int>>;

// Plays raw MIDI bytes and computer keys into a complete system built on fakes, then checks what
// reaches the chip, the panel, the presets and the sequencer. Each fixture test starts with the
// panel loaded and an empty write log, and feeds its bytes in through Send. Three views are
// compared: Take returns the register writes since the log was last cleared, Reg is the image that
// holds the panel's sound, and Sent is what the chip was last given. Notes must change Sent and
// leave Reg alone. Further tests read controller map files and the keyboard layout without a
// system.
class MidiOnTheSystem : public ::testing::Test {
 protected:
  MidiOnTheSystem()
      : dir(testing::FreshTestDir("sidpanel-midi")),
        system(rig.port, rig.clock, rig.pump, rig.errors, dir),
        panel(system.panel()),
        midi(panel, system.image(), system.sequencer(), system.lfo(), rig.errors) {
    panel.RaiseLoad();
    // Whatever the load wrote is forgotten here, so a test's first Take shows only what the test
    // itself caused.
    rig.log.Clear();
    // What a note might wrongly leave in the undo list.
    panel.AddUserActionObserver([this](ControlId id, bool after) {
      if (after) undo.push_back(id);
    });
  }
  void Send(std::vector<std::uint8_t> bytes) { midi.ReceivePortBytes(bytes); }
  Writes Take() {
    Writes w = rig.log.RegisterWrites();
    rig.log.Clear();
    return w;
  }
  int Value(const char* name) { return panel.Value(panel.Get(name)); }
  void Set(const char* name, int value) { ASSERT_TRUE(panel.UserSetValue(panel.Get(name), value)); }
  const Image& Reg() { return system.image().RegisterImage(); }
  const Image& Sent() { return system.image().SentImage(); }
  // The frequency the chip has on a voice.
  int ChipF(int voice) { return Sent()[7 * voice] | (Sent()[7 * voice + 1] << 8); }

  std::filesystem::path dir;
  testing::FakeRig rig;
  // Members are built in the order they are declared: system needs dir and rig, panel refers into
  // system, and midi is built from both. Moving one above what it depends on would use an object
  // that does not exist yet.
  System system;
  Panel& panel;
  MidiInput midi;
  std::vector<ControlId> undo;
};

TEST_F(MidiOnTheSystem, ANoteSetsTheChipsFrequencyAndGateButNeverThePanelOrTheImage) {
  // Poly mode gives each new note a voice of its own, so the first note lands on registers 0 to 6
  // and the second on 7 to 13.
  midi.Player().SetMode(VoiceMode::Poly);
  Take();
  Send({0x90, 69, 100});
  // The frequency goes out first (lower addresses first), then the gate.
  EXPECT_EQ(Take(), (Writes{{0, 7493 & 0xFF}, {1, 7493 >> 8}, {4, 0x01}}));
  EXPECT_EQ(Value("VCO1_F"), 0) << "the slider keeps showing the sound";
  EXPECT_EQ(Reg()[0], 0);
  EXPECT_EQ(Reg()[4], 0) << "the image keeps the sound's gate";
  Send({0x90, 72, 100});
  EXPECT_EQ(ChipF(1), NoteRegister(72, Tuning{}));
  EXPECT_EQ(Value("VCO2_F"), 0);
  Take();
  // Only the gate is written. Writing the frequency as well could change the pitch while the
  // release is still sounding.
  Send({0x80, 69, 0});
  EXPECT_EQ(Take(), (Writes{{4, 0x00}})) << "the released note keeps its pitch";
  // Register 11 is the second voice's control register, 7 * 1 + 4.
  Send({0x90, 72, 0});  // note-on with velocity 0 is a note-off
  EXPECT_EQ(Take(), (Writes{{11, 0x00}}));
  Send({0x80, 72, 0});
  EXPECT_EQ(Take(), Writes{}) << "a voice that no longer plays the note is left alone";
  EXPECT_EQ(ChipF(0), 7493);
  EXPECT_TRUE(undo.empty());
}

TEST_F(MidiOnTheSystem, AStolenOrAlreadyGatedVoiceClosesItsGateBeforeTheNewNote) {
  // Three held notes fill the three voices, so the fourth has to steal the one that has been
  // playing longest.
  midi.Player().SetMode(VoiceMode::Poly);
  // The sawtooth puts 0x20 in the control register, which shows that the gate bit is changed
  // without losing the waveform: 0x20 closed, 0x21 open.
  panel.UserSetValue(panel.Get("VCO1_cSaw"), 1);
  Send({0x90, 60, 1, 62, 1, 64, 1});
  Take();
  Send({0x90, 65, 1});  // takes VCO 1 from note 60
  const int f = NoteRegister(65, Tuning{});
  // The chip starts an attack only when the gate goes from 0 to 1. Without the 0x20 between the
  // notes the new one would carry on in the old envelope.
  EXPECT_EQ(Take(), (Writes{{0, f & 0xFF}, {1, f >> 8}, {4, 0x20}, {4, 0x21}}));
  // Voice 1 now plays 65, so the late note-off for 60 must not close its gate.
  Send({0x80, 60, 0});
  EXPECT_EQ(Take(), Writes{});
  // The open gate is only in what was sent; the image still has the sound's own value without it.
  EXPECT_EQ(Sent()[4], 0x21);
  EXPECT_EQ(Reg()[4], 0x20);
}

TEST_F(MidiOnTheSystem, ChannelFilterAndTuning) {
  midi.Player().SetMode(VoiceMode::Poly);
  // Channels count from 0 as in the status byte: 2 accepts 0x92 and ignores 0x90 and 0x91.
  midi.SetChannel(2);  // MIDI channel 3
  Send({0x90, 69, 100, 0x91, 69, 100});
  EXPECT_EQ(ChipF(0), 0);
  Send({0x92, 69, 100});
  EXPECT_EQ(ChipF(0), 7493);
  midi.SetChannel(kOmni);
  midi.Player().SetTuning(Tuning{chip::kNtscClockHz, 440});
  Send({0x9F, 69, 100});  // the note VCO 1 holds: it starts again there
  // The register is the frequency times 2^24 divided by the chip clock, so the faster NTSC clock
  // needs a smaller number for the same 440 Hz.
  EXPECT_EQ(ChipF(0), 7218);
}

TEST_F(MidiOnTheSystem, PitchBendMovesEverySoundingVoiceWithinItsRange) {
  midi.Player().SetMode(VoiceMode::Poly);
  Send({0x90, 69, 1, 60, 1});
  // The low seven bits come first: 127 * 128 + 127 = 16383, which is 8191 of 8192 steps above the
  // centre. That is why the two checks below allow a small difference, while full down reaches its
  // two semitones exactly.
  Send({0xE0, 0x7F, 0x7F});  // full up: +2 semitones, just short of it
  EXPECT_NEAR(ChipF(0), NoteRegister(71, Tuning{}), 2);
  EXPECT_NEAR(ChipF(1), NoteRegister(62, Tuning{}), 2);
  Send({0xE0, 0x00, 0x00});  // full down
  EXPECT_EQ(ChipF(0), NoteRegister(67, Tuning{}));
  // RPN 0 to 12 semitones, then data entry.
  Send({0xB0, 101, 0, 100, 0, 6, 12});
  // Controllers 101 and 100 select the parameter and controller 6 sets its value, all three under
  // one running status.
  EXPECT_EQ(midi.BendRange(), 12);
  // The wheel is still full down, so the held note 69 moves from 67 to 57 without a new bend
  // message.
  EXPECT_EQ(ChipF(0), NoteRegister(57, Tuning{})) << "the new range applies at once";
  Send({0xE0, 0x00, 0x40});  // centre
  EXPECT_EQ(ChipF(0), 7493);
  // Data entry for another RPN (after the null RPN) leaves the range alone.
  Send({0xB0, 101, 127, 100, 127, 6, 5});
  EXPECT_EQ(midi.BendRange(), 12);
  // A released voice keeps its pitch; a new note is bent as it starts.
  Send({0x80, 60, 0, 0xE0, 0x00, 0x60, 0x90, 64, 1});
  // Note 60 was released before the bend moved, so it stays where the centred wheel had left it.
  EXPECT_EQ(ChipF(1), NoteRegister(60, Tuning{}));
  // The bend 0x00 0x60 is 96 * 128 = 12288, half way from the centre to the top, and half of 12
  // semitones is 6.
  EXPECT_EQ(ChipF(2), NoteRegister(64 + 6, Tuning{}));
  EXPECT_EQ(Value("VCO1_F"), 0);
  EXPECT_TRUE(undo.empty());
}

TEST_F(MidiOnTheSystem, ProgramChangeIsAClickOnThePresetButtonAndSavesTheSlotLeft) {
  // 1234 is 0x4D2, so its low byte is 210. The change is made before the program change, because
  // leaving the slot is what saves it.
  panel.UserSetValue(panel.Get("VCO1_PWM"), 1234);
  // Programs count from 0 and presets from 1, so program 2 selects preset 3.
  Send({0xC0, 2});
  EXPECT_EQ(system.presets().CurrentPreset, 3);
  EXPECT_EQ(Value("PS3"), 1);
  std::ifstream saved(dir / "1.6581", std::ios::binary);
  std::string line;
  std::getline(saved, line);
  std::getline(saved, line);
  std::getline(saved, line);
  // The file has one register value a line, and the third line is register 2, the low byte of the
  // first pulse width. Lines end in CR LF and getline removes only the LF, hence the "\r".
  EXPECT_EQ(line, std::to_string(1234 & 0xFF) + "\r");
  Send({0xC0, 9});  // no tenth slot
  EXPECT_EQ(system.presets().CurrentPreset, 3);
}

TEST_F(MidiOnTheSystem, ControllersScaleOverEachControlsRange) {
  // Volume is not in this list: the cases below use its default binding to controller 7.
  for (const auto& [name, cc] : std::vector<std::pair<std::string, int>>{{"VCO1_F", 20},
                                                                         {"VCO2_PWM", 21},
                                                                         {"VCO3_A", 22},
                                                                         {"Filter_Cutoff", 23},
                                                                         {"Filter_Resonanz", 24},
                                                                         {"VCO1_cTri", 25},
                                                                         {"LFO1Rate", 26},
                                                                         {"LFO1PW", 27}}) {
    ASSERT_TRUE(midi.Controllers().Bind(cc, name)) << name;
  }
  struct Case {
    const char* control;
    int cc, value, want;
  };
  // A value is scaled to the control's range and rounded to the nearest: 64 * 65535 / 127 is
  // 33025.5 and gives 33026, and 1 * 2047 / 127 is 16.1 and gives 16. A switch follows the same
  // rule, so it turns on from 64. The cases run in order on one system, and the checks after the
  // loop rely on the last value each control was given.
  const Case cases[] = {
      {"VCO1_F", 20, 0, 0},
      {"VCO1_F", 20, 127, 65535},
      {"VCO1_F", 20, 64, 33026},
      {"VCO2_PWM", 21, 127, 4095},
      {"VCO2_PWM", 21, 0, 0},
      // A vertical slider: a fader at the top puts the thumb at the top (value 0).
      {"VCO3_A", 22, 127, 0},
      {"VCO3_A", 22, 0, 15},
      {"Filter_Cutoff", 23, 127, 2047},
      {"Filter_Cutoff", 23, 1, 16},
      {"Filter_Resonanz", 24, 127, 15},
      {"Filter_Resonanz", 24, 0, 0},
      {"VCO1_cTri", 25, 64, 1},
      {"VCO1_cTri", 25, 63, 0},
      {"LFO1Rate", 26, 127, 50},
      {"LFO1Rate", 26, 0, 0},
      {"LFO1PW", 27, 127, 15},
      {"sVolume", 7, 127, 15},
      {"sVolume", 7, 0, 0},
  };
  for (const Case& c : cases) {
    Send({0xB0, static_cast<std::uint8_t>(c.cc), static_cast<std::uint8_t>(c.value)});
    EXPECT_EQ(Value(c.control), c.want) << c.control << " at " << c.value;
  }
  // As the user's change: the handlers wrote the registers.
  EXPECT_EQ(Reg()[22], 2);
  Send({0xB0, 74, 0});
  EXPECT_EQ(Value("Filter_Cutoff"), 16) << "binding CC 23 took the cutoff from CC 74";
  Send({0xB0, 23, 127});
  // 2047 has all eleven bits set: the low three make 7 in register 21, the other eight 255 in
  // register 22.
  EXPECT_EQ(Reg()[21], 7);
  EXPECT_EQ(Reg()[22], 255);
  // The slider counts downwards: its value 15, left by the last case, stands for attack 0.
  EXPECT_EQ(Reg()[19] >> 4, 0) << "VCO3_A at the bottom is the attack nibble 0";
}

TEST_F(MidiOnTheSystem, LearningBindsTheNextControllerAndSavesTheMap) {
  const auto file = dir / "conf" / "midi.conf";
  midi.UseControllerMap(file);
  int learned = -1;
  midi.Learn("VCO2_R", [&](int cc) { learned = cc; });
  // Controller 6 keeps its fixed meaning, so it passes by and learning goes on waiting.
  Send({0xB0, 6, 10});  // data entry is no knob to learn
  EXPECT_TRUE(midi.Learning());
  Send({0xB0, 16, 127});
  EXPECT_EQ(learned, 16);
  EXPECT_FALSE(midi.Learning());
  EXPECT_EQ(Value("VCO2_R"), 0);
  // A second map reads the file, so the checks below see what was saved and not what is in memory.
  ControllerMap reread;
  std::vector<Message> problems;
  reread.Load(file, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(reread.Control(16), "VCO2_R");
  EXPECT_EQ(reread.Control(74), "Filter_Cutoff") << "the defaults are kept beside it";
}

TEST(ControllerMapFile, ABadLineNamesFileAndLineAndTheOthersStay) {
  const auto dir = testing::FreshTestDir("sidpanel-ccmap");
  const auto file = dir / "midi.conf";
  std::ofstream(file) << "# mine\n"
                         "1 VCO1_F\n"
                         "\n"
                         "2 NoSuchControl\n"
                         "300 VCO1_PWM\n"
                         "x VCO1_PWM\n"
                         "6 VCO1_PWM\n"
                         "1 VCO2_F\n"
                         "3 VCO1_F\n"
                         "4 VCO1_PWM # the pulse\n"
                         "5\n"
                         "8 PS1\n"
                         "5 VCO2_PWM\n"
                         "vel VCO2_PWM\n"
                         "vel PS1\n"
                         "mode duo\n"
                         "mode unison\n";
  ControllerMap map;
  std::vector<Message> problems;
  map.Load(file, problems);
  const std::string f = file.string();
  const std::vector<Message> want = {
      f + ":4: \"NoSuchControl\" is no control a controller can move",
      f + ":5: \"300\" is not a controller number 0 to 127",
      f + ":6: \"x\" is not a controller number 0 to 127",
      f + ":7: controller 6 has a fixed meaning and cannot be bound",
      f + ":8: controller 1 is already bound to VCO1_F",
      f + ":9: VCO1_F is already bound to controller 1",
      f + ":11: expected \"CC CONTROL\" (\"74 Filter_Cutoff\"), \"vel CONTROL\" or "
          "\"mode sound|poly|mono|unison|multi\"",
      f + ":12: \"PS1\" is no control a controller can move",
      f + ":13: controller 5 has a fixed meaning and cannot be bound",
      f + ":15: \"PS1\" is no control the velocity can move",
      f + ":16: \"duo\" is no voice mode (sound, poly, mono, unison, multi)",
  };
  EXPECT_EQ(problems, want);
  // The refused "vel PS1" does not undo the good line before it.
  EXPECT_EQ(map.VelocityControl(), "VCO2_PWM");
  EXPECT_EQ(map.Mode(), VoiceMode::Unison);
  // Both survive a save and a reading.
  ASSERT_FALSE(map.Save(dir / "again.conf"));
  ControllerMap again;
  again.Load(dir / "again.conf", problems);
  EXPECT_EQ(again.VelocityControl(), "VCO2_PWM");
  EXPECT_EQ(again.Mode(), VoiceMode::Unison);
  EXPECT_EQ(map.Control(1), "VCO1_F");
  EXPECT_EQ(map.Control(4), "VCO1_PWM");
  EXPECT_EQ(map.Control(7), "") << "a file replaces the defaults";

  ControllerMap missing;
  // Emptied so that the check below speaks for the missing file alone.
  problems.clear();
  missing.Load(dir / "none.conf", problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(missing.Control(7), "sVolume");
}

// What is no regular file is refused at once (a FIFO would hold the start for ever); a byte-order
// mark before the first line is no part of it.
TEST(ControllerMapFile, OnlyARegularFileIsReadAndAByteOrderMarkIsSkipped) {
  const auto dir = testing::FreshTestDir("sidpanel-ccmap");
  // Opening a FIFO for reading waits for a writer, and this test has none, so a map that opened it
  // would hang here.
  ASSERT_EQ(::mkfifo((dir / "fifo.conf").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "dir.conf");
  for (const char* name : {"fifo.conf", "dir.conf"}) {
    ControllerMap map;
    std::vector<Message> problems;
    map.Load(dir / name, problems);
    // The message has no line number, since the file is refused before a line is read.
    EXPECT_EQ(problems, std::vector<Message>{(dir / name).string() +
                                             ": is not a regular file; the default MIDI "
                                             "controllers stay"});
    EXPECT_EQ(map.Control(7), "sVolume");
  }
  // The literal is in two parts because a hex escape takes in every hex digit that follows it;
  // joined, the 20 would become part of \xBF. The CR before each LF must not end up in the
  // control's name either.
  std::ofstream(dir / "bom.conf") << "\xEF\xBB\xBF"
                                     "20 VCO1_F\r\n21 VCO2_F\r\n";
  ControllerMap map;
  std::vector<Message> problems;
  map.Load(dir / "bom.conf", problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(map.Control(20), "VCO1_F");
  EXPECT_EQ(map.Control(21), "VCO2_F");
}

TEST_F(MidiOnTheSystem, TheClockStepsEverySixteenthFromStartUntilStop) {
  // Steps 0..3 make a loop the clock can be seen to walk.
  panel.UserType(panel.Get("tMax"), "3");
  panel.UserType(panel.Get("tMin"), "1");
  midi.SetClockSync(true);
  EXPECT_FALSE(system.lfo().StepsSequencer());
  // Twelve clocks would be two steps if the sequencer were running.
  Send(std::vector<std::uint8_t>(12, 0xF8));
  EXPECT_EQ(system.sequencer().SelectedStep(), 0) << "no stepping before Start";
  Send({0xFA});
  EXPECT_EQ(system.sequencer().SelectedStep(), 1) << "Start selects the lower bound";
  std::vector<int> steps;
  // MIDI sends 24 clocks a quarter note, so a sixteenth is 6 and this loop covers four steps: 2,
  // 3, back to the lower bound 1, then 2.
  for (int clock = 1; clock <= 24; ++clock) {
    Send({0xF8});
    if (clock % 6 == 0) steps.push_back(system.sequencer().SelectedStep());
    // One clock before each step is due, the selection must still be the previous one. A step that
    // comes early fails here.
    if (clock % 6 == 5) {
      EXPECT_EQ(system.sequencer().SelectedStep(), steps.empty() ? 1 : steps.back());
    }
  }
  EXPECT_EQ(steps, (std::vector<int>{2, 3, 1, 2}));
  Send({0xFC});
  Send(std::vector<std::uint8_t>(12, 0xF8));
  EXPECT_EQ(system.sequencer().SelectedStep(), 2) << "Stop stops";
  Send({0xFB});
  Send(std::vector<std::uint8_t>(6, 0xF8));
  EXPECT_EQ(system.sequencer().SelectedStep(), 3) << "Continue goes on from there";
  midi.SetClockSync(false);
  EXPECT_TRUE(system.lfo().StepsSequencer());
  // If these counted, Start would select 1 and the six clocks would move on to 2. Staying at 3
  // shows that both are ignored.
  Send({0xFA, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8});
  EXPECT_EQ(system.sequencer().SelectedStep(), 3) << "without sync the clock is ignored";
}

TEST_F(MidiOnTheSystem, WhileInTimeTheLfoGatesButDoesNotStep) {
  panel.UserType(panel.Get("tMax"), "15");
  panel.UserSetValue(panel.Get("cLFO1_SEQ1"), 1);
  panel.UserSetValue(panel.Get("cLFO1_Gate1"), 1);
  panel.UserSetValue(panel.Get("LFO1Rate"), 0);
  midi.SetClockSync(true);
  const ControlId timer = panel.Get("TLFO1");
  bool gated = false;
  // The timer is raised by hand, so the test does not depend on real time. The gate may open and
  // close again within the loop, so it is enough that it was seen open once.
  for (int i = 0; i < 20; ++i) {
    panel.RaiseTimer(timer);
    gated = gated || (Reg()[4] & 1);
  }
  EXPECT_EQ(system.sequencer().SelectedStep(), 0);
  EXPECT_TRUE(gated);
  midi.SetClockSync(false);
  // The same number of ticks now does move the sequencer, so the sync was what held it before.
  for (int i = 0; i < 20; ++i) panel.RaiseTimer(timer);
  EXPECT_NE(system.sequencer().SelectedStep(), 0);
}

TEST_F(MidiOnTheSystem, TheComputerKeyboardPlaysByPositionThroughTheSamePath) {
  midi.Player().SetMode(VoiceMode::Poly);
  ComputerKeyboard keys(midi.Player());
  EXPECT_TRUE(keys.KeyDown('z'));
  EXPECT_EQ(ChipF(0), NoteRegister(48, Tuning{}));
  EXPECT_EQ(Sent()[4] & 1, 1);
  Take();
  EXPECT_TRUE(keys.KeyDown('z'));
  EXPECT_EQ(Take(), Writes{}) << "auto-repeat is no new note";
  // Upper case is taken as the same key, so Shift or Caps Lock does not silence the keyboard.
  EXPECT_TRUE(keys.KeyDown('Q'));
  EXPECT_EQ(ChipF(1), NoteRegister(60, Tuning{}));
  keys.KeyDown('2');
  EXPECT_EQ(ChipF(2), NoteRegister(61, Tuning{}));
  keys.KeyUp('2');
  // Moving the octave while 'z' is held: its key-up still ends the note it began.
  keys.KeyDown(']');
  keys.KeyUp(']');
  EXPECT_EQ(keys.OctaveShift(), 1);
  // With the octave now one up, 'z' would work out as 48 + 12 = 60, the note 'Q' still holds. The
  // key has to end the note it began, or the wrong voice would close.
  keys.KeyUp('z');
  EXPECT_EQ(Sent()[4] & 1, 0);
  // The shift applies to new notes: 50 + 12 = 62. Both free voices could take it, and the one
  // released first is used.
  keys.KeyDown('x');  // VCO 3 was released before VCO 1
  EXPECT_EQ(ChipF(2), NoteRegister(50 + 12, Tuning{}));
  // More presses than the range allows, each with its key-up so that none can pass for
  // auto-repeat. The shift stops at its lower limit.
  for (int i = 0; i < 10; ++i) {
    keys.KeyDown('[');
    keys.KeyUp('[');
  }
  EXPECT_EQ(keys.OctaveShift(), ComputerKeyboard::kMinShift);
  EXPECT_FALSE(keys.KeyDown('a')) << "no note there";
  EXPECT_FALSE(keys.KeyDown('1'));
  // 'Q' and 'x' are still held here, on the second and third voices; the first was already closed.
  keys.ReleaseAll();
  EXPECT_EQ(Sent()[4] & 1, 0);
  EXPECT_EQ(Sent()[11] & 1, 0);
  EXPECT_EQ(Sent()[18] & 1, 0);
}

TEST(ComputerKeyboardLayout, ScanCodesByPositionAndTheTrackerRows) {
  EXPECT_EQ(KeyForScanCode(52), 'z');
  EXPECT_EQ(KeyForScanCode(24), 'q');
  EXPECT_EQ(KeyForScanCode(11), '2');
  EXPECT_EQ(KeyForScanCode(61), '/');
  EXPECT_EQ(KeyForScanCode(34), '[');
  EXPECT_EQ(KeyForScanCode(9), 0) << "Escape";
  EXPECT_EQ(KeyForScanCode(111), 0) << "the arrow keys";
  // Both rows of an octave, white and black keys in order.
  const char* lower = "zsxdcvgbhnjm";
  const char* upper = "q2w3er5t6y7u";
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(ComputerKeyboard::BaseNote(lower[i]), 48 + i) << lower[i];
    EXPECT_EQ(ComputerKeyboard::BaseNote(upper[i]), 60 + i) << upper[i];
  }
}

}  // namespace
}  // namespace sidpanel
