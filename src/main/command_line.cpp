#include "command_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <map>
#include <vector>

namespace sidpanel {

namespace {

constexpr const char* kUsage = R"(Usage: sidpanel [OPTIONS]

A control panel for a MOS 6581 (SID) sound chip on a parallel-port interface board.
Without a board, the built-in emulated board plays through the sound card.

Options:
  --port P          chip link: auto (default: ppdev if it finds a port, else emulated),
                    ppdev, direct (raw I/O, needs CAP_SYS_RAWIO), emulated, none
  --preset-dir DIR  directory of the preset files 1.6581..9.6581 and Default.SQF
                    (default: Presets/ beside the program)
  --headless        no window: read commands from --script FILE or standard input
  --script FILE     the headless script (default: standard input)
  --realtime        headless with --port emulated or none: time is real (waits sleep, and
                    without --wav the emulated board plays through the sound card)
  --bus-trace FILE  write every port access and board wait to FILE
  --wav FILE        headless with the emulated board: render the chip's output to FILE
  --chip MODEL      emulated chip: 6581 (default) or 8580
  --clock STD       emulated chip clock: pal (default, 985248 Hz) or ntsc
  --help            show this help and exit
  --version         show the version and exit
)";

// Arguments reach the parser byte for byte as Latin-1 text and come back the same way, so a path
// that is not valid UTF-8 survives unchanged; every option name is ASCII.
QString FromBytes(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
std::string ToBytes(const QString& text) {
  return text.toLatin1().toStdString();
}

const char* const kFlags[] = {"help", "version", "headless", "realtime"};
const char* const kValued[] = {"port", "preset-dir", "script", "bus-trace", "wav", "chip", "clock"};

// The name of a long option as typed ("--port=x" gives "port"), or empty for anything else.
std::string LongName(const std::string& arg) {
  if (arg.size() <= 2 || arg.rfind("--", 0) != 0) return {};
  return arg.substr(2, arg.find('=') - 2);
}

}  // namespace

int BadOption(std::ostream& err, const std::string& message) {
  err << "sidpanel: " << message << "\nTry 'sidpanel --help'.\n";
  return 2;
}

std::optional<int> ParseCommandLine(int argc, char** argv, Options& o, std::ostream& out,
                                    std::ostream& err) {
  const std::vector<std::string> args(argv + 1, argv + argc);

  // What the parser would take silently or report without naming the argument: a flag given a
  // value, and a bare "--" (no positional arguments follow it here).
  for (const std::string& arg : args) {
    const std::string name = LongName(arg);
    for (const char* flag : kFlags) {
      if (name == flag && arg.find('=') != std::string::npos) {
        return BadOption(err, "option --" + name + " takes no value");
      }
    }
    if (arg == "--") return BadOption(err, "unknown option '--'");
  }

  QCommandLineParser parser;
  parser.addOption(QCommandLineOption(QStringList{"h", "help"}));
  for (const char* flag : kFlags) {
    if (std::string(flag) != "help") parser.addOption(QCommandLineOption(flag));
  }
  for (const char* name : kValued) parser.addOption(QCommandLineOption(name, {}, "value"));

  QStringList list{"sidpanel"};
  for (const std::string& arg : args) list << FromBytes(arg);
  if (!parser.parse(list)) {
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
      // Quote the argument as the user typed it.
      const std::string name = ToBytes(unknown.first());
      for (const std::string& arg : args) {
        if (LongName(arg) == name) return BadOption(err, "unknown option '" + arg + "'");
      }
      for (const std::string& arg : args) {
        if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-' && arg != "-h") {
          return BadOption(err, "unknown option '" + arg + "'");
        }
      }
      return BadOption(err, "unknown option '--" + name + "'");
    }
    // The parser's one other complaint: a valued option last, with nothing after it.
    return BadOption(err, "option " + args.back() + " needs a value");
  }
  if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
    return BadOption(err, "unknown option '" + ToBytes(extra.first()) + "'");
  }

  // In the order given, so the first mistake is the one reported and the help or the version
  // ends the parse where it stands. A repeated option: the last one counts.
  std::map<std::string, int> seen;
  for (const QString& qname : parser.optionNames()) {
    const std::string arg = "--" + ToBytes(qname);
    if (qname == "h" || qname == "help") {
      out << kUsage;
      return 0;
    }
    if (qname == "version") {
      out << "sidpanel " << SIDPANEL_VERSION << '\n';
      return 0;
    }
    if (qname == "headless") {
      o.headless = true;
      continue;
    }
    if (qname == "realtime") {
      o.realtime = true;
      continue;
    }
    const std::string v = ToBytes(parser.values(qname).at(seen[arg]++));
    if (v.empty()) return BadOption(err, "option " + arg + " needs a value");
    if (qname == "port") {
      if (v != "auto" && v != "ppdev" && v != "direct" && v != "emulated" && v != "none") {
        return BadOption(err, "unknown port '" + v + "' (auto, ppdev, direct, emulated, none)");
      }
      o.port = v;
    } else if (qname == "preset-dir") {
      o.presetDir = v;
    } else if (qname == "script") {
      o.script = v;
    } else if (qname == "bus-trace") {
      o.busTrace = v;
    } else if (qname == "wav") {
      o.wav = v;
    } else if (qname == "chip") {
      if (v != "6581" && v != "8580")
        return BadOption(err, "unknown chip '" + v + "' (6581, 8580)");
      o.chip = v;
    } else {
      if (v != "pal" && v != "ntsc") return BadOption(err, "unknown clock '" + v + "' (pal, ntsc)");
      o.clock = v;
    }
  }
  if (o.script && !o.headless) return BadOption(err, "--script needs --headless");
  if (o.wav && !o.headless) return BadOption(err, "--wav needs --headless");
  if (o.realtime && !o.headless) return BadOption(err, "--realtime needs --headless");
  return std::nullopt;
}

}  // namespace sidpanel
