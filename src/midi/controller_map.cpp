// SPDX-License-Identifier: GPL-2.0-or-later
#include "midi/controller_map.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>

#include "base/atomic_file.h"
#include "panel/sound_mapping.h"
#include "settings/settings_file.h"

namespace sidpanel {

// Keeps which MIDI controller moves which panel control, with an optional control for velocity and
// an optional voice mode, and converts all this to and from a text file. bound_ is indexed by
// controller number, and an empty string means unbound. Bind and Load both keep the pairs one to
// one, but differ on a clash: Bind moves the control to the new controller, while Load keeps the
// earlier line and reports the later one. Text writes the form that Load reads.
const std::vector<std::string>& BindableControls() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const SoundField& f : SoundFields()) n.emplace_back(f.name);
    n.emplace_back("LFO1Rate");
    n.emplace_back("LFO1PW");
    return n;
  }();
  return names;
}

bool IsBindable(const std::string& name) {
  for (const std::string& n : BindableControls()) {
    if (n == name) return true;
  }
  return false;
}

// In MIDI, 6 and 38 are data entry, 100 and 101 select the registered parameter it sets, and 120
// and up are channel mode messages. The range 0 to 127 is checked by the callers.
bool IsReservedController(int cc) {
  // 5 and 65: the glide's time and switch.
  return cc == 5 || cc == 6 || cc == 38 || cc == 65 || cc == 100 || cc == 101 || cc >= 120;
}

std::filesystem::path DefaultControllerMapPath() {
  return SettingsDir() / "midi.conf";
}

// These bindings hold until Load has read a file; a missing or unreadable one leaves them in
// place.
ControllerMap::ControllerMap() {
  Bind(7, "sVolume");
  Bind(74, "Filter_Cutoff");
  Bind(71, "Filter_Resonanz");
}

// Leaves nothing bound at all; the constructor's defaults do not come back.
void ControllerMap::Clear() {
  for (std::string& s : bound_) s.clear();
  velocity_.clear();
  mode_.reset();
}

bool ControllerMap::BindVelocity(const std::string& control) {
  // An empty name is allowed here and takes the velocity off its control.
  if (!control.empty() && !IsBindable(control)) return false;
  velocity_ = control;
  return true;
}

std::optional<int> ControllerMap::ControllerOf(const std::string& control) const {
  for (int cc = 0; cc < 128; ++cc) {
    if (bound_[static_cast<std::size_t>(cc)] == control) return cc;
  }
  return std::nullopt;
}

bool ControllerMap::Bind(int cc, const std::string& control) {
  if (cc < 0 || cc > 127 || IsReservedController(cc) || !IsBindable(control)) return false;
  // The control leaves its old controller first: on a new map, Bind(20, "sVolume") frees 7 and
  // fills 20. Whatever 20 moved before is replaced.
  if (const auto old = ControllerOf(control)) bound_[static_cast<std::size_t>(*old)].clear();
  bound_[static_cast<std::size_t>(cc)] = control;
  return true;
}

namespace {
// The same in every language: where in the file, and what is wrong there.
constexpr const char* kAtLine = "%1:%2: %3";
}  // namespace

void ControllerMap::Load(const std::filesystem::path& file, std::vector<Message>& problems) {
  // Looked at before it is opened, and opened without blocking: a FIFO or a device in its place
  // would otherwise hold the start for ever.
  int err = 0;
  std::optional<std::string> bytes = ReadWholeFile(file, err, std::size_t{1} << 20);
  // No file is the normal case of a user who set nothing up, so it is not reported.
  if (!bytes && err == ENOENT) return;
  if (!bytes) {
    const Message why =
        err == EISDIR || err == ENODEV
            ? Message::Of(TRANSLATABLE("Message", "is not a regular file"))
        : err == EFBIG
            ? Message::Of(TRANSLATABLE("Message", "is longer than a megabyte"))
            : Message::Of(TRANSLATABLE("Message", "cannot be read (%1)"), SystemError(err));
    problems.push_back(Message::Of(
        TRANSLATABLE("Message", "%1: %2; the default MIDI controllers stay"), file.string(), why));
    return;
  }
  // Editors that save "UTF-8 with BOM" put EF BB BF first; it is no part of the first line.
  if (bytes->rfind("\xEF\xBB\xBF", 0) == 0) bytes->erase(0, 3);
  std::istringstream in(*bytes);
  // From here the file replaces the defaults as a whole: one that holds only "74 Filter_Cutoff"
  // leaves 7 and 71 unbound. It comes after the read, so that a failed read keeps them.
  Clear();
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank lines are skipped, so that the number matches the one an editor shows.
    ++number;
    // "FILE:LINE: what".
    const auto bad = [&](const char* wording, auto... parts) {
      problems.push_back(
          Message::Of(kAtLine, file.string(), number, Message::Of(wording, parts...)));
    };
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // Splitting at white space also drops the carriage return of files with CRLF line ends.
    std::istringstream words(line);
    std::string ccText, control, extra;
    if (!(words >> ccText)) continue;  // blank or comment
    // Exactly two words are wanted; "74" alone and "74 Filter_Cutoff x" are both refused. A
    // refused line is skipped and the rest still applies.
    if (!(words >> control) || (words >> extra)) {
      bad(TRANSLATABLE("Message",
                       "expected \"CC CONTROL\" (\"74 Filter_Cutoff\"), \"vel CONTROL\" or "
                       "\"mode sound|poly|mono|unison|multi\""));
      continue;
    }
    if (ccText == "vel") {
      if (!IsBindable(control)) {
        bad(TRANSLATABLE("Message", "\"%1\" is no control the velocity can move"), control);
      } else {
        // A later "vel" line replaces an earlier one without a message, as "mode" does, unlike the
        // controller lines below.
        velocity_ = control;
      }
      continue;
    }
    if (ccText == "mode") {
      if (const auto m = ParseVoiceMode(control)) {
        mode_ = m;
      } else {
        bad(TRANSLATABLE("Message", "\"%1\" is no voice mode (sound, poly, mono, unison, multi)"),
            control);
      }
      continue;
    }
    int cc = -1;
    const auto [ptr, err] = std::from_chars(ccText.data(), ccText.data() + ccText.size(), cc);
    // The end pointer catches "74x", which parses as 74 and stops at the x. The range check must
    // come before cc is used as an index.
    if (err != std::errc() || ptr != ccText.data() + ccText.size() || cc < 0 || cc > 127) {
      bad(TRANSLATABLE("Message", "\"%1\" is not a controller number 0 to 127"), ccText);
      continue;
    }
    if (IsReservedController(cc)) {
      bad(TRANSLATABLE("Message", "controller %1 has a fixed meaning and cannot be bound"), ccText);
      continue;
    }
    if (!IsBindable(control)) {
      bad(TRANSLATABLE("Message", "\"%1\" is no control a controller can move"), control);
      continue;
    }
    // Because of the Clear above, only this file's own lines can clash here, never a default.
    if (!bound_[static_cast<std::size_t>(cc)].empty()) {
      bad(TRANSLATABLE("Message", "controller %1 is already bound to %2"), ccText,
          bound_[static_cast<std::size_t>(cc)]);
      continue;
    }
    // The other direction: ControllerOf returns one number, so a control may have only one
    // controller.
    if (const auto other = ControllerOf(control)) {
      bad(TRANSLATABLE("Message", "%1 is already bound to controller %2"), control, *other);
      continue;
    }
    bound_[static_cast<std::size_t>(cc)] = control;
  }
}

std::string ControllerMap::Text() const {
  std::string s =
      "# sidpanel: which MIDI controller moves which control, one \"CC CONTROL\" a line.\n"
      "# Controls: the names of the panel (VCO1_F, Filter_Cutoff, sVolume, LFO1Rate, ...).\n"
      "# \"vel CONTROL\": the notes' velocity moves CONTROL; \"mode NAME\": the voice mode.\n";
  // Mode and velocity are written only when set, then the controllers in ascending order. A new
  // map gives 7, 71 and 74.
  if (mode_) s += "mode " + std::string(VoiceModeName(*mode_)) + "\n";
  if (!velocity_.empty()) s += "vel " + velocity_ + "\n";
  for (int cc = 0; cc < 128; ++cc) {
    if (!bound_[static_cast<std::size_t>(cc)].empty()) {
      s += std::to_string(cc) + " " + bound_[static_cast<std::size_t>(cc)] + "\n";
    }
  }
  return s;
}

// Writes the map's state only, so comments and refused lines of a loaded file are not carried
// over.
Failure ControllerMap::Save(const std::filesystem::path& file) const {
  return SaveSettingsFile(file, Text());
}

}  // namespace sidpanel
