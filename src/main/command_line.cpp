// SPDX-License-Identifier: GPL-2.0-or-later
#include "command_line.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "base/legacy_ports.h"
#include "base/message.h"
#include "chiplink/chip_clock.h"

namespace sidpanel {

namespace {

// The help text is also the manual page: the build turns it into sidpanel.1 (tools/manpage), so
// it keeps the shape that tool reads: a line "Title:" opens a section, an option or command is
// indented two spaces with its text from column 21, continued by lines indented further.
// %1 is the PAL clock, %2 the legacy ports: each fact has one home, in every language.
constexpr const char* kUsage = TRANSLATABLE("Help", R"(Usage: sidpanel [OPTIONS]

A control panel for a MOS 6581 (SID) sound chip on a parallel-port interface board.
Without a board, the built-in emulated board plays through the sound card.

Options:
  --port P          chip link: auto (default: ppdev if it finds a port, else emulated),
                    ppdev, direct (raw I/O, needs CAP_SYS_RAWIO), emulated, none;
                    ppdev:/dev/parportN or direct:0xHHHH for a port card at any address;
                    asid (a board on MIDI, through the virtual port 'sidpanel ASID'; a board
                    connected later gets the start and the whole state) or
                    asid:NAME (to the first MIDI port whose name contains NAME; a hardware
                    port gets no more than a MIDI cable carries);
                    a --port named (not auto) that cannot be used ends the run
  --unsafe-port     root only, with direct:0xHHHH: use a base the kernel lists no parallel
                    port at. Dangerous: writes there can hit a disk controller or reset the
                    machine
  --midi-api API    MIDI system: alsa or jack, for MIDI input and the ASID link; without
                    it, the ALSA sequencer if there is one, else JACK
  --preset-dir DIR  directory of the preset files 1.6581..9.6581 and Default.SQF
                    (default: see Files)
  --headless        no window: read commands from --script FILE or standard input
  --script FILE     the headless script (default: standard input)
  --realtime        headless with --port emulated or none: time is real (waits sleep, and
                    without --wav the emulated board plays through the sound card)
  --bus-trace FILE  write every port access and board wait to FILE
  --wav FILE        headless with the emulated board: render the chip's output to FILE, in
                    the format its suffix names: .wav, .flac, .ogg (and .mp3 where the
                    installed sound-file library writes it)
  --render-from MS  with --wav: leave out the first MS milliseconds (the start-up)
  --monitor[=HOW]   with a real chip (ppdev, direct, asid): an emulated chip gets the same
                    writes, so the view ("Ansicht", F2) shows scopes of what the chip gets;
                    HOW: silent (default) or audible (it also plays through the sound card)
  --chip MODEL      emulated chip: 6581 (default) or 8580
  --clock STD       emulated chip clock: pal (default, %1 Hz) or ntsc; the notes are
                    tuned for it
  --output-stage HOW
                    the emulated board's output: clean (default: changing the volume,
                    filter mode or routing of a silent chip makes no sound) or authentic
                    (the 6581's own thump on each such change, as the real chip has it)
  --lang LANG       the language of the window and of this help: de (German, the window's
                    default) or en (English, the help's); else the one chosen in the menu
                    "Sprache / Language"
  --midi-in NAME    also connect MIDI input to the first output port whose name contains NAME
                    (a virtual input port "sidpanel" is always open in the window; headless
                    in real time, when --midi-in or --midi-api asks for MIDI)
  --midi-mode MODE  how notes play the voices (notes never change the sound or the panel):
                    sound (default: the whole sound plays each note, last note priority),
                    poly (three notes, each voice with the sound's first voice's timbre),
                    mono (VCO 1), unison (all three voices on one note, detuned), multi
                    (MIDI channels 1, 2, 3 play VCO 1, 2, 3 with their own sounds); also
                    "mode NAME" in the controller map file
  --unison-detune CENTS
                    unison's spread: VCO 2 this much above the note, VCO 3 below (default
                    7; 0 for none)
  --glide MS        glide on: each note's pitch moves from the last one over MS
                    milliseconds, in 5 ms steps (CC 5 sets the time, x 10 ms; CC 65 on/off)
  --arp PATTERN     arpeggiator on: the held chord note by note, PATTERN up, down, updown,
                    played (as played) or random
  --arp-rate R      a note every R milliseconds (default 125), or 1/8, 1/16, 1/32 of the MIDI
                    clock
  --arp-octaves N   the arpeggio over 1 (default) to 3 octaves
  --arp-latch       the chord plays on after its keys are released, until a new one
  --midi-channel N  MIDI channel 1..16, or omni (default)
  --midi-map FILE   controller bindings (default: $XDG_CONFIG_HOME/sidpanel/midi.conf)
  --midi-clock      the sequencer steps in time with the MIDI clock (a step every sixteenth)
  --tuning HZ       the pitch of A4 (default 440)
  --audio API       live sound of the emulated board through jack, pulse, alsa or auto
                    (default: the first that answers, in that order)
  --audio-device NAME
                    the output device whose name contains NAME (JACK: the client whose
                    playback ports we connect to, "system" by default)
  --audio-buffer FRAMES
                    frames per period asked for (default 128; JACK runs at its own)
  --audio-latency MS
                    hold the live sound's latency (a write to the sound card) at MS
                    milliseconds instead of following what is measured; it still rises to
                    what the sound card's period needs
  --no-connect      JACK: register the output ports but connect them to nothing
  --export-bank NAME FILE
                    write bank NAME (its nine slots byte for byte and their names) into
                    FILE, a zip archive, and exit; "Standard" is the first bank
  --import-bank FILE [NAME]
                    add the bank in FILE as a new bank NAME (default: the file's name; a
                    name already taken gets a free one, nothing is replaced) and exit; a
                    file that is no bank is refused, naming what is wrong, and nothing is
                    written
  --diagnose        print a report of ports, raw I/O, audio, MIDI and the sound directory
                    for a bug report; exit status 1 when nothing can make sound
  --help            show this help and exit
  --version         show the version and the licence and exit

Headless commands:
  set NAME VALUE    set a control as the user would (slider value, check box 0 or 1,
                    option button 1)
  click NAME        click a button, toggle a check box, select an option button
  dblclick NAME     double-click a step frame, such as F00(3)
  type NAME TEXT    type TEXT into a text box (the rest of the line)
  key Escape        press Escape (the same as "Ende")
  wait MS           let MS milliseconds pass; the LFO ticks every 5 ms of them
  tick [N]          the same as wait 5 x N
  get NAME[.PROP]   print a property: Value, Caption, Enabled, Text or FillColor
  reg, sent         print the register image, the registers last sent
  store COL         print one column of the pattern store
  state             print the step, preset, port and LFO state
  ende              the same as clicking "Ende": save and end
  bank NAME         switch to bank NAME (the slot left is saved as a preset click does,
                    then slot 1 of the bank is loaded); "Standard" is the first bank
  name N TEXT       name slot N of the current bank (the rest of the line; empty: no name),
                    saved at once, the old names into the history
  get PSn.Name      print the name of slot n of the current bank
  midi HH HH ...    MIDI bytes in hex (complete messages), played as if from the MIDI port;
                    ASID (F0 2D 4C F7 start, F0 2D 4E ... F7 registers, F0 2D 4D F7 stop)
                    plays on the chip link
  midi-mode MODE    the voice mode (sound, poly, mono, unison, multi), as the menu sets it
  glide MS|on|off   the glide's time in milliseconds (and on), or the glide on or off
  arp WORDS         the arpeggiator: on, off, rate MS, sync 8|16|32|off, pattern NAME,
                    octaves N, latch on|off (several in one line); "arp" alone prints them
  played            print what each voice plays: "VCO1 spielt A4 · Klang C4", or "VCO1 -"
  asid              print what came in as ASID at the MIDI input: the stream (playing or
                    stopped), the messages played, refused (with why the last was) and too
                    long, the muted voices and the filter (hold or stream)
  asid mute N on|off
                    while a stream plays, voice N (1-3) gets no gate and no level
  asid filter hold|stream
                    keep the panel's cutoff and resonance, or let the stream set them
  asid state        with --port asid: the board gets the start and the whole state again
  asid status       with --port asid: print its port, connections, dropped and merged
  keydown KEY       press a key of the computer keyboard's piano, by its letter on a US
  keyup KEY         layout (z s x d ... for the lower octave, q 2 w 3 ... for the upper one,
                    [ and ] move the octave); release it

With --port emulated or none, time is virtual: scripts run fast and render the same every
time. A line that cannot be carried out prints "line N:" and the reason and ends the run
with status 2, saving nothing. The end of the input without "ende" and a signal save
nothing and silence the chip; a sound on the panel that differs from its slot's file goes
into the slot's history first, as STAMP-unsaved, and the next start says so once. undo and
redo take back panel edits as Ctrl+Z does; history lists the kept versions of the slot and
the sequence, and restore preset|sequence STAMP loads one.

Files:
  Presets/          the sound directory: --preset-dir DIR if given; else a Presets directory
                    beside the program if there is one (a portable copy); else
                    $XDG_DATA_HOME/sidpanel/Presets (~/.local/share/sidpanel/Presets),
                    which the first run creates and fills with the factory sounds
  1.6581..9.6581    the nine preset slots, 32 register values each
  Default.SQF       the sequence: 16 steps of 64 values
  names.txt         the slots' names, UTF-8, line N naming slot N (an empty line: no name)
  Banks/NAME/       more banks, each with its own 1.6581..9.6581 and names.txt; the sound
                    directory itself is the first bank, "Standard"
  ~/Music/sidpanel-YYYYMMDD-HHMMSS.flac
                    a recording made with "Datei -> Aufnahme" (Ctrl+R) in the window: the
                    music folder of user-dirs.dirs (XDG_MUSIC_DIR), else ~/Music; .wav when
                    "Aufnahmeformat" says so
  .history/         earlier versions of each file, in the directory of the file (a bank's in
                    Banks/NAME/.history/); a deleted bank goes to Banks/.deleted/
  share/sidpanel/Presets
                    the factory sounds of an installed program

Hardware:
  ppdev             /dev/parportN needs membership of the group owning it, usually lp:
                    sudo usermod -aG lp $USER, then log in again; no /dev/parport0:
                    sudo modprobe parport_pc ppdev
  direct            raw I/O on %2 needs CAP_SYS_RAWIO for the program:
                    sudo setcap cap_sys_rawio+ep /path/to/sidpanel; never run it as root.
                    direct:0xHHHH takes only a parallel port the kernel lists
                    (/proc/ioports, /proc/sys/dev/parport, a PCI parallel port card)
  diagnose          sidpanel --diagnose says what is missing and the command that fixes it

Exit status:
  0                 success
  1                 "Ende" could not save, a WAV file or bus trace could not be written,
                    --diagnose found nothing that can make sound, a bank could not be
                    exported or imported, or the port --port names cannot be used
  2                 a mistake on the command line or in a headless script, or a script that
                    cannot be read to its end
  3                 another sidpanel is using the sound directory (it is named)
  128+N             signal N (TERM, INT, HUP) ended the program: the chip was silenced and
                    nothing was saved
)");

// Builds the text that --help prints. The page and the joining word " and " each go through the
// translator, and FillWording then puts the PAL clock and the legacy port list in for %1 and %2. A
// translation therefore has to keep both placeholders, or the number and the ports drop out of
// that language's page.
std::string Usage(const std::string& language, const HelpTranslator& translate) {
  // An empty translator is a legal argument: the lambda tests it first and falls back to the
  // English source text, so help can be printed without any translation set up.
  const auto said = [&](const char* english) {
    return translate ? translate(language, english) : std::string(english);
  };
  return FillWording(said(kUsage),
                     {std::to_string(chip::kPalClockHz),
                      legacy::CandidateList(said(TRANSLATABLE("Help", " and ")).c_str())});
}

// Printed by --version right after the version number. It does not pass through the help
// translator, so it stays English whatever --lang says.
constexpr const char* kLicence =
    "Licence: GPL-2.0-or-later. This is free software: you may change and share it under the\n"
    "GNU General Public License, version 2 or any later version. There is NO WARRANTY.\n";

// Arguments reach the parser byte for byte as Latin-1 text and come back the same way, so a path
// that is not valid UTF-8 survives unchanged; every option name is ASCII.
QString FromBytes(const std::string& bytes) {
  // Latin-1 gives each byte value the code point of the same number, so byte 0xE9 becomes U+00E9
  // and ToBytes turns it back into 0xE9. Decoding as UTF-8 here would replace invalid bytes and
  // change the path. The size is passed explicitly, so the length does not depend on a terminator.
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
// The inverse of FromBytes. It is lossless only while the text holds no code point above U+00FF,
// which is true of whatever FromBytes made and of the ASCII option names; do not use it on
// ordinary Qt text.
std::string ToBytes(const QString& text) {
  return text.toLatin1().toStdString();
}

// Options that take no value. The table drives both the check for a stray "=value" and the
// registration with the parser, but a new entry also needs its own branch ending in continue in
// ParseCommandLine: without one the flag would reach the code that fetches a value, and a flag has
// none.
const char* const kFlags[] = {"help",       "version",    "headless",  "realtime",   "diagnose",
                              "midi-clock", "no-connect", "arp-latch", "unsafe-port"};
// Options that need a value. A name listed here gets the following argument joined to it and is
// registered with the parser as taking a value. It also needs a branch in the option loop of
// ParseCommandLine, because the last else there treats whatever is left over as --clock and would
// check the value against pal and ntsc.
const char* const kValued[] = {
    "port",         "preset-dir",    "script",      "bus-trace",     "wav",
    "chip",         "clock",         "midi-in",     "midi-api",      "midi-mode",
    "midi-channel", "midi-map",      "tuning",      "audio",         "audio-device",
    "audio-buffer", "audio-latency", "render-from", "unison-detune", "glide",
    "arp",          "arp-rate",      "arp-octaves", "output-stage",  "lang"};

// A whole decimal number in [min, max], nothing else.
std::optional<long long> Number(const std::string& text, long long min, long long max) {
  // Twelve digits make at most 999,999,999,999, which fits a long long with room to spare, so the
  // loop below cannot overflow and needs no check of its own. Leading zeros count towards the
  // twelve.
  if (text.empty() || text.size() > 12) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    // Signs, spaces and decimal points are refused along with letters, so "-5", "+5" and "5.0" are
    // no numbers here.
    if (c < '0' || c > '9') return std::nullopt;
    // For "128" the value goes 1, 12, 128.
    value = value * 10 + (c - '0');
  }
  // Both ends belong to the range. Callers cannot tell a malformed number from one out of range,
  // so their messages name the range for both.
  if (value < min || value > max) return std::nullopt;
  return value;
}

// The name of a long option as typed ("--port=x" gives "port"), or empty for anything else.
std::string LongName(const std::string& arg) {
  // A bare "--" is too short to hold a name, and "-h" lacks the second dash; both give an empty
  // string, which matches no entry of the option tables. Searching backwards from position 0 tests
  // the start of the string only.
  if (arg.size() <= 2 || arg.rfind("--", 0) != 0) return {};
  // The count leaves out the two dashes: in "--port=x" the "=" is at 6, so four characters are
  // taken. Without a "=", find returns npos, and npos - 2 is still far beyond the end, so substr
  // simply takes the rest.
  return arg.substr(2, arg.find('=') - 2);
}

// A port the user names: "asid:NAME", "ppdev:/dev/parportN", "direct:0xHHHH". Empty when the
// value is fine, else the mistake.
std::string ParseNamedPort(const std::string& v, Options& o) {
  // The caller must have seen a colon in the value. Only the first one splits, so "asid:a:b" looks
  // for the name "a:b".
  const auto colon = v.find(':');
  const std::string kind = v.substr(0, colon), target = v.substr(colon + 1);
  // Both fields are set before the target is checked, so after a mistake the options hold the
  // refused port. That does no harm as long as the caller ends the run on a non-empty result, as
  // ParseCommandLine does.
  o.port = kind;
  o.portTarget = target;
  if (kind == "asid") {
    if (target.empty()) return "--port asid:NAME needs part of a MIDI port's name after the colon";
    return {};
  }
  if (kind == "ppdev") {
    // Only parallel port device nodes: a typo must not open some other device for writing.
    const std::filesystem::path node(target);
    const std::string file = node.filename().string();
    // "parport" has seven letters, so a size above seven demands at least one digit: "parport0"
    // passes, while "parport" and "parport0x" do not.
    const bool digits = file.size() > 7 && file.compare(0, 7, "parport") == 0 &&
                        file.find_first_not_of("0123456789", 7) == std::string::npos;
    // A bare "parport0" has no parent path and is refused as well, since it would name a file in
    // the current directory.
    if (!digits || !node.has_parent_path()) {
      return "--port ppdev:'" + target + "' is no parallel port device (such as /dev/parport0)";
    }
    return {};
  }
  // The syntax check comes before the conversion: at most six characters means "0x" and one to
  // four hex digits, so stol can neither throw nor overflow. The prefix must be a small "0x".
  if (kind == "direct") {
    // The card's base, in hex. Below 0x100 live the machine's own devices (interrupt and DMA
    // controllers, the timer, the keyboard); the ECR at base + 0x402 must stay inside I/O space.
    const bool hex = target.size() > 2 && target.size() <= 6 && target.compare(0, 2, "0x") == 0 &&
                     target.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
    // The -1 for bad syntax lies below 0x100, so the single range test that follows refuses
    // malformed and out-of-range addresses with the same message.
    const long base = hex ? std::stol(target.substr(2), nullptr, 16) : -1;
    // 0xFFFF - 0x402 is 0xFBFD, the highest base whose ECR still fits: 0xFBFD + 0x402 = 0xFFFF. A
    // base of 0x378 passes.
    if (base < 0x100 || base > 0xFFFF - 0x402) {
      return "--port direct:'" + target +
             "' needs a base address 0xHHHH between 0x100 and 0xFBFD (see /proc/ioports)";
    }
    // An accepted base is at least 0x100, so 0 stays free to mean that no base was named; the
    // --unsafe-port check relies on that.
    o.directBase = static_cast<std::int32_t>(base);
    return {};
  }
  // Kinds that exist but take no target, such as "none:x" or "auto:x", end here too.
  return "unknown port '" + v + "' (asid:NAME, ppdev:/dev/parportN, direct:0xHHHH)";
}

}  // namespace

namespace {
// The help or the version reached its reader, or (a full disk, a closed pipe) the program says
// it could not write them and fails, as any tool whose output is lost must.
int Written(std::ostream& out, std::ostream& err) {
  // Output may still sit in the stream's buffer, where a full disk has not shown itself yet.
  // Flushing now brings the failure out while the exit status can still report it.
  out.flush();
  if (out) return 0;
  // Saved before anything is written to err, since that output could itself change errno. The
  // callers set errno to 0 before printing, so a value other than 0 belongs to this output; if it
  // is still 0, the message goes out without a reason.
  const int error = errno;
  err << "sidpanel: write error" << (error != 0 ? std::string(": ") + std::strerror(error) : "")
      << '\n';
  return 1;
}
}  // namespace

// Reports a mistake on the command line and returns status 2, the one the help lists for it, so
// that a caller can write "return BadOption(...)". The message needs neither the program's name
// nor a line end.
int BadOption(std::ostream& err, const std::string& message) {
  err << "sidpanel: " << message << "\nTry 'sidpanel --help'.\n";
  return 2;
}

// Fills o from the arguments. A returned number is the exit status of a run that ends here: 0 or 1
// after --help or --version, 2 after a mistake, when o may be half filled. An empty result means
// go on with o. The work is done in passes: values are joined to their options, the bank options
// and --monitor are taken out by hand, Qt parses the rest, the options are applied in order, and
// last come the checks on combinations. Fields whose option is absent keep what the caller put
// there.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& o, std::ostream& out,
                                    std::ostream& err, const HelpFooter& helpFooter,
                                    const HelpTranslator& helpTranslator) {
  // "--" ends the options: what follows is no option, even when it looks like one. A valued
  // option's value is taken whatever it is ("--preset-dir --" names a directory "--"), and goes
  // to the parser joined to its option, so that it never reads the value as an option either.
  std::vector<std::string> args;
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A "--" that serves as the value of a valued option was already consumed together with it and
    // does not reach this test.
    if (arg == "--") {
      operands.assign(argv + i + 1, argv + argc);
      break;
    }
    const std::string name = LongName(arg);
    const bool valued = std::any_of(std::begin(kValued), std::end(kValued),
                                    [&](const char* v) { return name == v; });
    // Joining turns "--port", "direct" into "--port=direct", and "--wav --headless" into a file
    // called "--headless". A valued option that comes last stays as it is, and the parser then
    // reports the missing value.
    if (valued && arg.find('=') == std::string::npos && i + 1 < argc) {
      // The increment also steps over the value, so the loop does not look at it again as an
      // argument.
      args.push_back(arg + "=" + argv[++i]);
    } else {
      args.push_back(arg);
    }
  }

  // What the parser would take silently: a flag given a value.
  for (const std::string& arg : args) {
    const std::string name = LongName(arg);
    for (const char* flag : kFlags) {
      // "--headless=1" is refused here, with the flag named in the message.
      if (name == flag && arg.find('=') != std::string::npos) {
        return BadOption(err, "option --" + name + " takes no value");
      }
    }
  }
  // The program takes no operands: a word the user meant as something else must not be ignored.
  if (!operands.empty()) return BadOption(err, "unexpected argument '" + operands.front() + "'");

  // --monitor may stand alone or carry a value, and the bank options take two values (the
  // second of --import-bank optional), which the parser cannot express: taken here.
  std::vector<std::string> rest;
  // These options take effect before the others are looked at, so a mistake in them is reported
  // first, even when --help stands earlier on the line. Everything else moves to rest in its
  // original order.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--export-bank") {
      // Both words after the option must exist and be non-empty. They are taken whatever they look
      // like, so a bank's name may begin with a dash.
      if (i + 2 >= args.size() || args[i + 1].empty() || args[i + 2].empty()) {
        return BadOption(err, "--export-bank needs a bank's name and a file");
      }
      o.exportBank = args[i + 1];
      o.exportFile = args[i + 2];
      // Skips the name and the file; left in place, they would reach the parser as stray operands.
      i += 2;
    } else if (arg == "--import-bank") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        return BadOption(err, "--import-bank needs a file");
      }
      o.importFile = args[++i];
      // Clears the name of an earlier --import-bank, so that a repeated option does not pair the
      // new file with the old name.
      o.importName.reset();
      // The name is optional, so a word beginning with "-" is read as the next option:
      // "--import-bank a.zip Bass" names the bank Bass, while "--import-bank a.zip --lang en"
      // leaves the name unset.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
        o.importName = args[++i];
      }
    } else if (arg == "--monitor") {
      o.monitor = "silent";
    } else if (arg.rfind("--monitor=", 0) == 0) {
      // "--monitor=" is ten characters long. The value has to be attached: in "--monitor audible"
      // the second word goes on to rest and is refused as an unexpected argument. An empty value
      // after the "=" is refused by the test below.
      const std::string how = arg.substr(10);
      if (how != "silent" && how != "audible") {
        return BadOption(err, "unknown monitor '" + how + "' (silent, audible)");
      }
      o.monitor = how;
    } else {
      rest.push_back(arg);
    }
  }

  // Used through parse(), which returns false on a mistake. QCommandLineParser's process() would
  // print its own message and exit, bypassing the wording and statuses chosen here.
  QCommandLineParser parser;
  // One option with two names. optionNames() reports the spelling that was typed, which is why the
  // loop below tests for both "h" and "help".
  parser.addOption(QCommandLineOption(QStringList{"h", "help"}));
  for (const char* flag : kFlags) {
    if (std::string(flag) != "help") parser.addOption(QCommandLineOption(flag));
  }
  // The non-empty value name is what makes the parser expect a value. The description stays empty
  // because the help comes from kUsage and not from the parser.
  for (const char* name : kValued) parser.addOption(QCommandLineOption(name, {}, "value"));

  // The parser takes the first entry for the program's name and skips it; without this entry the
  // first real argument would be lost.
  QStringList list{"sidpanel"};
  for (const std::string& arg : rest) list << FromBytes(arg);
  if (!parser.parse(list)) {
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
      // Quote the argument as the user typed it.
      const std::string name = ToBytes(unknown.first());
      // The parser reports a bare name, so the matching argument is looked up again to quote it
      // whole, "--foo=3" rather than "foo".
      for (const std::string& arg : args) {
        if (LongName(arg) == name) return BadOption(err, "unknown option '" + arg + "'");
      }
      // Nothing matched as a long option, so the culprit is a short one: the parser splits "-xyz"
      // into the letters x, y and z and reports a letter. The first single-dash argument other
      // than "-h" is quoted instead.
      for (const std::string& arg : args) {
        if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-' && arg != "-h") {
          return BadOption(err, "unknown option '" + arg + "'");
        }
      }
      return BadOption(err, "unknown option '--" + name + "'");
    }
    // The parser's one other complaint: a valued option last, with nothing after it.
    return BadOption(err, "option " + rest.back() + " needs a value");
  }
  // Words left over here belong to no option. They are refused before any option is applied, so
  // "--help foo" is a mistake and prints no help.
  if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
    return BadOption(err, "unexpected argument '" + ToBytes(extra.first()) + "'");
  }

  // In the order given, so the first mistake is the one reported and the help or the version
  // ends the parse where it stands. A repeated option: the last one counts.
  std::map<std::string, int> seen;
  for (const QString& qname : parser.optionNames()) {
    const std::string arg = "--" + ToBytes(qname);
    if (qname == "h" || qname == "help") {
      // The help speaks the language named anywhere on the line; a bad name is no language.
      if (parser.isSet(QStringLiteral("lang"))) {
        // isSet guarantees at least one value, so constLast has something to return. Looking the
        // language up here lets "--help --lang en" print English although the loop has not reached
        // --lang yet.
        const std::string code = ToBytes(parser.values(QStringLiteral("lang")).constLast());
        if (code == "de" || code == "en") o.language = code;
      }
      // The footer first: what it looks up must not change errno after a failed write.
      const std::string footer = helpFooter ? '\n' + helpFooter(o) : std::string();
      // Cleared right before the output so that Written does not blame an old, unrelated error for
      // a failed write.
      errno = 0;
      out << Usage(o.language, helpTranslator) << footer;
      return Written(out, err);
    }
    if (qname == "version") {
      // The same preparation for Written as in the help branch.
      errno = 0;
      out << "sidpanel " << SIDPANEL_VERSION << '\n' << kLicence;
      return Written(out, err);
    }
    // From here to --arp-latch come the flags. Each branch ends in continue because a flag has no
    // value: falling through to the line that fetches one would index an empty list.
    if (qname == "diagnose") {
      o.diagnose = true;
      continue;
    }
    if (qname == "headless") {
      o.headless = true;
      continue;
    }
    if (qname == "realtime") {
      o.realtime = true;
      continue;
    }
    if (qname == "no-connect") {
      o.noConnect = true;
      continue;
    }
    if (qname == "unsafe-port") {
      o.unsafePort = true;
      continue;
    }
    if (qname == "midi-clock") {
      o.midi.clockSync = true;
      continue;
    }
    if (qname == "arp-latch") {
      o.midi.arp.latch = true;
      continue;
    }
    // optionNames() lists a repeated option once for each use, and values() holds its values in
    // the same order, so the counter in seen picks the one that belongs to this use. With "--glide
    // 50 --glide 80" the first round reads index 0, the second index 1, and 80 remains. The
    // earlier value is still checked, so a bad one is reported even if a later one would replace
    // it.
    const std::string v = ToBytes(parser.values(qname).at(seen[arg]++));
    // Catches "--wav=" and an empty quoted argument. The branches below can count on at least one
    // character.
    if (v.empty()) return BadOption(err, "option " + arg + " needs a value");
    if (qname == "port") {
      // Forgets the target and base of an earlier --port; otherwise "--port direct:0x378 --port
      // ppdev" would end with a base that belongs to no chosen port.
      o.portTarget.clear();
      o.directBase = 0;
      if (v.find(':') != std::string::npos) {
        if (const std::string mistake = ParseNamedPort(v, o); !mistake.empty()) {
          return BadOption(err, mistake);
        }
        // ParseNamedPort has already stored the port, and the list of plain names below would
        // refuse a value with a colon.
        continue;
      }
      if (v != "auto" && v != "ppdev" && v != "direct" && v != "emulated" && v != "none" &&
          v != "asid") {
        return BadOption(err,
                         "unknown port '" + v + "' (auto, ppdev, direct, emulated, none, asid)");
      }
      o.port = v;
    } else if (qname == "midi-api") {
      if (v != "alsa" && v != "jack")
        return BadOption(err, "unknown MIDI system '" + v + "' (alsa, jack)");
      // The choice is held in two places, which have to be set together to stay in step.
      o.midiApi = v;
      o.midi.api = v;
    } else if (qname == "preset-dir") {
      // Paths are stored as given, byte for byte. Nothing is opened or looked for on the disk
      // during parsing.
      o.presetDir = v;
    } else if (qname == "script") {
      o.script = v;
    } else if (qname == "bus-trace") {
      o.busTrace = v;
    } else if (qname == "wav") {
      o.wav = v;
    } else if (qname == "audio") {
      if (v != "auto" && v != "jack" && v != "pulse" && v != "alsa")
        return BadOption(err, "unknown audio system '" + v + "' (auto, jack, pulse, alsa)");
      o.audio = v;
    } else if (qname == "audio-device") {
      o.audioDevice = v;
    } else if (qname == "audio-buffer") {
      // Whole numbers from 16 to 8192 are accepted, not just powers of two, so 100 passes.
      const auto frames = Number(v, 16, 8192);
      if (!frames)
        return BadOption(err, "--audio-buffer wants frames from 16 to 8192, not '" + v + "'");
      o.audioBuffer = static_cast<unsigned>(*frames);
    } else if (qname == "audio-latency") {
      const auto ms = Number(v, 1, 200);
      if (!ms)
        return BadOption(err, "--audio-latency wants milliseconds from 1 to 200, not '" + v + "'");
      o.audioLatencyMs = static_cast<int>(*ms);
    } else if (qname == "render-from") {
      // The upper bound is one day, 86,400,000 ms. A value of 0 is accepted and, unlike larger
      // ones, does not require --wav in the check further down.
      const auto ms = Number(v, 0, 24LL * 3600 * 1000);
      if (!ms)
        return BadOption(err, "--render-from wants milliseconds (0 or more), not '" + v + "'");
      o.renderFromMs = *ms;
    } else if (qname == "midi-in") {
      o.midi.connect = v;
    } else if (qname == "midi-mode") {
      const auto mode = ParseVoiceMode(v);
      if (!mode) {
        return BadOption(err, "unknown voice mode '" + v + "' (sound, poly, mono, unison, multi)");
      }
      // The result is stored whole, not dereferenced like the arpeggio pattern below, so the field
      // can also tell that no mode was given.
      o.midi.mode = mode;
    } else if (qname == "unison-detune") {
      // 100 cents are one semitone, the widest spread accepted in either direction.
      const auto cents = Number(v, 0, 100);
      if (!cents)
        return BadOption(err, "--unison-detune wants cents from 0 to 100, not '" + v + "'");
      o.midi.unisonDetuneCents = static_cast<double>(*cents);
    } else if (qname == "glide") {
      // The test that follows asks whether a number was found, not whether it differs from zero,
      // so "--glide 0" is valid.
      const auto ms = Number(v, 0, 10000);
      if (!ms) return BadOption(err, "--glide wants milliseconds from 0 to 10000, not '" + v + "'");
      o.midi.glideMs = static_cast<int>(*ms);
    } else if (qname == "arp") {
      const auto pattern = ParseArpPattern(v);
      if (!pattern) {
        return BadOption(err, "unknown arpeggio '" + v + "' (up, down, updown, played, random)");
      }
      // Naming a pattern is what switches the arpeggiator on. The rate, octave and latch options
      // only set their own fields.
      o.midi.arp.on = true;
      o.midi.arp.pattern = *pattern;
    } else if (qname == "arp-rate") {
      if (v == "1/8" || v == "1/16" || v == "1/32") {
        // Skipping the two characters "1/" leaves the divisor: "1/16" gives 16. The comparison
        // above admits three fixed strings, so stoi cannot fail.
        o.midi.arp.division = std::stoi(v.substr(2));
      } else if (const auto ms = Number(v, 5, 10000)) {
        o.midi.arp.rateMs = static_cast<int>(*ms);
        // A rate in milliseconds cancels an earlier clock division, so with "--arp-rate 1/16
        // --arp-rate 200" the division is 0 and the 200 ms stand.
        o.midi.arp.division = 0;
      } else {
        return BadOption(err,
                         "--arp-rate wants 5 to 10000 ms, or 1/8, 1/16, 1/32, not '" + v + "'");
      }
    } else if (qname == "arp-octaves") {
      const auto n = Number(v, 1, 3);
      if (!n) return BadOption(err, "--arp-octaves wants 1, 2 or 3, not '" + v + "'");
      o.midi.arp.octaves = static_cast<int>(*n);
    } else if (qname == "midi-channel") {
      int n = 0;
      // from_chars stops at the first character that does not fit and skips neither spaces nor a
      // plus sign. That is why the branch below also requires ptr to be at the end: "12x" would
      // otherwise pass as 12.
      const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (v == "omni") {
        o.midi.channel = kOmni;
      } else if (ec == std::errc() && ptr == v.data() + v.size() && n >= 1 && n <= 16) {
        // Users count channels from 1, the program from 0: "10" is stored as 9.
        o.midi.channel = n - 1;
      } else {
        return BadOption(err, "MIDI channel '" + v + "' is not 1 to 16 or omni");
      }
    } else if (qname == "midi-map") {
      o.midi.mapFile = v;
    } else if (qname == "tuning") {
      double hz = 0;
      // from_chars ignores the locale, so "440.5" is read with a decimal point even where the
      // system writes a comma.
      const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), hz);
      // The range is written as a negated "inside" test on purpose to keep: from_chars accepts
      // "nan", every comparison with it is false, and the negation refuses it. Rewritten as hz <
      // 300 || hz > 600, it would let nan through.
      if (ec != std::errc() || ptr != v.data() + v.size() || !(hz >= 300 && hz <= 600)) {
        return BadOption(err, "tuning '" + v + "' is not a pitch for A4 from 300 to 600 Hz");
      }
      o.midi.tuning.a4Hz = hz;
    } else if (qname == "chip") {
      if (v != "6581" && v != "8580")
        return BadOption(err, "unknown chip '" + v + "' (6581, 8580)");
      o.chip = v;
    } else if (qname == "lang") {
      // A bad language is a mistake when the loop gets here, so "--lang fr --help" fails, while
      // "--help --lang fr" has already printed the help and returned.
      if (v != "de" && v != "en") return BadOption(err, "unknown language '" + v + "' (de, en)");
      o.language = v;
    } else if (qname == "output-stage") {
      if (v != "clean" && v != "authentic")
        return BadOption(err, "unknown output stage '" + v + "' (clean, authentic)");
      o.outputStage = v;
    } else {
      // The last else stands for --clock, the one name in kValued without a test of its own.
      if (v != "pal" && v != "ntsc") return BadOption(err, "unknown clock '" + v + "' (pal, ntsc)");
      o.clock = v;
    }
  }
  // Worked out after the loop, so --tuning and --clock may come in either order: the first sets
  // the pitch of A4, the second decides this field. Anything but "ntsc" gives the PAL clock, so
  // the field is also set when --clock is absent.
  o.midi.tuning.clockHz = o.clock == "ntsc" ? chip::kNtscClockHz : chip::kPalClockHz;
  // The checks on combinations start here, once all options are known, so "--script f --headless"
  // and the reverse order are equally good. --help and --version have returned before this point
  // and are not held to them.
  if (o.script && !o.headless) return BadOption(err, "--script needs --headless");
  if (o.wav && !o.headless) return BadOption(err, "--wav needs --headless");
  if (o.realtime && !o.headless) return BadOption(err, "--realtime needs --headless");
  // "auto" passes, because which link it leads to is not decided here.
  if (!o.monitor.empty() && (o.port == "emulated" || o.port == "none")) {
    return BadOption(err, "--monitor needs a real chip link (--port ppdev, direct or asid)");
  }
  if (o.renderFromMs > 0 && !o.wav) return BadOption(err, "--render-from needs --wav");
  // A base of 0 means a plain "--port direct", which names no address the option could apply to.
  if (o.unsafePort && (o.port != "direct" || o.directBase == 0))
    return BadOption(err, "--unsafe-port needs --port direct:0xHHHH");
  // The real user, not the effective one: a program given CAP_SYS_RAWIO must not let any user
  // write anywhere in I/O space.
  if (o.unsafePort && ::getuid() != 0)
    return BadOption(err,
                     "--unsafe-port is for root alone: it lets direct I/O write to an "
                     "address where the kernel lists no parallel port");
  if (o.diagnose && o.headless)
    return BadOption(err, "--diagnose and --headless do not go together");
  // Refusing the pair here means that from now on at most one of the two is set, which the choice
  // of the option's name in the next message depends on.
  if (o.exportBank && o.importFile) {
    return BadOption(err, "--export-bank and --import-bank do not go together");
  }
  if ((o.exportBank || o.importFile) && (o.headless || o.diagnose)) {
    return BadOption(err, std::string(o.exportBank ? "--export-bank" : "--import-bank") +
                              " opens no window and runs no script: leave out --headless and "
                              "--diagnose");
  }
  // No status: the options are complete and agree with each other, and the caller goes on with the
  // run.
  return std::nullopt;
}

}  // namespace sidpanel
