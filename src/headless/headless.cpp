// SPDX-License-Identifier: GPL-2.0-or-later
#include "headless/headless.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <sstream>

#include "app/exit_signals.h"
#include "app/message_text.h"
#include "chiplink/write_stamp.h"
#include "soundfiles/sound_banks.h"

namespace sidpanel {

namespace {
constexpr std::int64_t kMsNs = 1'000'000;

bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  const char* first = s.data();
  const char* const end = s.data() + s.size();
  // An explicit plus is fine, but only in front of digits: "+-5" is no number.
  if (*first == '+' && (++first == end || *first < '0' || *first > '9')) return false;
  const auto [ptr, ec] = std::from_chars(first, end, out);
  return ec == std::errc() && ptr == end;
}

std::string KindName(Kind k) {
  switch (k) {
    case Kind::Window:
      return "window";
    case Kind::Frame:
      return "frame";
    case Kind::Label:
      return "label";
    case Kind::Slider:
      return "slider";
    case Kind::CheckBox:
      return "check box";
    case Kind::OptionButton:
      return "option button";
    case Kind::TextBox:
      return "text box";
    case Kind::CommandButton:
      return "command button";
    case Kind::Timer:
      return "timer";
    case Kind::Led:
      return "LED";
  }
  return "control";
}

std::string ImageLine(std::span<const std::uint8_t> values) {
  std::string s;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) s += ' ';
    s += std::to_string(values[i]);
  }
  return s;
}
}  // namespace

HeadlessDriver::HeadlessDriver(System& system, Clock& clock,
                               std::function<void(std::int64_t)> advanceTo, std::ostream& out,
                               std::ostream& err)
    : system_(system),
      panel_(system.panel()),
      clock_(clock),
      advanceTo_(std::move(advanceTo)),
      out_(out),
      err_(err),
      timer_(panel_.Get("TLFO1")),
      errors_(err),
      midi_(panel_, system.image(), system.sequencer(), system.lfo(), errors_),
      keys_(midi_.Player()) {
  // A timer that is switched on starts counting its interval from that moment.
  observer_ = panel_.AddObserver([this](ControlId id, Prop prop) {
    if (id == timer_ && prop == Prop::Enabled && panel_.Enabled(timer_)) RebaseTimer();
  });
  // The player's timer starts with what asks for it (a glide, the arpeggiator's first note).
  midi_.Player().onTicksWanted = [this](bool wanted) {
    nextPlayTickNs_ = wanted ? clock_.NowNs() + kPlayTickMs * kMsNs : -1;
  };
}

HeadlessDriver::~HeadlessDriver() {
  panel_.RemoveObserver(observer_);
}

void HeadlessDriver::RebaseTimer() {
  nextTickNs_ = clock_.NowNs() + static_cast<std::int64_t>(panel_.Value(timer_)) * kMsNs;
}

void HeadlessDriver::Wait(std::int64_t ns) {
  const std::int64_t target = clock_.NowNs() + ns;
  while (!ended_) {
    const bool lfo = panel_.Enabled(timer_) && nextTickNs_ <= target;
    const bool play = nextPlayTickNs_ >= 0 && nextPlayTickNs_ <= target;
    // An ASID stream that went quiet gives the chip back when it falls due, before any tick due
    // with or after it.
    const std::int64_t quiet = midi_.Asid().QuietDueNs();
    if (stopSignal_ && stopSignal_() != 0) return;
    if (quiet >= 0 && quiet <= target && (!lfo || quiet <= nextTickNs_) &&
        (!play || quiet <= nextPlayTickNs_)) {
      advanceTo_(quiet);
      midi_.Asid().CheckQuiet();
      continue;
    }
    if (!lfo && !play) break;
    if (stopSignal_ && stopSignal_() != 0) return;
    // The LFO's tick first when both fall due together, as the window's timers are created.
    if (lfo && (!play || nextTickNs_ <= nextPlayTickNs_)) {
      if (SleepThroughQuiet(target)) continue;
      advanceTo_(nextTickNs_);
      DeliverLfoTick();
    } else {
      const std::int64_t due = nextPlayTickNs_;
      advanceTo_(due);
      const WriteStamp stamp(WriteStamp::ClockTime{due});
      nextPlayTickNs_ = due + kPlayTickMs * kMsNs;
      midi_.Player().Tick();  // may stop the timer (nextPlayTickNs_ = -1)
    }
    ended_ = system_.Quit();
  }
  if (!ended_) advanceTo_(target);
}

void HeadlessDriver::DeliverLfoTick() {
  // The tick's writes carry its due time, however late the sleep before it ended.
  const WriteStamp stamp(WriteStamp::ClockTime{nextTickNs_});
  nextTickNs_ += static_cast<std::int64_t>(panel_.Value(timer_)) * kMsNs;
  panel_.RaiseTimer(timer_);
}

bool HeadlessDriver::SleepThroughQuiet(std::int64_t target) {
  if (!sleepUntil_ || nextTickNs_ <= clock_.NowNs()) return false;
  const int quiet = system_.lfo().QuietTicksAhead();
  if (quiet <= 0) return false;
  // Woken for the tick after the quiet ones, or sooner for the end of the wait, the player's tick
  // or the ASID stream's falling quiet.
  const std::int64_t interval = static_cast<std::int64_t>(panel_.Value(timer_)) * kMsNs;
  std::int64_t wake = std::min(nextTickNs_ + quiet * interval, target);
  const bool play = nextPlayTickNs_ >= 0;
  if (play) wake = std::min(wake, nextPlayTickNs_);
  const std::int64_t asidQuiet = midi_.Asid().QuietDueNs();
  if (asidQuiet >= 0) wake = std::min(wake, asidQuiet);
  const bool arrived = !sleepUntil_(wake);
  // The quiet ticks due by now, in the order the loop would have taken them: none past the wait's
  // end, none after the player's tick or the ASID check that falls due before it.
  const std::int64_t now = clock_.NowNs();
  for (int i = 0; i < quiet && !ended_; ++i) {
    if (nextTickNs_ > now || nextTickNs_ > target) break;
    if (play && nextTickNs_ > nextPlayTickNs_) break;
    if (asidQuiet >= 0 && nextTickNs_ >= asidQuiet) break;
    DeliverLfoTick();
    ended_ = system_.Quit();
  }
  if (arrived && !ended_) takeArrived_();
  return true;
}

int HeadlessDriver::Run(std::istream& script) {
  StreamScriptReader reader(script);
  return Run(reader);
}

int HeadlessDriver::Stop(int signal) {
  // Nothing is saved, as when the window is closed (a changed sound goes into its slot's history,
  // marked as not saved); and a real chip must not go on sounding.
  system_.LeaveWithoutSaving();
  return ExitStatusForSignal(signal);
}

int HeadlessDriver::Run(ScriptReader& script) {
  panel_.RaiseLoad();
  // The board's waits during start-up move the clock but deliver no tick: the script starts from
  // the LFO state of a new window.
  RebaseTimer();
  int number = 0;
  for (;;) {
    if (const int signal = stopSignal_ ? stopSignal_() : 0) return Stop(signal);
    ScriptLine next = script.Next();
    if (next.status == ScriptLine::Status::kStopped) {
      return Stop(stopSignal_ ? stopSignal_() : 0);
    }
    if (next.status == ScriptLine::Status::kEnd) {
      system_.LeaveWithoutSaving();
      return 0;
    }
    if (next.status == ScriptLine::Status::kError) {
      // A script that cannot be read to its end did not run as written.
      err_ << "line " << number + 1 << ": cannot read the script: " << next.error << '\n';
      system_.Silence();
      return 2;
    }
    std::string& line = next.text;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    // In real time a tick can fall due while a command runs: it runs before the next command, so
    // its writes come before that command's, as the window's event loop would order them. (In
    // virtual time no tick is ever due here.)
    Wait(0);
    if (ended_) return 0;
    const std::int64_t before = clock_.NowNs();
    const std::string problem = Execute(line.substr(first));
    // A program driving us through a pipe waits for each answer.
    out_.flush();
    if (!problem.empty()) {
      err_ << "line " << number << ": " << problem << '\n';
      system_.Silence();
      return 2;
    }
    if (system_.Quit()) return 0;
    if (system_.EndeFailed()) return 1;
    if (const int signal = stopSignal_ ? stopSignal_() : 0) return Stop(signal);
    // Waits inside a command (the board's, during "Init") deliver no tick either.
    const bool waited = line.compare(first, 4, "wait") == 0 || line.compare(first, 4, "tick") == 0;
    // (In real time every command takes a little time; only a span of a tick or more is a wait.)
    const std::int64_t interval = static_cast<std::int64_t>(panel_.Value(timer_)) * kMsNs;
    if (!waited && clock_.NowNs() - before >= std::max<std::int64_t>(interval, 1)) RebaseTimer();
  }
}

std::string HeadlessDriver::Get(const std::string& what) {
  const auto dot = what.find('.');
  const std::string name = what.substr(0, dot);
  const ControlId id = panel_.Find(name);
  if (id == kNoControl) return "unknown control " + QuoteText(name);
  const Kind kind = panel_.Def(id).kind;
  std::string prop = dot == std::string::npos ? "" : what.substr(dot + 1);
  if (prop == "Name" && kind == Kind::OptionButton && name.size() == 3 && name[0] == 'P' &&
      name[1] == 'S') {
    // The name of that slot in the current bank; an empty line when it has none.
    out_ << system_.presets().Names()[static_cast<std::size_t>(name[2] - '1')] << '\n';
    return {};
  }
  if (prop.empty()) {
    switch (kind) {
      case Kind::Slider:
      case Kind::CheckBox:
      case Kind::OptionButton:
      case Kind::Timer:
        prop = "Value";
        break;
      case Kind::TextBox:
        prop = "Text";
        break;
      case Kind::Led:
        prop = "FillColor";
        break;
      default:
        prop = "Caption";
        break;
    }
  }
  std::ostringstream answer;
  if (prop == "Value" && (kind == Kind::Slider || kind == Kind::CheckBox ||
                          kind == Kind::OptionButton || kind == Kind::Timer)) {
    answer << panel_.Value(id);
  } else if (prop == "Text" && kind == Kind::TextBox) {
    answer << panel_.Text(id);
  } else if (prop == "Caption" && kind != Kind::TextBox && kind != Kind::Led &&
             kind != Kind::Timer && kind != Kind::Slider) {
    answer << panel_.Caption(id);
  } else if (prop == "Enabled") {
    answer << (panel_.Enabled(id) ? 1 : 0);
  } else if (prop == "FillColor" && kind == Kind::Led) {
    const Rgb c = panel_.FillColor(id);
    answer << int(c.r) << ',' << int(c.g) << ',' << int(c.b);
  } else {
    return "a " + KindName(kind) + " has no property " + QuoteText(prop);
  }
  out_ << answer.str() << '\n';
  return {};
}

// Every command of the script: its name and the member that carries it out. A new command is one
// line here and its member.
const HeadlessDriver::CommandEntry HeadlessDriver::kCommands[] = {
    {"set", &HeadlessDriver::Set},
    {"click", &HeadlessDriver::Click},
    {"dblclick", &HeadlessDriver::DblClick},
    {"type", &HeadlessDriver::Type},
    {"key", &HeadlessDriver::Key},
    {"wait", &HeadlessDriver::WaitOrTick},
    {"tick", &HeadlessDriver::WaitOrTick},
    {"get", &HeadlessDriver::GetCommand},
    {"reg", &HeadlessDriver::Images},
    {"sent", &HeadlessDriver::Images},
    {"store", &HeadlessDriver::Store},
    {"state", &HeadlessDriver::State},
    {"undo", &HeadlessDriver::UndoRedo},
    {"redo", &HeadlessDriver::UndoRedo},
    {"history", &HeadlessDriver::History},
    {"restore", &HeadlessDriver::Restore},
    {"bank", &HeadlessDriver::Bank},
    {"name", &HeadlessDriver::Name},
    {"ende", &HeadlessDriver::Ende},
    {"midi", &HeadlessDriver::MidiBytes},
    {"keydown", &HeadlessDriver::PianoKey},
    {"keyup", &HeadlessDriver::PianoKey},
    {"arp", &HeadlessDriver::Arp},
    {"glide", &HeadlessDriver::Glide},
    {"midi-mode", &HeadlessDriver::MidiMode},
    {"played", &HeadlessDriver::Played},
    {"asid", &HeadlessDriver::Asid},
};

std::string HeadlessDriver::Execute(const std::string& line) {
  std::istringstream words(line);
  Command c{line, {}, {}};
  words >> c.name;
  for (std::string w; words >> w;) c.args.push_back(w);
  for (const CommandEntry& entry : kCommands) {
    if (c.name == entry.name) return (this->*entry.run)(c);
  }
  return "unknown command " + QuoteText(c.name);
}

std::string HeadlessDriver::Command::Need(std::size_t n, const char* usage) const {
  return args.size() == n ? "" : std::string("usage: ") + usage;
}

std::string HeadlessDriver::EnabledControl(const std::string& name, ControlId& id) const {
  id = panel_.Find(name);
  if (id == kNoControl) return "unknown control " + QuoteText(name);
  if (!panel_.Enabled(id)) return "control \"" + name + "\" is disabled";
  return {};
}

std::string HeadlessDriver::Set(const Command& c) {
  const auto& args = c.args;
  if (auto e = c.Need(2, "set NAME VALUE"); !e.empty()) return e;
  ControlId id;
  if (auto e = EnabledControl(args[0], id); !e.empty()) return e;
  const ControlDef& d = panel_.Def(id);
  long long v = 0;
  if (!ParseInt(args[1], v)) return QuoteText(args[1]) + " is not a whole number";
  switch (d.kind) {
    case Kind::Slider:
      if (v < d.min || v > d.max) {
        return "value " + args[1] + " is outside " + d.name + "'s range " + std::to_string(d.min) +
               ".." + std::to_string(d.max);
      }
      break;
    case Kind::CheckBox:
      if (v != 0 && v != 1) return "a check box takes 0 or 1, not " + args[1];
      break;
    case Kind::OptionButton:
      if (v != 1) return "an option button can only be selected (1), not " + args[1];
      break;
    default:
      return "cannot set the value of a " + KindName(d.kind) + " (" + d.name + ")";
  }
  panel_.UserSetValue(id, static_cast<int>(v));
  return {};
}

std::string HeadlessDriver::Click(const Command& c) {
  if (auto e = c.Need(1, "click NAME"); !e.empty()) return e;
  ControlId id;
  if (auto e = EnabledControl(c.args[0], id); !e.empty()) return e;
  if (!panel_.UserClick(id)) return "cannot click a " + KindName(panel_.Def(id).kind);
  return {};
}

std::string HeadlessDriver::DblClick(const Command& c) {
  if (auto e = c.Need(1, "dblclick NAME"); !e.empty()) return e;
  ControlId id;
  if (auto e = EnabledControl(c.args[0], id); !e.empty()) return e;
  if (panel_.Def(id).event != Event::DblClick) return "\"" + c.args[0] + "\" has no double-click";
  panel_.UserDblClick(id);
  return {};
}

std::string HeadlessDriver::Type(const Command& c) {
  // The text is the rest of the line after one space, blanks and all.
  const std::string& line = c.line;
  const auto nameStart = line.find_first_not_of(" \t", c.name.size());
  if (nameStart == std::string::npos) return "usage: type NAME TEXT";
  const auto nameEnd = line.find_first_of(" \t", nameStart);
  const std::string name = line.substr(nameStart, nameEnd - nameStart);
  const std::string text = nameEnd == std::string::npos ? "" : line.substr(nameEnd + 1);
  ControlId id;
  if (auto e = EnabledControl(name, id); !e.empty()) return e;
  if (panel_.Def(id).kind != Kind::TextBox) return "\"" + name + "\" is not a text box";
  panel_.UserType(id, text);
  return {};
}

std::string HeadlessDriver::Key(const Command& c) {
  if (c.args.size() != 1 || c.args[0] != "Escape") return "usage: key Escape";
  panel_.UserEscape();
  return {};
}

std::string HeadlessDriver::WaitOrTick(const Command& c) {
  const auto& args = c.args;
  const bool wait = c.name == "wait";
  long long n = 1;
  if (wait && args.size() != 1) return "usage: wait MS";
  if (args.size() > 1) return "usage: tick [N]";
  if (!args.empty() && (!ParseInt(args[0], n) || n < 0)) {
    return QuoteText(args[0]) + " is not a whole number of " + (wait ? "milliseconds" : "ticks");
  }
  // The clock counts nanoseconds in 64 bits; a wait past its end would wrap around.
  const std::int64_t unitNs = wait ? kMsNs : 5 * kMsNs;
  if (n > (std::numeric_limits<std::int64_t>::max() - clock_.NowNs()) / unitNs) {
    return QuoteText(args[0]) + " " + (wait ? "milliseconds" : "ticks") +
           " is longer than the clock can count";
  }
  Wait(n * unitNs);
  return {};
}

std::string HeadlessDriver::GetCommand(const Command& c) {
  if (auto e = c.Need(1, "get NAME[.PROP]"); !e.empty()) return e;
  return Get(c.args[0]);
}

std::string HeadlessDriver::Images(const Command& c) {
  const bool reg = c.name == "reg";
  if (auto e = c.Need(0, reg ? "reg" : "sent"); !e.empty()) return e;
  const Image& image = reg ? system_.image().RegisterImage() : system_.image().SentImage();
  out_ << ImageLine(image) << '\n';
  return {};
}

std::string HeadlessDriver::Store(const Command& c) {
  if (auto e = c.Need(1, "store COL"); !e.empty()) return e;
  long long col = 0;
  if (!ParseInt(c.args[0], col) || col < 0 || col > kClipboardColumn) {
    return "column " + QuoteText(c.args[0]) + " is not 0 to 16";
  }
  out_ << ImageLine(system_.sequencer().PatternStore()[col]) << '\n';
  return {};
}

std::string HeadlessDriver::State(const Command& c) {
  if (auto e = c.Need(0, "state"); !e.empty()) return e;
  const auto& s = system_.sequencer();
  char base[16];
  std::snprintf(base, sizeof base, "0x%03x", static_cast<unsigned>(system_.bus().BasePort()));
  out_ << "SelectedStep=" << s.SelectedStep() << " LoadedStep=" << s.LoadedStep()
       << " CurrentPreset=" << system_.presets().CurrentPreset << " BasePort=" << base
       << " GateCountdown=" << int(s.GateCountdown()[0]) << ',' << int(s.GateCountdown()[1]) << ','
       << int(s.GateCountdown()[2]) << " LfoCounter=" << system_.lfo().LfoCounter
       << " LfoPulse=" << system_.lfo().LfoPulse << '\n';
  return {};
}

std::string HeadlessDriver::UndoRedo(const Command& c) {
  const bool undo = c.name == "undo";
  if (auto e = c.Need(0, undo ? "undo" : "redo"); !e.empty()) return e;
  // Like Ctrl+Z in the window: with nothing to undo it does nothing.
  if (undo) {
    system_.undo().Undo();
  } else {
    system_.undo().Redo();
  }
  return {};
}

std::string HeadlessDriver::History(const Command& c) {
  // The versions kept of the current slot's file and of the sequence file, newest first.
  if (auto e = c.Need(0, "history"); !e.empty()) return e;
  for (const auto& v : system_.SlotVersions()) out_ << "preset " << v.stamp << '\n';
  for (const auto& v : system_.SequenceVersions()) out_ << "sequence " << v.stamp << '\n';
  return {};
}

std::string HeadlessDriver::Restore(const Command& c) {
  const auto& args = c.args;
  if (args.size() != 2 || (args[0] != "preset" && args[0] != "sequence")) {
    return "usage: restore preset|sequence STAMP";
  }
  const bool preset = args[0] == "preset";
  const auto versions = preset ? system_.SlotVersions() : system_.SequenceVersions();
  for (const auto& v : versions) {
    if (v.stamp != args[1]) continue;
    const bool loaded =
        preset ? system_.LoadSlotVersion(v.path) : system_.LoadSequenceVersion(v.path);
    return loaded ? std::string() : "the version " + QuoteText(args[1]) + " was not loaded";
  }
  return "no version " + QuoteText(args[1]) + " of the " + args[0];
}

std::string HeadlessDriver::Ende(const Command& c) {
  if (auto e = c.Need(0, "ende"); !e.empty()) return e;
  panel_.UserClick(panel_.Get("kEnde"));
  return {};
}

std::string HeadlessDriver::Bank(const Command& c) {
  // Bank and sound names may hold blanks: the name is the rest of the line after one blank.
  const std::string& line = c.line;
  const std::size_t start = line.find_first_not_of(" \t", c.name.size());
  if (start == std::string::npos || start != c.name.size() + 1) return "usage: bank NAME";
  const std::string name = line.substr(start);
  const auto banks = system_.Banks();
  if (std::find(banks.begin(), banks.end(), name) == banks.end()) {
    return "there is no bank " + QuoteText(name);
  }
  if (!system_.SwitchBank(name)) return "the bank " + QuoteText(name) + " was not loaded";
  return {};
}

std::string HeadlessDriver::Name(const Command& c) {
  const std::string& line = c.line;
  const std::size_t start = line.find_first_not_of(" \t", c.name.size());
  const auto numberEnd = start == std::string::npos ? start : line.find_first_of(" \t", start);
  const std::string number =
      start == std::string::npos ? "" : line.substr(start, numberEnd - start);
  long long n = 0;
  if (!ParseInt(number, n) || n < 1 || n > 9) return "usage: name N TEXT (N is 1 to 9)";
  const std::string text = numberEnd == std::string::npos ? "" : line.substr(numberEnd + 1);
  if (const auto bad = CheckSlotName(text)) return bad->Text();
  if (!system_.NameSlot(static_cast<int>(n), text)) return "the name was not saved";
  return {};
}

std::string HeadlessDriver::MidiBytes(const Command& c) {
  // The whole line is checked before any of it is played.
  const MidiLine parsed = ParseMidiHexLine(std::string_view(c.line).substr(c.name.size()));
  if (!parsed.error.empty()) return "midi: " + parsed.error + " (usage: midi HH HH ...)";
  midi_.ReceiveInOrder(parsed.messages, parsed.sysex);
  return {};
}

std::string HeadlessDriver::MidiMode(const Command& c) {
  const auto& args = c.args;
  if (args.size() != 1) return "usage: midi-mode sound|poly|mono|unison|multi";
  const auto mode = ParseVoiceMode(args[0]);
  if (!mode)
    return "unknown voice mode " + QuoteText(args[0]) + " (sound, poly, mono, unison, multi)";
  midi_.ChooseMode(*mode);
  return {};
}

std::string HeadlessDriver::Glide(const Command& c) {
  const auto& args = c.args;
  NotePlayer& player = midi_.Player();
  if (args.size() != 1) return "usage: glide MS|on|off";
  long long ms = 0;
  if (args[0] == "on" || args[0] == "off") {
    player.SetGlide(args[0] == "on");
  } else if (ParseInt(args[0], ms) && ms >= 0 && ms <= 10000) {
    player.SetGlideMs(static_cast<int>(ms));
    player.SetGlide(true);
  } else {
    return QuoteText(args[0]) + " is not on, off or a glide time of 0 to 10000 ms";
  }
  return {};
}

std::string HeadlessDriver::Arp(const Command& c) {
  const auto& args = c.args;
  NotePlayer& player = midi_.Player();
  if (args.empty()) {
    out_ << ArpText(player.Arp()) << '\n';
    return {};
  }
  ArpSettings s = player.Arp();
  if (std::string e = ApplyArpWords(args, s); !e.empty()) return "arp: " + e;
  player.SetArp(s);
  return {};
}

std::string HeadlessDriver::Asid(const Command& c) {
  const auto& args = c.args;
  AsidPlayer& in = midi_.Asid();
  const char* usage = "usage: asid [state | status | mute 1|2|3 on|off | filter hold|stream]";
  if (args.empty()) {
    // What came in at the MIDI input, and the performance controls.
    const AsidPlayer::Counts& n = in.Count();
    out_ << "stream " << (in.Playing() ? "playing" : in.Paused() ? "paused" : "stopped") << '\n';
    out_ << "played " << n.played << '\n';
    out_ << "refused " << n.refused;
    if (n.refused > 0) out_ << " (last: " << asid::MalformedText(in.LastRefusal()) << ')';
    out_ << '\n';
    out_ << "too-long " << n.tooLong << '\n';
    std::string muted;
    for (int v = 0; v < 3; ++v) {
      if (in.Muted(v)) muted += (muted.empty() ? "" : " ") + std::to_string(v + 1);
    }
    out_ << "muted " << (muted.empty() ? "-" : muted) << '\n';
    out_ << "filter " << (in.FilterHeld() ? "hold" : "stream") << '\n';
    return {};
  }
  if (args.size() == 1 && args[0] == "state") {
    if (!midi_.ResendAsidState()) return "asid state: the chip link is no ASID board";
    return {};
  }
  if (args.size() == 1 && args[0] == "status") {
    // The chip link's side: the board the panel sends to.
    const std::string status = midi_.AsidStatus();
    if (status.empty()) return "asid status: the chip link is no ASID board";
    out_ << status << '\n';
    return {};
  }
  if (args.size() == 3 && args[0] == "mute") {
    if (args[1].size() != 1 || args[1][0] < '1' || args[1][0] > '3') {
      return "asid mute: " + QuoteText(args[1]) + " is no voice (1, 2 or 3)";
    }
    if (args[2] != "on" && args[2] != "off") {
      return "asid mute: " + QuoteText(args[2]) + " is not on or off";
    }
    in.SetMuted(args[1][0] - '1', args[2] == "on");
    return {};
  }
  if (args.size() == 2 && args[0] == "filter") {
    if (args[1] != "hold" && args[1] != "stream") {
      return "asid filter: " + QuoteText(args[1]) + " is not hold or stream";
    }
    in.SetFilterHeld(args[1] == "hold");
    return {};
  }
  return usage;
}

std::string HeadlessDriver::Played(const Command& c) {
  const auto& args = c.args;
  NotePlayer& player = midi_.Player();
  if (!args.empty()) return "usage: played";
  for (int v = 0; v < 3; ++v) {
    const std::string text = player.PlayedText(v).Text();
    out_ << "VCO" << v + 1 << ' ' << (text.empty() ? "-" : text) << '\n';
  }
  return {};
}

std::string HeadlessDriver::PianoKey(const Command& c) {
  const auto& args = c.args;
  if (args.size() != 1) return "usage: " + c.name + " KEY";
  const std::string& key = args[0];
  if (key.size() != 1 || !ComputerKeyboard::IsPianoKey(
                             static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))))) {
    return "\"" + key +
           "\" is no key of the piano (the rows z s x d c v g b h n j m , l . ; / and "
           "q 2 w 3 e r 5 t 6 y 7 u i 9 o 0 p; [ and ] move the octave)";
  }
  if (c.name == "keydown") {
    keys_.KeyDown(key[0]);
  } else {
    keys_.KeyUp(key[0]);
  }
  return {};
}

}  // namespace sidpanel
