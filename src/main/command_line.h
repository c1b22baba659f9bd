// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The sidpanel command line: its options, their checks and the help text.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "midi/midi_input.h"

namespace sidpanel {

struct Options {
  std::string port = "auto";  // auto, ppdev, direct, emulated, none, asid
  // What follows "asid:", "ppdev:" or "direct:" in --port: part of a MIDI port's name, a device
  // node (/dev/parportN), a base address (as given; directBase holds its value).
  std::string portTarget;
  std::int32_t directBase = 0;
  // Root's --unsafe-port: direct:BASE even where the kernel lists no parallel port.
  bool unsafePort = false;
  std::string midiApi = "auto";  // alsa, jack; auto: the ALSA sequencer if there is one, else JACK
  std::optional<std::filesystem::path> presetDir;
  bool headless = false;
  // Headless on the emulated board or no link: real time in place of virtual time.
  bool realtime = false;
  std::optional<std::string> script, busTrace, wav;
  // Where the WAV file is written while the run lasts (a temporary beside --wav); empty: --wav.
  std::string wavWritePath;
  std::string chip = "6581";  // 6581, 8580
  std::string clock = "pal";  // pal, ntsc
  // The emulated board's output: clean (the silent chip's DC steps taken away) or authentic.
  std::string outputStage = "clean";
  // The window's language: "de", "en", or empty for the one kept in the settings (German at
  // first). The headless driver prints the core's own texts in any case.
  std::string language;
  // Live sound of the emulated board.
  std::string audio = "auto";  // auto, jack, pulse, alsa
  std::optional<std::string> audioDevice;
  unsigned audioBuffer = 128;  // frames per callback asked for
  int audioLatencyMs = 0;      // a held live latency; 0: it follows what it measures
  bool noConnect = false;      // JACK: leave our ports unconnected
  // --wav: leave out what comes before this many milliseconds (the start-up).
  std::int64_t renderFromMs = 0;
  // With a real chip link: "silent" (--monitor) or "audible" also feed an emulated chip with the
  // chip's writes, for the view and, audible, through the sound card. Empty: no monitor.
  std::string monitor;
  // Playing: MIDI input and the note table (whose clock follows --clock).
  MidiSettings midi;
  bool diagnose = false;  // print the diagnostic report and exit
  // A bank as one file: --export-bank NAME FILE, --import-bank FILE [NAME]. Either opens no
  // window and ends when done.
  std::optional<std::string> exportBank, exportFile;
  std::optional<std::string> importFile, importName;
};

// Lines --help prints after the help text, from the options parsed before --help: the sound
// directory that run would use.
using HelpFooter = std::function<std::string(const Options&)>;

// The help's text in `language` ("de", "en", or empty when the command line names none): the
// translation of `english` (marked TRANSLATABLE("Help", ...)), or `english` itself.
using HelpTranslator = std::function<std::string(const std::string& language, const char* english)>;

// Parses argv into `options`. Returns an exit status when the program should stop now: 0 after
// printing the help or the version to `out`, 2 after a mistake (told on `err` by BadOption).
// Without a translator the help is English.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& options, std::ostream& out,
                                    std::ostream& err, const HelpFooter& helpFooter = {},
                                    const HelpTranslator& helpTranslator = {});

// Tells the user about a mistake in how the program was started; returns the exit status 2.
int BadOption(std::ostream& err, const std::string& message);

}  // namespace sidpanel
