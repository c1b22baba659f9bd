// SPDX-License-Identifier: GPL-2.0-or-later
#include "panel/control_table.h"

#include <string>
#include <vector>

#include "base/translatable.h"

namespace sidpanel {

namespace {

// Builds the flat, ordered list of the panel's controls once and hands it out read-only.
// TableBuilder appends one ControlDef per call and mostly returns a reference to it, through which
// BuildTable sets the odd extra field at once; AddVoice and the loops fill in the repeated groups.
// A control refers to its parent by name, empty for the top level, and parents are added before
// their children. Positions count from the parent's corner, so the same numbers serve all three
// voice frames.
class TableBuilder {
 public:
  // In order of insertion, which is also the order ControlTable hands out.
  std::vector<ControlDef> defs;

  // The returned reference points into defs and holds only until the next Add, which may move the
  // vector's storage. Set extra fields straight away and don't keep it.
  ControlDef& Add(Kind kind, std::string name, std::string parent, std::string caption, Geometry g,
                  Event event = Event::None) {
    ControlDef d;
    d.kind = kind;
    d.name = std::move(name);
    d.parent = std::move(parent);
    d.caption = std::move(caption);
    d.geometry = g;
    d.event = event;
    defs.push_back(std::move(d));
    return defs.back();
  }

  ControlDef& Frame(std::string name, std::string parent, std::string caption, Geometry g) {
    return Add(Kind::Frame, std::move(name), std::move(parent), std::move(caption), g);
  }
  // Labels have no name, so they can't be looked up by one, and nothing is returned to adjust.
  void Label(std::string parent, std::string caption, Geometry g) {
    Add(Kind::Label, "", std::move(parent), std::move(caption), g);
  }
  // Click unless told otherwise: a box without an event must pass Event::None explicitly, as the
  // LFO's gate boxes do.
  ControlDef& Check(std::string name, std::string parent, std::string caption, Geometry g,
                    Event event = Event::Click) {
    return Add(Kind::CheckBox, std::move(name), std::move(parent), std::move(caption), g, event);
  }
  // No default event here: the preset buttons pass Click, the LPT buttons None.
  ControlDef& Option(std::string name, std::string parent, std::string caption, Geometry g,
                     Event event) {
    return Add(Kind::OptionButton, std::move(name), std::move(parent), std::move(caption), g,
               event);
  }
  ControlDef& Button(std::string name, std::string parent, std::string caption, Geometry g) {
    return Add(Kind::CommandButton, std::move(name), std::move(parent), std::move(caption), g,
               Event::Click);
  }
  // The run of plain ints is easy to mix up. For the cutoff, 0, 2047, 1, 100, 0, 256 means range 0
  // to 2047, small step 1, large step 100, start at 0, a tick every 256. The caption stays empty;
  // any text comes from a separate Label.
  ControlDef& Slider(std::string name, std::string parent, Geometry g, int min, int max, int small,
                     int large, int initial, int tickEvery, Event event, bool vertical = false) {
    ControlDef& d = Add(Kind::Slider, std::move(name), std::move(parent), "", g, event);
    d.min = min;
    d.max = max;
    d.smallChange = small;
    d.largeChange = large;
    d.initial = initial;
    d.tickEvery = tickEvery;
    d.vertical = vertical;
    return d;
  }
  ControlDef& Led(std::string name, std::string parent, Geometry g) {
    return Add(Kind::Led, std::move(name), std::move(parent), "", g);
  }
};

// The full name, such as "F00(3)", stays in d.name; this adds the same facts split up, array "F00"
// and index 3. Both must be given the same array and index.
void MakeArrayMember(ControlDef& d, const std::string& array, int index) {
  d.array = array;
  d.index = index;
}

// Member("sTrig2", 7) gives "sTrig2(7)".
std::string Member(const std::string& array, int index) {
  return array + "(" + std::to_string(index) + ")";
}

// Fills the frame "fVCO" + n, which BuildTable has already added. n must be 1 to 3, since it
// indexes the caption arrays as n - 1.
void AddVoice(TableBuilder& t, int n) {
  const std::string v = "VCO" + std::to_string(n);
  const std::string frame = "fVCO" + std::to_string(n);
  // Voice 2's Saw and Square boxes carry the design's odd spelling.
  const std::string boxPrefix = n == 2 ? "VCo2" : v;
  // The ring caption names the two other voices, and the sync caption below names the voice before
  // this one, wrapping round: VCO 1 syncs to 3, 2 to 1, 3 to 2.
  static const char* const kRing[] = {TRANSLATABLE("Caption", "Ringmod. 2+3"),
                                      TRANSLATABLE("Caption", "Ringmod. 1+3"),
                                      TRANSLATABLE("Caption", "Ringmod. 1+2")};
  static const char* const kSync[] = {TRANSLATABLE("Caption", "Sync to VCO 3"),
                                      TRANSLATABLE("Caption", "Sync to VCO 1"),
                                      TRANSLATABLE("Caption", "Sync to VCO 2")};

  // The full 16-bit range; a tick every 16383 splits it into about four parts.
  t.Slider(v + "_F", frame, {120, 240, 1455, 195}, 0, 65535, 1, 1000, 0, 16383,
           Event::ValueNotification);
  t.Label(frame, TRANSLATABLE("Caption", "Frequenz"), {180, 480, 1395, 195});
  t.Check(v + "_cTri", frame, TRANSLATABLE("Caption", "Tri"), {180, 720, 1335, 255});
  // For voice 2 these two names are "VCo2_cSaw" and "VCo2_cSQR", while its other controls start
  // with "VCO2". Code that looks controls up by name must use the same spelling.
  t.Check(boxPrefix + "_cSaw", frame, TRANSLATABLE("Caption", "Saw"), {180, 960, 1335, 255});
  t.Check(boxPrefix + "_cSQR", frame, TRANSLATABLE("Caption", "Square"), {180, 1200, 1335, 255});
  t.Check(v + "_cNoise", frame, TRANSLATABLE("Caption", "Noise"), {180, 1440, 1335, 255});
  const char* const env[] = {"A", "D", "S", "R"};
  for (int k = 0; k < 4; ++k) {
    // Sliders stand at x = 180, 540, 900 and 1260 and start at 15, the top of their range.
    t.Slider(v + "_" + env[k], frame, {180 + 360 * k, 1740, 255, 1035}, 0, 15, 1, 1, 15, 1,
             Event::ValueNotification, /*vertical=*/true);
  }
  // 60 further right than the slider above: a 135 wide letter is then centred under a 255 wide
  // slider.
  for (int k = 0; k < 4; ++k) t.Label(frame, env[k], {240 + 360 * k, 2760, 135, 195});
  t.Check(v + "_Ring", frame, kRing[n - 1], {180, 3000, 1455, 255});
  t.Check(v + "_Sync", frame, kSync[n - 1], {180, 3300, 1455, 255});
  t.Slider(v + "_PWM", frame, {120, 3600, 1455, 195}, 0, 4095, 1, 100, 0, 256,
           Event::ValueNotification);
  t.Label(frame, TRANSLATABLE("Caption", "PWM"), {180, 3840, 1395, 195});
}

// The window comes first, then the top-level controls, then the contents of each frame. Adding a
// control in the middle shifts the position of all that follow.
std::vector<ControlDef> BuildTable() {
  TableBuilder t;
  t.Add(Kind::Window, "Main", "", "VOD Udozurozaz", {0, 0, kClientWidthTwips, kClientHeightTwips},
        Event::Load);

  // Top level, in the design's order.
  t.Frame("fVCO1", "", TRANSLATABLE("Caption", "VCO 1"), {60, 60, 1695, 4095});
  t.Frame("fVCO2", "", TRANSLATABLE("Caption", "VCO 2"), {1860, 60, 1695, 4095});
  t.Frame("fVCO3", "", TRANSLATABLE("Caption", "VCO 3"), {3660, 60, 1695, 4095});
  t.Frame("fFilter", "", TRANSLATABLE("Caption", "Filter"), {5460, 60, 1695, 4095});
  t.Frame("fLFO1", "", TRANSLATABLE("Caption", "LFO 1"), {7260, 60, 1695, 2535});
  t.Frame("fPresets", "", TRANSLATABLE("Caption", "Presets"), {7260, 2640, 1695, 1515});
  t.Frame("fSEQControl", "", TRANSLATABLE("Caption", "Sequencer Controls"),
          {9060, 1320, 1695, 2835});
  t.Frame("fParallelPorts", "", TRANSLATABLE("Caption", "Verfügbare Parallelports auf diesem PC"),
          {10500, 60, 3135, 1095});
  t.Button("kInit", "", TRANSLATABLE("Caption", "Init"), {12120, 3000, 1515, 315});
  // Add leaves enabled at its default, so the disabled state is set through the returned
  // reference.
  t.Button("kTest", "", TRANSLATABLE("Caption", "Test"), {12120, 3420, 1515, 315}).enabled = false;
  t.Button("kEnde", "", TRANSLATABLE("Caption", "Ende"), {12120, 3900, 1515, 315});
  t.Frame("fSequencer", "", TRANSLATABLE("Caption", "Sequencer"), {60, 4260, 13575, 2535});

  // Needs the three voice frames from above to be in the table already.
  for (int n = 1; n <= 3; ++n) AddVoice(t, n);

  const std::string f = "fFilter";
  t.Slider("Filter_Cutoff", f, {120, 240, 1455, 195}, 0, 2047, 1, 100, 0, 256,
           Event::ValueNotification);
  t.Label(f, TRANSLATABLE("Caption", "Cutoff Frequenz"), {180, 480, 1395, 195});
  t.Slider("Filter_Resonanz", f, {120, 840, 1455, 255}, 0, 15, 1, 1, 0, 1,
           Event::ValueNotification);
  t.Label(f, TRANSLATABLE("Caption", "Resonanz"), {180, 1200, 1035, 195});
  t.Check("Filter_VCO1", f, TRANSLATABLE("Caption", "VCO 1"), {180, 1500, 1335, 255});
  t.Check("Filter_VCO2", f, TRANSLATABLE("Caption", "VCO 2"), {180, 1740, 1335, 255});
  t.Check("Filter_VCO3", f, TRANSLATABLE("Caption", "VCO 3"), {180, 1980, 1335, 255});
  t.Check("Filter_EXT", f, TRANSLATABLE("Caption", "Ext. Input"), {180, 2220, 1335, 255});
  t.Check("Filter_LP", f, TRANSLATABLE("Caption", "Tiefpaß"), {180, 3000, 1335, 255});
  t.Check("Filter_HP", f, TRANSLATABLE("Caption", "Hochpaß"), {180, 3240, 1335, 255});
  t.Check("Filter_BP", f, TRANSLATABLE("Caption", "Bandpaß"), {180, 3480, 1335, 255});
  t.Check("Filter_Off", f, TRANSLATABLE("Caption", "Bypass"), {180, 3720, 1335, 255});

  const std::string l = "fLFO1";
  // Keeps the default Click event, unlike the gate and sequencer boxes below, and starts switched
  // on.
  t.Check("cLFO1on", l, TRANSLATABLE("Caption", "on"), {120, 240, 615, 255}).initial = 1;
  t.Led("LFO1S", l, {1500, 180, 135, 135});
  // Event::None: the table declares no event for a change of rate or pulse width.
  t.Slider("LFO1Rate", l, {120, 480, 1455, 195}, 0, 50, 1, 1, 10, 10, Event::None);
  t.Label(l, TRANSLATABLE("Caption", "Rate"), {180, 660, 1395, 195});
  t.Slider("LFO1PW", l, {120, 900, 1455, 195}, 0, 15, 1, 1, 2, 2, Event::None);
  t.Label(l, TRANSLATABLE("Caption", "Pulse Width"), {180, 1140, 1395, 195});
  t.Check("cLFO1_Gate1", l, TRANSLATABLE("Caption", "Gate ADSR 1"), {180, 1380, 1335, 195},
          Event::None);
  t.Check("cLFO1_Gate2", l, TRANSLATABLE("Caption", "Gate ADSR 2"), {180, 1560, 1335, 195},
          Event::None);
  t.Check("cLFO1_Gate3", l, TRANSLATABLE("Caption", "Gate ADSR 3"), {180, 1740, 1335, 195},
          Event::None);
  t.Check("cLFO1_SEQ1", l, TRANSLATABLE("Caption", "Sequencer +"), {180, 2040, 1395, 195},
          Event::None);
  t.Check("cLFO1_SEQ2", l, TRANSLATABLE("Caption", "Sequencer -"), {180, 2220, 1395, 195},
          Event::None);
  // Has no caption and an empty geometry; only its event and its initial value of 5 are set.
  t.Add(Kind::Timer, "TLFO1", l, "", {}, Event::Timer).initial = 5;

  const std::string p = "fPresets";
  for (int k = 0; k < 9; ++k) {
    // Numbers run down the columns, not along the rows: k = 5 gives column 1, row 2, so "PS6" sits
    // at x = 660, y = 720.
    const int col = k / 3, row = k % 3;
    const Geometry g{col == 0 ? 120 : (col == 1 ? 660 : 1200), 240 + 240 * row,
                     col == 0 ? 375 : 435, 255};
    // Exactly one button of the group, PS1, starts selected.
    t.Option("PS" + std::to_string(k + 1), p, std::to_string(k + 1), g, Event::Click).initial =
        k == 0 ? 1 : 0;
  }
  t.Slider("sVolume", p, {120, 960, 1455, 255}, 0, 15, 1, 1, 0, 1, Event::ValueNotification);
  t.Label(p, TRANSLATABLE("Caption", "Lautstärke"), {180, 1260, 1395, 195});

  const std::string s = "fSEQControl";
  t.Frame("fFiles", s, TRANSLATABLE("Caption", "File Operations"), {60, 180, 1575, 555});
  t.Frame("fGrenzen", s, TRANSLATABLE("Caption", "Boundaries"), {60, 900, 1575, 555});
  // For text boxes the caption field carries the text. "0" and "15" are the first and last index
  // of the sixteen steps built below, so a change in the number of steps concerns tMax too.
  t.Add(Kind::TextBox, "tMin", "fGrenzen", "0", {60, 180, 555, 285}, Event::Change);
  t.Label("fGrenzen", "-", {720, 180, 195, 195});
  t.Add(Kind::TextBox, "tMax", "fGrenzen", "15", {900, 180, 555, 285}, Event::Change);
  t.Frame("fEdit", s, TRANSLATABLE("Caption", "Editing"), {60, 1560, 1575, 555});
  t.Button("kCopy", "fEdit", TRANSLATABLE("Caption", "Copy"), {120, 240, 555, 255});
  t.Button("kPaste", "fEdit", TRANSLATABLE("Caption", "Paste"), {900, 240, 555, 255});
  t.Frame("fStepping", s, TRANSLATABLE("Caption", "Stepping"), {60, 2220, 1575, 555});
  t.Button("kStepZurueck", "fStepping", "<", {120, 240, 555, 255});
  t.Button("kStepVor", "fStepping", ">", {900, 240, 555, 255});

  const std::string pp = "fParallelPorts";
  t.Option("cLPT1", pp, "LPT1:", {120, 240, 2955, 255}, Event::None);
  t.Option("cLPT2", pp, "LPT2:", {120, 480, 2955, 255}, Event::None);
  t.Option("cLPT3", pp, "LPT3:", {120, 720, 2955, 255}, Event::None);

  // Steps are 840 apart but 855 wide, so neighbouring frames overlap by 15. The last one ends at
  // 60 + 840 * 15 + 855 = 13515, just inside the 13575 of fSequencer.
  for (int i = 0; i < 16; ++i) {
    const std::string frame = Member("F00", i);
    MakeArrayMember(
        t.Frame(frame, "fSequencer", "Step " + std::to_string(i), {60 + 840 * i, 240, 855, 2175}),
        "F00", i);
    // Must come before the next Add, while back() is still the step's frame; after the Led call it
    // would change the LED instead.
    t.defs.back().event = Event::DblClick;
    MakeArrayMember(t.Led(Member("SQQ_Led", i), frame, {120, 180, 135, 135}), "SQQ_Led", i);
    for (int v = 1; v <= 3; ++v) {
      const std::string sn = "sTrig" + std::to_string(v);
      const std::string cn = "cTrig" + std::to_string(v);
      // Rows start at 420, 1020 and 1620, each with a slider and its box 240 below. The last box
      // ends at 1620 + 240 + 195 = 2055, within the frame's 2175.
      const int y = 420 + 600 * (v - 1);
      MakeArrayMember(
          t.Slider(Member(sn, i), frame, {60, y, 735, 195}, 1, 5, 1, 1, 1, 1, Event::SliderClick),
          sn, i);
      MakeArrayMember(
          t.Check(Member(cn, i), frame, "Trig" + std::to_string(v), {120, y + 240, 675, 195}), cn,
          i);
    }
  }
  return t.defs;
}

}  // namespace

// The table is built on the first call and kept in a function-local static, whose initialisation
// C++ makes thread-safe. Later calls return a span over the same unchanging vector, so pointers to
// its entries stay valid between calls.
std::span<const ControlDef> ControlTable() {
  static const std::vector<ControlDef> table = BuildTable();
  return table;
}

}  // namespace sidpanel
