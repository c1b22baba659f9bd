// SPDX-License-Identifier: GPL-2.0-or-later
// Playing from a script: MIDI bytes and the computer keyboard reach the chip as pitch and gate
// over the sound (the sliders keep the sound), the options pick voices, channel and tuning, glide
// and arpeggiator, and the controller map file's mistakes are named without stopping the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e_support.h"

namespace sidpanel::e2e {
namespace {

class HeadlessMidi : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
    // The user's own controller map must not change what these runs do.
    std::ofstream(box.root() / "midi.conf") << "7 sVolume\n";
  }
  Outcome Run(const std::string& script, std::vector<std::string> extra = {}) {
    extra.insert(extra.end(), {"--midi-map", (box.root() / "midi.conf").string()});
    return box.Headless(script, "emulated", extra);
  }
  Sandbox box;
};

// C5 on both clocks the tests use, and the shipped preset 1's frequencies.
constexpr int kC5Pal = 8910;
int PresetFrequency(int voice) {
  const StartUp start = ExpectedStartUp();
  return start.image[7 * voice] + 256 * start.image[7 * voice + 1];
}

// The frequency register of a voice in a line of "sent" or "reg".
int Frequency(const std::string& line, int voice) {
  std::istringstream in(line);
  std::vector<int> r;
  for (int x; in >> x;) r.push_back(x);
  return r.size() < 32 ? -1 : r[7 * voice] + 256 * r[7 * voice + 1];
}

TEST_F(HeadlessMidi, ANoteSetsTheChipNotTheSliderAndTheKeyboardPlaysTheSame) {
  const Outcome run =
      Run("midi 90 48 64\nget VCO1_F\nreg\nsent\nmidi 80 48 00\nkeydown q\nkeydown q\nsent\n"
          "keyup q\nmidi b0 07 7f\nget sVolume\nplayed\n",
          {"--midi-mode", "mono"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto out = run.OutLines();
  ASSERT_EQ(out.size(), 8u);
  const StartUp start = ExpectedStartUp();
  EXPECT_EQ(out[0], std::to_string(PresetFrequency(0))) << "the slider keeps the sound";
  EXPECT_EQ(out[1], Join(start.image)) << "so does the image";
  // The chip has the note and the open gate, the rest of the control register as it was.
  std::vector<int> chip = start.image;
  chip[0] = kC5Pal & 0xFF, chip[1] = kC5Pal >> 8;
  chip[4] |= 1;
  EXPECT_EQ(out[2], Join(chip));
  EXPECT_EQ(Frequency(out[3], 0), 4455) << "q is C4";
  EXPECT_EQ(out[4], "15");
  EXPECT_EQ(out[5], "VCO1 spielt C4 \u00b7 Klang A4") << "released, it keeps its pitch";
  // After start-up: the frequency (low byte first), then the gate (closed first when step 0
  // left it open, so the envelope starts again); the note-off closes it.
  std::vector<std::string> want = {Reg(0, kC5Pal & 0xFF), Reg(1, kC5Pal >> 8)};
  if (start.image[4] & 1) want.push_back(Reg(4, start.image[4] & ~1));
  want.insert(want.end(), {Reg(4, chip[4]), Reg(4, chip[4] & ~1)});
  auto board = From(DecodeBoard(run.trace), DecodeBoard(start.trace).size());
  board.resize(std::min(board.size(), want.size()));
  EXPECT_EQ(board, want);
}

TEST_F(HeadlessMidi, OptionsChooseVoicesChannelAndTuning) {
  struct Case {
    std::vector<std::string> options;
    std::string script;                               // each "sent" gives a line
    std::vector<std::pair<int, int>> voiceFrequency;  // per line
  };
  const Case cases[] = {
      // The default plays the whole sound: VCO 1 leads, VCO 2 and 3 keep their intervals.
      {{"--tuning", "440"}, "midi 90 48 64\nsent\n", {{0, kC5Pal}}},
      {{"--midi-mode", "sound"},
       "midi 90 48 64\nsent\n",
       {{1,
         static_cast<int>(std::lround(PresetFrequency(1) * double(kC5Pal) / PresetFrequency(0)))}}},
      {{"--midi-mode", "unison"}, "midi 90 48 64\nsent\n", {{0, kC5Pal}}},
      {{"--midi-mode", "mono"}, "midi 90 45 64 48 64\nsent\n", {{0, kC5Pal}}},
      {{"--midi-mode", "mono", "--midi-channel", "2"},
       "midi 90 48 64\nsent\nmidi 91 48 64\nsent\n",
       {{0, PresetFrequency(0)}, {0, kC5Pal}}},
      {{"--midi-mode", "multi"}, "midi 91 48 64\nsent\n", {{1, kC5Pal}}},
      {{"--clock", "ntsc"}, "midi 90 48 64\nsent\n", {{0, 8584}}},
      {{"--tuning", "432"}, "midi 90 45 64\nsent\n", {{0, 7356}}},
  };
  for (const Case& c : cases) {
    const Outcome run = Run(c.script, c.options);
    EXPECT_EQ(run.status, 0) << c.options[0] << ": " << run.err;
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), c.voiceFrequency.size()) << c.options[0] << " " << c.options[1];
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(Frequency(lines[i], c.voiceFrequency[i].first), c.voiceFrequency[i].second)
          << c.options[0] << " " << c.options[1] << ", line " << i;
    }
  }
  // Unison spreads VCO 2 above and VCO 3 below the note.
  const auto unison = Run("midi 90 48 64\nsent\n", {"--midi-mode", "unison"}).OutLines();
  ASSERT_EQ(unison.size(), 1u);
  EXPECT_GT(Frequency(unison[0], 1), kC5Pal);
  EXPECT_LT(Frequency(unison[0], 2), kC5Pal);
  const auto plain =
      Run("midi 90 48 64\nsent\n", {"--midi-mode", "unison", "--unison-detune", "0"}).OutLines();
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(Frequency(plain[0], 2), kC5Pal);
}

TEST_F(HeadlessMidi, GlideArpeggiatorAndModeAreScriptCommands) {
  const Outcome run =
      Run("midi-mode mono\nglide 50\nmidi 90 45 64\nmidi 90 48 64\ntick 2\nsent\nwait 100\nsent\n"
          "glide off\nmidi 80 45 00 80 48 00\narp on rate 20 pattern down octaves 2\narp\n"
          "midi 90 45 64\nsent\nwait 20\nsent\nwait 20\nsent\narp off\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto out = run.OutLines();
  ASSERT_EQ(out.size(), 6u);
  const int a4 = 7493;
  const int midway = Frequency(out[0], 0);
  EXPECT_GT(midway, a4);
  EXPECT_LT(midway, kC5Pal) << "10 ms into a 50 ms glide";
  EXPECT_EQ(Frequency(out[1], 0), kC5Pal);
  EXPECT_EQ(out[2], "on rate 20 pattern down octaves 2 latch off");
  EXPECT_NEAR(Frequency(out[3], 0), 2 * a4, 2) << "down from A5";
  EXPECT_EQ(Frequency(out[4], 0), a4);
  EXPECT_NEAR(Frequency(out[5], 0), 2 * a4, 2);
  // The choice of mode is kept in the controller map's file.
  const std::string map = ReadBytes(box.root() / "midi.conf");
  EXPECT_NE(map.find("mode mono"), std::string::npos) << map;
  EXPECT_NE(map.find("7 sVolume"), std::string::npos) << map;
  for (const char* bad : {"arp rate 1\n", "arp pattern sideways\n", "glide soon\n",
                          "midi-mode duo\n", "played 1\n"}) {
    EXPECT_EQ(Run(bad).status, 2) << bad;
  }
}

// The same session twice, once with notes, bends and the arpeggiator between the user's own edits:
// every file it leaves is the same, whatever the voice mode.
TEST(HeadlessPlaying, NotesLeaveEveryFileAsTheSessionWithoutThemDoes) {
  if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
  struct Step {
    std::string edit;   // the user's
    std::string notes;  // playing, left out of the plain run
  };
  const std::vector<Step> session = {
      {"set VCO1_PWM 1234\n", "midi 90 45 64\nwait 50\nmidi e0 00 60\n"},
      {"midi c0 02\n", "midi 90 48 64 90 4c 64\nwait 30\nmidi 80 45 00\n"},
      {"set VCO2_F 4000\n", "glide 40\nmidi 90 50 64\ntick 3\n"},
      {"midi c0 04\n", "midi e0 7f 7f\narp on rate 10\nmidi 90 3c 64 90 40 64\nwait 35\n"},
      {"set Filter_Cutoff 800\ndblclick F00(2)\n", "wait 20\nclick kInit\n"},
      {"set cLFO1_SEQ1 1\nset cLFO1_Gate1 1\n", "midi 90 3e 64\nwait 300\nmidi 80 3e 00\n"},
      {"wait 200\nmidi c0 00\n", "midi 90 41 64\nwait 20\n"},
  };
  for (const char* mode : {"sound", "poly", "unison", "multi"}) {
    std::string plain, played;
    for (const Step& s : session) {
      // The Init click is the user's in both runs; it only sits among the notes to be played over.
      plain += s.edit + (s.notes.find("kInit") != std::string::npos ? "click kInit\n" : "");
      played += s.edit + s.notes;
      // The notes' waits are time the plain run spends too.
      std::istringstream lines(s.notes);
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("wait", 0) == 0 || line.rfind("tick", 0) == 0) plain += line + "\n";
      }
    }
    plain += "ende\n";
    played += "midi b0 7b 00\nende\n";
    Sandbox without, with;
    for (Sandbox* box : {&without, &with}) std::ofstream(box->root() / "midi.conf") << "";
    const auto run = [mode](Sandbox& box, const std::string& script) {
      return box.Headless(script, "emulated",
                          {"--midi-mode", mode, "--midi-map", (box.root() / "midi.conf").string()});
    };
    const Outcome a = run(without, plain), b = run(with, played);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    std::vector<std::string> names = {"Default.SQF"};
    for (int n = 1; n <= 9; ++n) names.push_back(std::to_string(n) + ".6581");
    for (const std::string& name : names) {
      EXPECT_EQ(ReadNumbers(with.presets() / name), ReadNumbers(without.presets() / name))
          << mode << ": " << name;
    }
  }
}

TEST_F(HeadlessMidi, AProgramChangeSavesTheSlotLeftLikeAClick) {
  const Outcome run = Run("set VCO1_PWM 1234\nmidi c0 04\nget PS5\nstate\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.OutLines()[0], "1");
  EXPECT_NE(run.out.find("CurrentPreset=5"), std::string::npos);
  const auto saved = ReadNumbers(box.presets() / "1.6581");
  EXPECT_EQ(saved[2], 1234 & 0xFF);
  EXPECT_EQ(saved[3], 1234 >> 8);
}

TEST_F(HeadlessMidi, ABadMapLineIsNamedAndTheOtherBindingsWork) {
  const auto map = box.root() / "midi.conf";
  std::ofstream(map) << "74 Filter_Cutoff\n74 sVolume\n20 NoSuch\n21 sVolume\n";
  const Outcome run = Run("midi b0 15 7f b0 4a 00\nget sVolume\nget Filter_Cutoff\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find(map.string() + ":2: controller 74 is already bound to Filter_Cutoff"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(map.string() + ":3: \"NoSuch\""), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "15\n0\n");
}

TEST_F(HeadlessMidi, TheClockStepsTheSequencerFromItsLowerBound) {
  const Outcome run = Run(
      "type tMin 2\nmidi fa\nstate\nmidi f8 f8 f8 f8 f8 f8 f8 f8 f8 f8 f8 f8\nstate\nmidi fc f8 f8 "
      "f8 f8 f8 f8\nstate\n",
      {"--midi-clock"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto out = run.OutLines();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].rfind("SelectedStep=2 ", 0), 0u) << out[0];
  EXPECT_EQ(out[1].rfind("SelectedStep=4 ", 0), 0u) << out[1];
  EXPECT_EQ(out[2].rfind("SelectedStep=4 ", 0), 0u) << out[2];
}

// Headless in real time the port is opened when asked for; with no MIDI system that is one
// message, and the run goes on.
TEST(MidiSystem, NoneThereIsOneMessageAndTheRunGoesOn) {
  Sandbox box;
  ::setenv("JACK_DEFAULT_SERVER", "sidpanel-no-such-server", 1);
  struct Case {
    std::vector<std::string> options;
    int midiLines;
  };
  for (const Case& c : {Case{{"--realtime"}, 0}, Case{{"--realtime", "--midi-api", "jack"}, 1}}) {
    const Outcome run = box.Headless("wait 10\nmidi 90 48 64\nplayed\n", "none", c.options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("VCO1 spielt C5", 0), 0u) << run.out;
    int midiLines = 0;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) {
      if (line.find("MIDI") != std::string::npos) ++midiLines;
      EXPECT_EQ(line.rfind("sidpanel: ", 0), 0u) << "a library's own complaint: " << line;
    }
    EXPECT_EQ(midiLines, c.midiLines) << run.err;
  }
  ::unsetenv("JACK_DEFAULT_SERVER");
}

// An ASID stream from the script: its writes reach the chip as they come, the panel shows it, a
// malformed message and a muted voice change nothing of it, and the stop gives the chip the
// panel's own sound back; no file changes.
TEST_F(HeadlessMidi, AnAsidStreamPlaysOnTheChipAndTheStopGivesThePanelsSoundBack) {
  const auto before = Snapshot(box.presets());
  const Outcome run =
      Run("midi F0 2D 4C F7\n"
          // Register 0 = 0x34, 24 = 0x0F, and the control register 4 twice: gate closed, opened.
          "midi F0 2D 4E 01 00 00 13 00 00 00 00 34 0F 40 41 F7\n"
          "get sVolume\n"
          "get VCO1_F\n"
          "midi F0 2D 4E 03 00 00 00 00 00 00 00 10 F7\n"
          "asid mute 1 on\n"
          "midi F0 2D 4E 00 00 00 02 00 00 00 00 41 F7\n"
          "asid\n"
          "midi F0 2D 4D F7\n"
          "sent\n"
          "reg\n"
          "get sVolume\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const StartUp start = ExpectedStartUp();
  const auto out = run.OutLines();
  ASSERT_EQ(out.size(), 11u) << run.out;
  EXPECT_EQ(out[0], "15") << "the panel shows the stream's volume";
  EXPECT_EQ(out[1], std::to_string(0x34 + 256 * start.image[1]));
  EXPECT_EQ(std::vector<std::string>(out.begin() + 2, out.begin() + 8),
            (std::vector<std::string>{"stream playing", "played 2",
                                      "refused 1 (last: the masks claim more values than follow)",
                                      "too-long 0", "muted 1", "filter stream"}));
  EXPECT_EQ(out[8], Join(start.image)) << "the chip has the panel's sound again";
  EXPECT_EQ(out[9], Join(start.image)) << "the image never had the stream";
  EXPECT_EQ(out[10], std::to_string(start.image[24] & 0x0F));

  // The stream in its order, the mute (level, then the gate closed), the muted gate staying
  // closed, then the panel's sound whole.
  std::vector<std::string> want = {Reg(0, 0x34), Reg(24, 0x0F), Reg(4, 0x40), Reg(4, 0x41)};
  if (start.image[6] != 0) want.push_back(Reg(6, 0));
  want.insert(want.end(), {Reg(4, 0x40), Reg(4, 0x40)});
  const auto whole = Regs(start.image);
  want.insert(want.end(), whole.begin(), whole.end());
  want.push_back(Reg(24, 0));  // the end of the script silences the chip
  EXPECT_EQ(From(DecodeBoard(run.trace), DecodeBoard(start.trace).size()), want);
  EXPECT_EQ(Touched(before, Snapshot(box.presets())), std::vector<std::string>{});
}

// A stream that stops sending without its stop gives the chip back after two quiet seconds of
// the script's time, between the LFO's ticks.
TEST_F(HeadlessMidi, AQuietAsidStreamGivesTheChipBack) {
  const Outcome run =
      Run("set cLFO1on 0\n"
          "midi F0 2D 4C F7\n"
          "midi F0 2D 4E 01 00 00 01 00 00 00 00 34 0F F7\n"
          "wait 1900\n"
          "get sVolume\n"
          "wait 200\n"
          "asid\n"
          "sent\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto out = run.OutLines();
  ASSERT_EQ(out.size(), 8u) << run.out;
  EXPECT_EQ(out[0], "15") << "still the stream's";
  EXPECT_EQ(out[1], "stream paused");
  EXPECT_EQ(out[7], Join(ExpectedStartUp().image)) << "the panel's sound is back on the chip";
}

TEST(MidiCommandLine, RefusesBadValues) {
  Sandbox box;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--midi-mode", "duo"},
                                               {"--glide", "-5"},
                                               {"--arp", "sideways"},
                                               {"--arp-rate", "1/12"},
                                               {"--arp-octaves", "4"},
                                               {"--unison-detune", "x"},
                                               {"--midi-channel", "17"},
                                               {"--midi-channel", "0"},
                                               {"--midi-api", "coreaudio"},
                                               {"--tuning", "44O"},
                                               {"--tuning", "50"}}) {
    const Outcome run = box.Exec(args);
    EXPECT_EQ(run.status, 2) << args[0] << " " << args[1];
    EXPECT_NE(run.err.find(args[1]), std::string::npos) << run.err;
  }
  const Outcome help = box.Exec({"--help"});
  for (const char* option :
       {"--midi-in", "--midi-api", "--midi-mode", "--midi-channel", "--midi-map", "--midi-clock",
        "--tuning", "--glide", "--arp", "--arp-rate", "--arp-octaves", "--arp-latch",
        "--unison-detune", "midi-mode MODE", "glide MS", "arp WORDS", "played"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace sidpanel::e2e
