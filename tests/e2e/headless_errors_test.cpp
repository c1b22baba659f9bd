// SPDX-License-Identifier: GPL-2.0-or-later
// What goes wrong, seen from outside: script lines that cannot be carried out, saves that fail at
// "Ende", sound files that cannot be read at start-up, and the command line.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "e2e_support.h"

namespace sidpanel::e2e {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// ---- Script lines that cannot be carried out

struct BadLine {
  const char* line;
  std::vector<std::string> mentions;  // what the message must name
};

void PrintTo(const BadLine& bad, std::ostream* os) {
  *os << '"' << bad.line << '"';
}

class ScriptErrorTest : public ::testing::TestWithParam<BadLine> {
 protected:
  void SetUp() override {
    if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
  }
  Sandbox box;
};

// An edit first, and "ende" after the bad line: the run stops at the bad line, so nothing is saved.
// The comment, the blank and the all-blank line count as lines; the CR of a CR LF line is no part
// of the command.
TEST_P(ScriptErrorTest, NamesTheLineAndStopsWithoutSaving) {
  const auto before = Snapshot(box.presets());
  const Outcome run = box.Headless(std::string("# an edit first\nset sVolume 3\r\n\n   \n") +
                                   GetParam().line + "\nende\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  const auto errors = run.ScriptErrors();
  ASSERT_EQ(errors.size(), 1u) << run.err;
  EXPECT_EQ(errors[0].rfind("line 5: ", 0), 0u) << errors[0];
  for (const auto& part : GetParam().mentions) EXPECT_TRUE(Contains(errors[0], part)) << errors[0];
  EXPECT_EQ(Touched(before, Snapshot(box.presets())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrorTest,
    ::testing::Values(
        // Unknown commands and controls.
        BadLine{"frobnicate 3", {"unknown command", "\"frobnicate\""}},
        BadLine{"SET sVolume 3", {"unknown command", "\"SET\""}},
        BadLine{"set VCO9_F 3", {"unknown control", "VCO9_F"}},
        BadLine{"click cTrig1(16)", {"unknown control", "cTrig1(16)"}},
        BadLine{"get Nope.Value", {"unknown control", "Nope"}},
        // Values outside the control's domain.
        BadLine{"set sVolume 16", {"16", "0..15"}}, BadLine{"set VCO1_F -1", {"-1", "0..65535"}},
        BadLine{"set sTrig1(0) 0", {"0", "1..5"}}, BadLine{"set VCO1_cTri 2", {"0 or 1", "2"}},
        BadLine{"set PS2 0", {"0"}},
        // Disabled controls: one by design, two by detection.
        BadLine{"click kTest", {"kTest", "disabled"}},
        BadLine{"click cLPT2", {"cLPT2", "disabled"}},
        BadLine{"set cLPT3 1", {"cLPT3", "disabled"}},
        // Arguments that do not fit the command or the control.
        BadLine{"set sVolume", {"usage: set NAME VALUE"}},
        BadLine{"set sVolume 5 6", {"usage: set NAME VALUE"}},
        BadLine{"set sVolume loud", {"\"loud\"", "whole number"}},
        BadLine{"set sVolume 1.5", {"\"1.5\"", "whole number"}},
        BadLine{"set VCO1_cTri +-0", {"\"+-0\"", "whole number"}}, BadLine{"set Main 1", {"Main"}},
        BadLine{"set tMin 3", {"tMin"}}, BadLine{"click Main", {"window"}},
        BadLine{"click", {"usage: click NAME"}},
        BadLine{"dblclick kInit", {"kInit", "double-click"}},
        BadLine{"type sVolume 3", {"sVolume", "text box"}},
        BadLine{"type", {"usage: type NAME TEXT"}}, BadLine{"key Enter", {"usage: key Escape"}},
        BadLine{"wait", {"usage: wait MS"}}, BadLine{"wait -5", {"\"-5\""}},
        BadLine{"wait 5ms", {"\"5ms\""}},
        BadLine{"wait 9223372036854775807", {"9223372036854775807"}},
        BadLine{"tick 1 2", {"usage: tick [N]"}}, BadLine{"tick x", {"\"x\""}},
        BadLine{"store 17", {"\"17\"", "0 to 16"}}, BadLine{"store", {"usage: store COL"}},
        BadLine{"get Main.Colour", {"\"Colour\""}}, BadLine{"get sVolume.Text", {"\"Text\""}},
        BadLine{"get LFO1S.Caption", {"\"Caption\""}}, BadLine{"reg 1", {"usage: reg"}},
        BadLine{"state now", {"usage: state"}}, BadLine{"ende now", {"usage: ende"}},
        // The library of banks.
        BadLine{"bank Nope", {"no bank", "\"Nope\""}}, BadLine{"bank", {"usage: bank NAME"}},
        BadLine{"bank ../presets", {"no bank"}}, BadLine{"name 0 Lead", {"usage: name N TEXT"}},
        BadLine{"name", {"usage: name N TEXT"}}, BadLine{"get PS1.Names", {"\"Names\""}},
        // MIDI and the computer keyboard.
        BadLine{"midi", {"midi", "no bytes"}}, BadLine{"midi 90 3c", {"incomplete"}},
        BadLine{"midi 3c 64", {"\"3c\"", "no status"}},
        BadLine{"midi 90 3c 1g", {"\"1g\"", "two hex digits"}},
        BadLine{"midi 90 3c 100", {"\"100\"", "two hex digits"}},
        BadLine{"keydown", {"usage: keydown KEY"}}, BadLine{"keydown a", {"\"a\"", "piano"}},
        BadLine{"keyup qq", {"\"qq\""}}));

TEST(ScriptFileTest, IsReadLikeStandardInputAndCountsItsOwnLines) {
  Sandbox box;
  const auto script = box.root() / "script.txt";
  std::ofstream(script) << "get tMax\n\nbogus\nget tMin\n";
  const Outcome run = box.Headless("get tMin\n", "none", {"--script", script.string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "15\n");
  EXPECT_EQ(run.ScriptErrors(), (std::vector<std::string>{"line 3: unknown command \"bogus\""}));
}

// ---- Saves that fail at "Ende"

struct FailedSave {
  const char* name;
  const char* blocked;                // the file made a directory, or "" for the whole preset dir
  bool presetLoads;                   // whether start-up can still read preset 1
  std::vector<std::string> reported;  // files the user is told about
  std::vector<std::string> written;   // files that are still saved
};

void PrintTo(const FailedSave& c, std::ostream* os) {
  *os << c.name;
}

class FailedSaveTest : public ::testing::TestWithParam<FailedSave> {
 protected:
  void SetUp() override {
    if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
  }
  Sandbox box;
};

// A file that is a directory cannot be replaced, whoever runs the test (root included), and
// neither can anything in a "directory" that is a plain file.
TEST_P(FailedSaveTest, TellsTheUserTriesTheOtherFileAndExitsWithOne) {
  const FailedSave& c = GetParam();
  fs::path dir = box.presets();
  if (*c.blocked) {
    fs::remove(dir / c.blocked);
    fs::create_directory(dir / c.blocked);
  } else {
    dir = box.root() / "not-a-directory";
    std::ofstream(dir) << "x";
  }
  const std::vector<std::string> args = {"--headless",
                                         "--port",
                                         "emulated",
                                         "--preset-dir",
                                         dir.string(),
                                         "--bus-trace",
                                         box.traceFile().string()};
  // What start-up alone tells the user (it cannot read a file that is a directory either).
  const Outcome startUp = box.Exec(args, "set sVolume 6\n");
  ASSERT_EQ(startUp.status, 0) << startUp.err;

  const auto before = *c.blocked ? Snapshot(dir) : std::map<std::string, FileState>{};
  const Outcome run = box.Exec(args, "set sVolume 6\nende\nstate\n");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "") << "the run ends at the failed Ende";

  // Ende names each file it could not save.
  ASSERT_EQ(run.err.rfind(startUp.err, 0), 0u) << run.err;
  const std::string endeSays = run.err.substr(startUp.err.size());
  for (const auto& file : c.reported) EXPECT_TRUE(Contains(endeSays, file)) << endeSays;
  for (const auto& file : c.written) EXPECT_FALSE(Contains(endeSays, file)) << endeSays;
  if (*c.blocked) {
    const auto after = Snapshot(dir);
    EXPECT_EQ(Touched(before, after), c.written)
        << "only the saves that could be made, no leftovers";
    EXPECT_TRUE(fs::is_directory(dir / c.blocked));
  }
  // A failed run leaves no bus trace, and no part of one.
  EXPECT_TRUE(run.trace.empty());
  EXPECT_FALSE(fs::exists(box.traceFile()));
  for (const auto& entry : fs::directory_iterator(box.root())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedSaveTest,
                         ::testing::Values(FailedSave{
                             "PresetDirIsAFile", "", false, {"1.6581", "Default.SQF"}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Sound files that cannot be read at start-up

TEST(StartUpFileTest, ReportsTheFileAndLineAndGoesOnWithZeros) {
  struct Case {
    const char* file;
    const char* contents;  // nullptr: the file is missing
    const char* reported;  // what stderr must name
    const char* command;
    const char* answer;  // the start of its answer
  };
  const Case cases[] = {
      {"1.6581", nullptr, "1.6581", "get sVolume", "0"},
      {"1.6581", "69\r\n29\r\nabc\r\n", "1.6581: line 3", "reg", "69 29 0 0 "},
      {"Default.SQF", nullptr, "Default.SQF", "store 1", "0 0 0 0 0 0 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.contents ? " malformed" : " missing"));
    Sandbox box;
    fs::remove(box.presets() / c.file);
    if (c.contents) std::ofstream(box.presets() / c.file, std::ios::binary) << c.contents;
    const Outcome run = box.Headless(std::string(c.command) + "\n", "none");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Contains(run.err, c.reported)) << run.err;
    EXPECT_EQ(run.out.rfind(c.answer, 0), 0u) << run.out;
  }
}

// ---- The command line

struct CommandLine {
  std::vector<std::string> args;
  int status;
  std::string out;                  // standard output, exactly, unless it is a fragment below
  std::vector<std::string> outHas;  // fragments of standard output
  std::vector<std::string> errHas;  // fragments of standard error
};

TEST(CommandLineTest, OptionsAndTheirMistakes) {
  const std::string version = std::string("sidpanel ") + SIDPANEL_VERSION + "\n";
  const CommandLine cases[] = {
      {{"--help"},
       0,
       "",
       {"Usage: sidpanel", "--headless", "--bus-trace FILE", "--port P", "--monitor"},
       {}},
      {{"--headless", "--port", "none", "--monitor"},
       2,
       "",
       {},
       {"--monitor needs a real chip link"}},
      {{"--headless", "--port", "emulated", "--monitor=audible"}, 2, "", {}, {"--monitor needs"}},
      {{"--headless", "--monitor=loud"}, 2, "", {}, {"unknown monitor 'loud' (silent, audible)"}},
      {{"--headless", "--help"}, 0, "", {"Usage: sidpanel"}, {}},
      {{"--version"}, 0, "", {version, "Licence: GPL-2.0-or-later"}, {}},
      {{"--preset-dir", "/nowhere/sounds", "--help"},
       0,
       "",
       {"--diagnose", "Headless commands:", "Files:", "Hardware:",
        "Sound directory in use: /nowhere/sounds (from --preset-dir)"},
       {}},
      {{"--diagnose", "--headless"}, 2, "", {}, {"--diagnose and --headless do not go together"}},
      {{"--frobnicate"}, 2, "", {}, {"unknown option '--frobnicate'", "--help"}},
      {{"--headless", "extra"}, 2, "", {}, {"unexpected argument 'extra'"}},
      {{"--headless", "--port", "parallel"}, 2, "", {}, {"unknown port 'parallel'"}},
      {{"--headless", "--port"}, 2, "", {}, {"--port needs a value"}},
      // Named ports: only parallel port devices, only bases clear of the machine's own devices.
      {{"--headless", "--port", "ppdev:/dev/sda"},
       2,
       "",
       {},
       {"'/dev/sda' is no parallel port device"}},
      {{"--headless", "--port", "direct:0x60"}, 2, "", {}, {"'0x60' needs a base address"}},
      {{"--headless", "--port", "direct:0xFC00"}, 2, "", {}, {"between 0x100 and 0xFBFD"}},
      {{"--headless", "--port", "direct:E800"}, 2, "", {}, {"'E800' needs a base address 0xHHHH"}},
      {{"--headless", "--port", "direct", "--unsafe-port"},
       2,
       "",
       {},
       {"--unsafe-port needs --port direct:0xHHHH"}},
      // Refused before any ioperm (this run is root's or not: the base is no parallel port).
      {{"--headless", "--port", "direct:0x1F0"}, 1, "", {}, {"0x1F0 is no parallel port"}},
      {{"--headless", "--port", "asid:"},
       2,
       "",
       {},
       {"asid:NAME needs part of a MIDI port's name"}},
      {{"--headless", "--port", "serial:1"}, 2, "", {}, {"unknown port 'serial:1'"}},
      {{"--headless", "--midi-api", "oss"}, 2, "", {}, {"unknown MIDI system 'oss'"}},
      {{"--headless", "--port="}, 2, "", {}, {"--port needs a value"}},
      {{"--wav", "out.wav"}, 2, "", {}, {"--wav needs --headless"}},
      {{"--script", "s.txt"}, 2, "", {}, {"--script needs --headless"}},
      {{"--realtime"}, 2, "", {}, {"--realtime needs --headless"}},
      // A flag takes no value, and a mistake anywhere is one, even after --version or --help.
      {{"--help=1"}, 2, "", {}, {"--help takes no value"}},
      {{"--headless=1"}, 2, "", {}, {"--headless takes no value"}},
      {{"--version", "--bogus"}, 2, "", {}, {"unknown option '--bogus'"}},
      {{"--help", "--frob=3"}, 2, "", {}, {"unknown option '--frob=3'"}},
      // "--" ends the options: what follows (here the --preset-dir every case gets) is an
      // operand, and the program takes none. A valued option takes "--" as its value.
      {{"--headless", "--"}, 2, "", {}, {"unexpected argument '--preset-dir'"}},
      {{"--headless", "--", "--version"}, 2, "", {}, {"unexpected argument '--version'"}},
      {{"--preset-dir", "--", "--version"}, 0, "", {version}, {}},
      {{"--headless", "--port", "none", "--wav", "out.wav"}, 2, "", {}, {"--wav", "emulated"}},
      {{"--headless", "--port", "none", "--script", "/nonexistent/s.txt"},
       2,
       "",
       {},
       {"/nonexistent/s.txt"}},
      {{"--headless", "--port", "none", "--bus-trace", "/nonexistent/t.txt"},
       2,
       "",
       {},
       {"/nonexistent/t.txt"}},
  };
  for (const CommandLine& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += " " + a;
    SCOPED_TRACE("sidpanel" + shown);
    Sandbox box;
    const auto before = Snapshot(box.presets());
    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(a == "out.wav" ? (box.root() / a).string() : a);
    // An option that lacks its value must stay last.
    if (c.args.back() != "--port")
      args.insert(args.end(), {"--preset-dir", box.presets().string()});
    const Outcome run = box.Exec(args, "ende\n");
    EXPECT_EQ(run.status, c.status);
    if (c.outHas.empty()) {
      EXPECT_EQ(run.out, c.out);
    }
    for (const auto& part : c.outHas) EXPECT_TRUE(Contains(run.out, part)) << run.out;
    if (c.errHas.empty()) {
      EXPECT_EQ(run.err, "");
    }
    for (const auto& part : c.errHas) EXPECT_TRUE(Contains(run.err, part)) << run.err;
    // Nothing ran: no sound saved (the script says "ende"), no WAV file started.
    EXPECT_EQ(Touched(before, Snapshot(box.presets())), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(box.root() / "out.wav"));
  }
}

// --help speaks the language named on the line, else the one chosen in the window's menu; with
// no choice it stays English, as scripts reading it and the manual page have it.
TEST(CommandLineTest, HelpSpeaksTheLanguageNamedOrChosenElseEnglish) {
  const struct {
    std::vector<std::string> args;
    const char* saved;  // the window's language in the settings, or none
    bool german;
  } cases[] = {
      {{"--help"}, nullptr, false},
      {{"--lang", "de", "--help"}, nullptr, true},
      {{"--help", "--lang", "de"}, nullptr, true},
      {{"--help"}, "de", true},
      {{"--lang", "en", "--help"}, "de", false},
      {{"--help"}, "en", false},
  };
  Sandbox box;
  const fs::path config = box.root() / "config";
  std::string english;
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += " " + a;
    SCOPED_TRACE("sidpanel" + shown + (c.saved ? std::string(", saved ") + c.saved : ""));
    fs::remove_all(config);
    if (c.saved) {
      fs::create_directories(config / "sidpanel");
      std::ofstream(config / "sidpanel" / "sidpanel.conf")
          << "[window]\nlanguage=" << c.saved << "\n";
    }
    Sandbox::Running run = box.Start(c.args, {"XDG_CONFIG_HOME=" + config.string()});
    const Outcome done = box.Wait(run);
    ASSERT_EQ(done.status, 0) << done.err;
    // Everything but the last line, which names this machine's sound directory.
    const std::string help = done.out.substr(0, done.out.rfind("\n\n"));
    if (!c.german) {
      EXPECT_EQ(help.rfind("Usage: sidpanel [OPTIONS]\n", 0), 0u) << help;
      if (english.empty()) english = help;
      EXPECT_EQ(help, english) << "English is the same however it was chosen";
      continue;
    }
    EXPECT_EQ(help.rfind("Aufruf: sidpanel [OPTIONEN]\n", 0), 0u) << help;
    for (const char* part : {"Befehle ohne Fenster:", "Dateien:", "Rückgabewert:",
                             "pal (Vorgabe, 985248 Hz)", "0x3BC, 0x278 und 0x378"}) {
      EXPECT_TRUE(Contains(help, part)) << part;
    }
    for (const char* part : {"Options:", "Headless commands:", "Files:", "Exit status:", " and "}) {
      EXPECT_FALSE(Contains(help, part)) << part;
    }
    EXPECT_TRUE(Contains(done.out, "Verwendetes Klangverzeichnis: "));
    for (const char* why :
         {"(from --preset-dir)", "(beside the program)", "(your sound directory)"})
      EXPECT_FALSE(Contains(done.out, why)) << done.out;
  }
}

// A WAV file comes only from the emulated board; a build without one must say so instead of
// ending as if the file had been written.
// The help and the version that cannot be written (a full disk, a closed output) are a failure
// the user is told of, not a success.
TEST(CommandLineTest, HelpAndVersionThatCannotBeWrittenFail) {
  Sandbox box;
  const struct {
    const char* option;
    const char* redirect;
    const char* reason;
  } cases[] = {{"--help", ">/dev/full", "No space left on device"},
               {"--version", ">/dev/full", "No space left on device"},
               {"--version", ">&-", "Bad file descriptor"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.redirect);
    const Outcome run = box.Exec(
        {c.option}, "", {"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" ") + c.redirect});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("sidpanel: write error: ") + c.reason + "\n");
  }
}

TEST(CommandLineTest, WavIsRenderedByTheEmulatedBoardOrRefused) {
  Sandbox box;
  const fs::path wav = box.root() / "out.wav";
  const Outcome run = box.Headless("wait 100\n", "emulated", {"--wav", wav.string()});
  if (!kHaveEmulation) {
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(Contains(run.err, "--wav")) << run.err;
    EXPECT_FALSE(fs::exists(wav));
    return;
  }
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string bytes = ReadBytes(wav);
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 4), "WAVE");
  const auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  // Script time: start-up's 700 ms of board waits and the 100 ms wait, in virtual time.
  const double seconds = static_cast<double>(u32(40)) / u32(28);
  EXPECT_GE(seconds, 0.8 - 1e-3);
  EXPECT_LT(seconds, 0.9);
}

// --realtime keeps the run on the clock of the wall: the script's waits sleep. Without hardware
// the board's start-up waits pass at once (nothing has to settle) yet the bus trace still records
// them, the same as in virtual time. The WAV of a real-time run covers the clock's advance over
// the run, so at least the script's 200 ms. How much shorter than a run that slept the board's
// waits it is depends on the machine's load, so that is the rest benchmark's business, not a
// test's.
TEST(CommandLineTest, RealtimeSleepsThroughTheScriptsWaitsButNotTheBoards) {
  const std::string script = "set cLFO1on 1\nwait 200\n";
  for (const char* port : {"none", "emulated"}) {
    SCOPED_TRACE(port);
    if (std::string(port) == "emulated" && !kHaveEmulation) continue;
    Sandbox virtualBox, realBox;
    const fs::path wav = realBox.root() / "out.wav";
    std::vector<std::string> options = {"--realtime"};
    if (std::string(port) == "emulated") options = {"--realtime", "--wav", wav.string()};
    const Outcome virtualRun = virtualBox.Headless(script, port);
    const auto start = std::chrono::steady_clock::now();
    const Outcome realRun = realBox.Headless(script, port, options);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(realRun.status, 0) << realRun.err;
    ASSERT_EQ(virtualRun.status, 0) << virtualRun.err;
    EXPECT_EQ(realRun.trace, virtualRun.trace);
    EXPECT_NE(std::find(realRun.trace.begin(), realRun.trace.end(), "sleep 100"),
              realRun.trace.end());
    EXPECT_GE(elapsed, std::chrono::milliseconds(200));
    if (std::string(port) != "emulated") continue;
    const std::string bytes = ReadBytes(wav);
    ASSERT_GE(bytes.size(), 44u);
    const auto u32 = [&](std::size_t at) {
      std::uint32_t v = 0;
      for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
      return v;
    };
    const double seconds = static_cast<double>(u32(40)) / u32(28);
    EXPECT_GE(seconds, 0.2 - 1e-3);
    EXPECT_LE(seconds, std::chrono::duration<double>(elapsed).count() + 1e-3);
  }
}

}  // namespace
}  // namespace sidpanel::e2e
