// SPDX-License-Identifier: GPL-2.0-or-later
// The panel model: initial values, synchronous dispatch, option groups and the user's actions.

#include "panel/panel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace sidpanel {
namespace {

// gtest builds a new fixture for each test, so every test starts with a new Panel and an empty
// `raised`. The order of `raised` is the order in which events ran.
class PanelTest : public ::testing::Test {
 protected:
  Panel panel;
  std::vector<std::string> raised;
  // Records every event raised, by control name.
  void Watch(const std::string& name) {
    // This takes the control's one handler, so a watched control cannot be bound again in the same
    // test. `name` is captured by value because the lambda outlives the argument.
    panel.Bind(panel.Get(name), [this, name] { raised.push_back(name); });
  }
};

TEST_F(PanelTest, InitialValuesOfANewWindow) {
  struct Case {
    const char* name;
    int value;
  };
  // An element of a control array can be named with its index in the string, as in "sTrig3(15)",
  // or by passing the index to Get, as for SQQ_Led below.
  const Case cases[] = {{"LFO1Rate", 10},     {"LFO1PW", 2},  {"VCO1_A", 15},    {"VCO2_D", 15},
                        {"VCO3_S", 15},       {"VCO3_R", 15}, {"VCO1_F", 0},     {"VCO2_PWM", 0},
                        {"Filter_Cutoff", 0}, {"sVolume", 0}, {"cLFO1on", 1},    {"PS1", 1},
                        {"PS2", 0},           {"cLPT1", 0},   {"sTrig3(15)", 1}, {"cTrig1(0)", 0},
                        {"VCo2_cSaw", 0},     {"TLFO1", 5}};
  for (const auto& c : cases) EXPECT_EQ(panel.Value(panel.Get(c.name)), c.value) << c.name;
  EXPECT_EQ(panel.Text(panel.Get("tMin")), "0");
  EXPECT_EQ(panel.Text(panel.Get("tMax")), "15");
  EXPECT_EQ(panel.Caption(panel.Get("Main")), "VOD Udozurozaz");
  EXPECT_TRUE(panel.Enabled(panel.Get("TLFO1")));
  EXPECT_FALSE(panel.Enabled(panel.Get("kTest")));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(panel.FillColor(panel.Get("SQQ_Led", i)), kBlack);
  EXPECT_EQ(panel.FillColor(panel.Get("LFO1S")), kBlack);
  // Find reports an unknown name as kNoControl. Names are case-sensitive: the table above finds
  // the same box as "VCo2_cSaw", with a small o.
  EXPECT_EQ(panel.Find("VCO2_cSaw"), kNoControl) << "voice 2's box keeps the design's spelling";
}

TEST_F(PanelTest, ACheckBoxRaisesClickOnlyWhenItsValueChanges) {
  Watch("VCO1_cTri");
  const ControlId box = panel.Get("VCO1_cTri");
  // The box starts at 0, so this write changes nothing. Of the three writes that follow, 0 to 1
  // and 1 to 0 raise Click, and the repeated 1 does not: two events.
  panel.SetValue(box, 0);
  EXPECT_TRUE(raised.empty());
  panel.SetValue(box, 1);
  panel.SetValue(box, 1);
  panel.SetValue(box, 0);
  EXPECT_EQ(raised.size(), 2u);
}

TEST_F(PanelTest, AWriteRunsItsHandlerInsideTheWrite) {
  const ControlId tMin = panel.Get("tMin");
  // The handler copies `insideWrite` when it runs. If it were queued until after SetText, it would
  // see false, or not have run by the time of the check.
  bool insideWrite = false, ranInside = false;
  panel.Bind(tMin, [&] { ranInside = insideWrite; });
  insideWrite = true;
  panel.SetText(tMin, "5");
  insideWrite = false;
  EXPECT_TRUE(ranInside);
}

TEST_F(PanelTest, OptionButtonsOfAFrameFormOneGroup) {
  Watch("PS3");
  Watch("PS1");
  // PS1 is selected at first and is watched too, so the list below also shows that losing the
  // selection raises no Click.
  EXPECT_TRUE(panel.UserClick(panel.Get("PS3")));
  EXPECT_EQ(panel.Value(panel.Get("PS3")), 1);
  EXPECT_EQ(panel.Value(panel.Get("PS1")), 0);
  EXPECT_EQ(raised, (std::vector<std::string>{"PS3"}));
  panel.UserClick(panel.Get("PS3"));  // already selected: no new Click
  EXPECT_EQ(raised.size(), 1u);

  // The port buttons are a group of their own, and selecting one by hand touches no preset.
  panel.UserClick(panel.Get("cLPT2"));
  panel.UserClick(panel.Get("cLPT1"));
  EXPECT_EQ(panel.Value(panel.Get("cLPT1")), 1);
  EXPECT_EQ(panel.Value(panel.Get("cLPT2")), 0);
  EXPECT_EQ(panel.Value(panel.Get("PS3")), 1);
}

TEST_F(PanelTest, UserActionsRaiseTheBoundEventAndDisabledControlsRaiseNothing) {
  Watch("kEnde");
  Watch("kTest");
  Watch("VCO1_F");
  Watch("sTrig2(7)");
  Watch("F00(3)");
  // Escape acts as a click on kEnde, which is why that name heads the list of raised events.
  EXPECT_TRUE(panel.UserEscape());
  EXPECT_FALSE(panel.UserClick(panel.Get("kTest")));
  EXPECT_TRUE(panel.UserSetValue(panel.Get("VCO1_F"), 496));
  // An out-of-range value from the user is refused, not moved to the nearest one as in a write by
  // the logic, and raises nothing: VCO1_F appears once in the list.
  EXPECT_FALSE(panel.UserSetValue(panel.Get("VCO1_F"), 65536)) << "outside the slider's range";
  EXPECT_TRUE(panel.UserSetValue(panel.Get("sTrig2(7)"), 4));
  EXPECT_TRUE(panel.UserDblClick(panel.Get("F00(3)")));
  EXPECT_TRUE(panel.UserSetValue(panel.Get("LFO1Rate"), 0)) << "a slider with no event still moves";
  EXPECT_EQ(raised, (std::vector<std::string>{"kEnde", "VCO1_F", "sTrig2(7)", "F00(3)"}));
  EXPECT_EQ(panel.Value(panel.Get("LFO1Rate")), 0);

  const ControlId lpt = panel.Get("cLPT3");
  panel.SetEnabled(lpt, false);
  EXPECT_FALSE(panel.UserClick(lpt));
  EXPECT_EQ(panel.Value(lpt), 0);
}

TEST_F(PanelTest, LogicWritesOutsideADomainShowTheNearestValue) {
  // Sliders clamp to their own range: 65535 becomes 4095 at the top, and 0 becomes 1 for sTrig1,
  // whose range starts at 1. A check box does not clamp, so 2 gives 0 and not 1.
  const ControlId pwm = panel.Get("VCO1_PWM");
  panel.SetValue(pwm, 65535);
  EXPECT_EQ(panel.Value(pwm), 4095);
  const ControlId gate = panel.Get("sTrig1(0)");
  panel.SetValue(gate, 0);
  EXPECT_EQ(panel.Value(gate), 1);
  const ControlId box = panel.Get("cTrig1(0)");
  panel.SetValue(box, 2);  // only a flag of exactly 1 is on
  EXPECT_EQ(panel.Value(box), 0);
}

TEST_F(PanelTest, ASecondHandlerForOneEventIsRefused) {
  const ControlId button = panel.Get("kCopy");
  int first = 0;
  panel.Bind(button, [&] { ++first; });
  // The refusal must leave the first handler bound, which the click afterwards proves by counting
  // it once.
  EXPECT_THROW(panel.Bind(button, [] {}), std::logic_error);
  panel.UserClick(button);
  EXPECT_EQ(first, 1) << "the handler bound first stays";
}

// An observer that changes the observer list while it is being told: the list may grow past its
// capacity (moving every entry) and entries may go, the running one included.
TEST_F(PanelTest, ObserversMayAddAndRemoveObserversWhileBeingTold) {
  const ControlId slider = panel.Get("sVolume");
  std::vector<std::string> told;
  int added = 0, late = 0;
  int victim = 0, self = 0;
  // The order of registration matters: this observer has to come before `victim` and the `late`
  // one to act on them within the same walk. The ids are captured by reference, since `victim`
  // gets its value only after this lambda is made.
  self = panel.AddObserver([&](ControlId, Prop) {
    // Enough new observers to move the list, captured state read after the moves.
    for (int i = 0; i < 64; ++i) panel.AddObserver([&](ControlId, Prop) { ++added; });
    told.push_back("self");
    panel.RemoveObserver(victim);
    panel.RemoveObserver(self);
    // Uses a capture after the observer has removed itself, so the panel must keep the running
    // callable alive until it returns.
    told.push_back("self still running");
  });
  victim = panel.AddObserver([&](ControlId, Prop) { told.push_back("victim"); });
  panel.AddObserver([&](ControlId, Prop) { ++late; });

  panel.SetValue(slider, 3);
  EXPECT_EQ(told, (std::vector<std::string>{"self", "self still running"}))
      << "a removed observer is not told again, even within the change that removed it";
  EXPECT_EQ(late, 1);
  // Observers added during a notification are told of the rest of that change's walk.
  EXPECT_EQ(added, 64);

  told.clear();
  added = 0;
  panel.SetValue(slider, 4);
  // Both `self` and `victim` are gone, so no more observers are added. The 64 from the first
  // change are told once each, giving 64 again, and `late` reaches 2.
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(late, 2);
  EXPECT_EQ(added, 64);
}

TEST_F(PanelTest, ObserversSeeChangesBeforeTheEventTheyRaise) {
  const ControlId box = panel.Get("Filter_LP");
  std::vector<std::string> order;
  panel.AddObserver([&](ControlId id, Prop p) {
    // Filters on control and property, so notices of other changes caused by the click cannot
    // disturb the order being checked.
    if (id == box && p == Prop::Value) order.push_back("observed");
  });
  panel.Bind(box, [&] { order.push_back("handled"); });
  panel.UserClick(box);
  EXPECT_EQ(order, (std::vector<std::string>{"observed", "handled"}));
}

}  // namespace
}  // namespace sidpanel
