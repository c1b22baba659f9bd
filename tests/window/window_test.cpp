// SPDX-License-Identifier: GPL-2.0-or-later
// The real widgets driven as a user would: clicks, drags, keys and typing go into the panel as
// the user's actions, reach the register image and the chip, and the model's own writes come
// back onto the widgets without raising anything.

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "window/tick_timer.h"
#include "window_fixture.h"

namespace sidpanel::testing {
namespace {

using WindowTest = WindowFixture;

QPoint Center(QWidget* w) {
  return w->rect().center();
}

TEST_F(WindowTest, ClickingABoxTogglesItsBitAndWritesOnlyItsRegister) {
  struct Case {
    const char* box;
    int reg;
    int mask;
  };
  const Case cases[] = {{"VCO1_cTri", 4, 0x10},
                        {"VCo2_cSaw", 11, 0x20},
                        {"VCO3_Sync", 18, 0x02},
                        {"Filter_EXT", 23, 0x08},
                        {"Filter_Off", 24, 0x80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    const int before = image()[c.reg];
    ASSERT_EQ(before & c.mask, 0);
    W(c.box)->setFocus();  // the click gives it the focus; the drawings compared all have it
    const QImage unchecked = W(c.box)->grab().toImage();

    log.Clear();
    QTest::mouseClick(W(c.box), Qt::LeftButton, {}, Center(W(c.box)));
    EXPECT_TRUE(Button(c.box)->isChecked());
    EXPECT_EQ(panel().Value(panel().Get(c.box)), 1);
    EXPECT_EQ(image()[c.reg], before | c.mask);
    EXPECT_EQ(writes(), (Writes{{c.reg, before | c.mask}}));
    EXPECT_NE(W(c.box)->grab().toImage(), unchecked) << "the check mark is drawn";

    log.Clear();
    QTest::mouseClick(W(c.box), Qt::LeftButton, {}, Center(W(c.box)));
    EXPECT_FALSE(Button(c.box)->isChecked());
    EXPECT_EQ(image()[c.reg], before);
    EXPECT_EQ(writes(), (Writes{{c.reg, before}}));
    EXPECT_EQ(W(c.box)->grab().toImage(), unchecked);
  }
}

// The LED is drawn from a copy kept for each fill: each change still shows the fill of the
// moment, and a new palette draws its outline anew.
TEST_F(WindowTest, TheLedShowsEachFillAndOutlineItIsGiven) {
  LedWidget* led = Led("LFO1S");
  ASSERT_NE(led, nullptr);
  const ControlId id = panel().Get("LFO1S");
  const auto pixel = [&](int x, int y) {
    return led->grab().toImage().pixelColor(x, y).rgb() & 0xFFFFFFu;
  };
  const QPoint centre = led->rect().center();
  const int edge = led->width() / 2;  // the outline crosses the top edge's middle
  for (const Rgb fill : {kGreen, kBlack, kGreen, Rgb{255, 0, 0}, kBlack}) {
    panel().SetFillColor(id, fill);
    SCOPED_TRACE(::testing::Message() << fill.r << "," << fill.g << "," << fill.b);
    EXPECT_EQ(pixel(centre.x(), centre.y()), QColor(fill.r, fill.g, fill.b).rgb() & 0xFFFFFFu);
  }
  panel().SetFillColor(id, kGreen);
  const QRgb outline = pixel(edge, 0);
  QPalette blue = led->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  led->setPalette(blue);
  EXPECT_NE(pixel(edge, 0), outline);
  EXPECT_EQ(pixel(centre.x(), centre.y()), 0x00FF00u);
}

TEST_F(WindowTest, DraggingTheVolumeThumbWritesRegister24AtEveryChange) {
  PanelSlider* s = Slider("sVolume");
  ASSERT_EQ(s->value(), 5);
  const int y = s->ThumbRect().center().y();
  const auto drag = [&](int toX) {
    const QPoint from = s->ThumbRect().center();
    QTest::mousePress(s, Qt::LeftButton, {}, from);
    for (int k = 1; k <= 10; ++k)
      QTest::mouseMove(s, QPoint(from.x() + (toX - from.x()) * k / 10, y));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(toX, y));
  };

  drag(s->width() - 1);
  EXPECT_EQ(panel().Value(panel().Get("sVolume")), 15);
  EXPECT_EQ(image()[24], 0x1F);
  Writes w = writes();
  ASSERT_GT(w.size(), 1u) << "the chip follows the thumb while it is dragged";
  for (const auto& [reg, value] : w) EXPECT_EQ(reg, 24);
  EXPECT_EQ(w.back(), std::make_pair(24, 0x1F));

  log.Clear();
  drag(0);
  EXPECT_EQ(s->value(), 0);
  EXPECT_EQ(image()[24], 0x10);
  w = writes();
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(w.back(), std::make_pair(24, 0x10));
}

TEST_F(WindowTest, KeysMoveSlidersBySmallAndLargeChangeWithTheMinimumOfAVerticalOneOnTop) {
  struct Case {
    const char* slider;
    Qt::Key key;
    int expected;
    Writes writes;
  };
  const Case cases[] = {
      {"VCO1_F", Qt::Key_Right, 4661, {{0, 0x35}}},
      {"VCO2_F", Qt::Key_PageUp, 1000, {{7, 0xE8}, {8, 0x03}}},
      {"VCO1_A", Qt::Key_Up, 9, {{5, 0x6A}}},    // up the travel, towards 0
      {"VCO1_R", Qt::Key_Down, 4, {{6, 0x3B}}},  // down, towards 15
      {"Filter_Cutoff", Qt::Key_PageDown, 415, {{21, 7}, {22, 51}}},
      {"sVolume", Qt::Key_End, 15, {{24, 0x1F}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    log.Clear();
    QTest::keyClick(W(c.slider), c.key);
    EXPECT_EQ(panel().Value(panel().Get(c.slider)), c.expected);
    EXPECT_EQ(Slider(c.slider)->value(), c.expected);
    EXPECT_EQ(writes(), c.writes);
  }
}

TEST_F(WindowTest, EveryUserChangeOfAStepSliderReachesTheStoreAtOnce) {
  PanelSlider* s = Slider("sTrig2(5)");
  const auto& stored = system->sequencer().PatternStore()[5][35];
  const auto thumb = [&] { return s->ThumbRect().center(); };
  struct Case {
    const char* what;
    std::function<void()> act;
    int expected;
  };
  const Case cases[] = {
      {"right arrow", [&] { QTest::keyClick(s, Qt::Key_Right); }, 2},
      {"end key", [&] { QTest::keyClick(s, Qt::Key_End); }, 5},
      {"click beside the thumb",
       [&] { QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(thumb().x() - 12, thumb().y())); }, 4},
      {"drag to the left end",
       [&] {
         const QPoint from = thumb();
         QTest::mousePress(s, Qt::LeftButton, {}, from);
         QTest::mouseMove(s, QPoint(from.x() / 2, from.y()));
         QTest::mouseMove(s, QPoint(0, from.y()));
         QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(0, from.y()));
       },
       1},
      {"plain click on the thumb", [&] { QTest::mouseClick(s, Qt::LeftButton, {}, thumb()); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    system->sequencer().SetPatternValue(5, 35, 99);  // whatever the handler stores replaces this
    c.act();
    EXPECT_EQ(s->value(), c.expected);
    EXPECT_EQ(panel().Value(panel().Get("sTrig2(5)")), c.expected);
    EXPECT_EQ(stored, c.expected);
  }
  EXPECT_TRUE(writes().empty()) << "step 5 is not the loaded step";
}

TEST_F(WindowTest, TypingABoundSetsItAndTheBoxShowsWhatWasTaken) {
  struct Case {
    const char* box;
    const char* typed;
    const char* shown;
    int row;
    int stored;
  };
  const Case cases[] = {{"tMin", "20", "15", kRowLowerBound, 15},
                        {"tMax", "9", "9", kRowUpperBound, 9},
                        {"tMin", "x", "0", kRowLowerBound, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " <- " + c.typed);
    QLineEdit* e = Edit(c.box);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, c.typed);
    EXPECT_EQ(e->text().toStdString(), c.shown);
    EXPECT_EQ(panel().Text(panel().Get(c.box)), c.shown);
    EXPECT_EQ(system->sequencer().PatternStore()[0][c.row], c.stored);
  }
  EXPECT_TRUE(writes().empty());
}

TEST_F(WindowTest, ChoosingAPresetRedrawsTheSoundAndSendsItOnce) {
  QTest::mouseClick(W("PS3"), Qt::LeftButton, {}, Center(W("PS3")));

  EXPECT_TRUE(Button("PS3")->isChecked());
  EXPECT_FALSE(Button("PS1")->isChecked());
  EXPECT_EQ(ReadNumbers(SlotFile(1)), PresetImage(1)) << "the sound left is saved";
  // ShowImage's full flush and nothing else: a redrawn widget raises no event of its own.
  Writes expected;
  const std::vector<int> preset3 = PresetImage(3);
  for (int r = 0; r < 32; ++r) expected.emplace_back(r, preset3[r]);
  EXPECT_EQ(writes(), expected);

  EXPECT_EQ(Slider("VCO1_F")->value(), 256);
  EXPECT_TRUE(Button("VCO1_cTri")->isChecked());
  EXPECT_FALSE(Button("VCO1_cSaw")->isChecked());
  EXPECT_TRUE(Button("VCo2_cSQR")->isChecked());
  EXPECT_FALSE(Button("Filter_LP")->isChecked());
  EXPECT_EQ(Slider("sVolume")->value(), 12);
  EXPECT_EQ(Slider("VCO1_A")->value(), 15);
  ExpectWidgetsShowModel();

  // Clicking the selected button keeps it selected and changes nothing.
  log.Clear();
  QTest::mouseClick(W("PS3"), Qt::LeftButton, {}, Center(W("PS3")));
  EXPECT_TRUE(Button("PS3")->isChecked());
  EXPECT_TRUE(log.ops.empty());
}

TEST_F(WindowTest, DoubleClickOnAStepFrameSelectsThatStep) {
  struct Case {
    const char* target;
    std::function<QPoint(QWidget*)> where;
    int step;
  };
  const Case cases[] = {
      {"F00(3)", [](QWidget* w) { return QPoint(w->width() / 2, w->height() - 4); }, 3},
      {"SQQ_Led(7)", [](QWidget* w) { return w->rect().center(); }, 7},
      {"F00(12)", [](QWidget*) { return QPoint(14, 6); }, 12},  // on the title
  };
  int previous = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    log.Clear();
    QTest::mouseDClick(W(c.target), Qt::LeftButton, {}, c.where(W(c.target)));
    QCoreApplication::processEvents();

    const std::string led = "SQQ_Led(" + std::to_string(c.step) + ")";
    const std::string left = "SQQ_Led(" + std::to_string(previous) + ")";
    EXPECT_EQ(panel().FillColor(panel().Get(led)), kGreen);
    EXPECT_EQ(Led(led)->Fill(), QColor(0, 255, 0));
    EXPECT_EQ(Led(left)->Fill(), QColor(0, 0, 0));
    const QImage drawn = Led(led)->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.rect().center()), QColor(0, 255, 0));

    const auto column = StepColumn(c.step);
    const Writes w = writes();
    ASSERT_GE(w.size(), 32u);
    for (int r = 0; r < 32; ++r) {
      EXPECT_EQ(w[r], std::make_pair(r, column[r])) << "register " << r;
      EXPECT_EQ(image()[r], column[r]) << "register " << r;
    }
    EXPECT_EQ(Slider("VCO1_F")->value(), 256 * column[1] + column[0]);
    EXPECT_EQ(Slider("sVolume")->value(), c.step);
    ExpectWidgetsShowModel();
    previous = c.step;
  }
}

// Showing a step's sound unchecks and checks again every box that stays checked; the window draws
// only the controls whose look changed, and shows the model exactly when the selection is over.
TEST_F(WindowTest, AStepSelectionDrawsOnlyTheControlsThatChange) {
  struct Paints final : QObject {
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++count[o];
      return false;
    }
    std::map<QObject*, int> count;
  } paints;
  // The window paints at most once a frame: each selection waits for the pitch slider's paint.
  const auto select = [&](int step) {
    const std::string frame = "F00(" + std::to_string(step) + ")";
    const int before = paints.count[W("VCO1_F")];
    QTest::mouseDClick(W(frame), Qt::LeftButton, {}, QPoint(14, 6));
    ASSERT_TRUE(SpinUntil([&] { return paints.count[W("VCO1_F")] > before; }));
  };
  qApp->installEventFilter(&paints);
  select(2);
  const QImage sawBox = W("VCO1_cSaw")->grab().toImage();
  paints.count.clear();
  select(4);  // the same waveform (sawtooth), another pitch and volume
  EXPECT_EQ(paints.count[W("VCO1_cSaw")], 0) << "a box that stayed checked was drawn";
  EXPECT_EQ(paints.count[W("VCO1_cSQR")], 0);
  EXPECT_GE(paints.count[W("VCO1_F")], 1);
  EXPECT_TRUE(Button("VCO1_cSaw")->isChecked());
  EXPECT_EQ(W("VCO1_cSaw")->grab().toImage(), sawBox);
  ExpectWidgetsShowModel();
  select(3);  // the pulse instead
  qApp->removeEventFilter(&paints);
  EXPECT_GE(paints.count[W("VCO1_cSaw")], 1);
  EXPECT_GE(paints.count[W("VCO1_cSQR")], 1);
  EXPECT_FALSE(Button("VCO1_cSaw")->isChecked());
  EXPECT_TRUE(Button("VCO1_cSQR")->isChecked());
  ExpectWidgetsShowModel();
}

TEST_F(WindowTest, EscapeRunsEndeWhichSavesSilencesAndQuits) {
  QTest::mouseClick(W("VCO1_cTri"), Qt::LeftButton, {}, Center(W("VCO1_cTri")));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  W("tMin")->setFocus();
  log.Clear();

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

  EXPECT_EQ(quits, 1);
  std::vector<int> saved = PresetImage(1);
  saved[4] |= 0x10;
  EXPECT_EQ(ReadNumbers(SlotFile(1)), saved);
  EXPECT_EQ(ReadNumbers(presetDir / "Default.SQF").size(), 1024u);
  EXPECT_EQ(writes(), (Writes{{24, 0}}));
}

TEST_F(WindowTest, EndeThatCannotSaveStaysOpenAndSaysWhy) {
  // A file where the preset directory belongs: no save can succeed.
  std::filesystem::remove_all(presetDir);
  std::ofstream(presetDir) << "not a directory\n";

  QTest::mouseClick(W("kEnde"), Qt::LeftButton, {}, Center(W("kEnde")));

  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(writes().empty()) << "the chip is not silenced";
  EXPECT_TRUE(window->StatusMessage()->text().contains("Not ended"));
  ASSERT_NE(window->ErrorBox(), nullptr);
  EXPECT_TRUE(window->ErrorBox()->isVisible());
  EXPECT_FALSE(window->ErrorBox()->isModal());
  EXPECT_TRUE(window->ErrorBox()->text().contains("1.6581"));
  EXPECT_GE(window->StatusMessage()->mapTo(window.get(), QPoint(0, 0)).y(),
            window->Client()->height())
      << "errors never cover the controls";
  std::filesystem::remove(presetDir);
  std::filesystem::create_directory(presetDir);
}

TEST_F(WindowTest, TestButtonIsGreyedAndAClickOnItDoesNothing) {
  int clicks = 0;
  panel().Bind(panel().Get("kTest"), [&] { ++clicks; });
  EXPECT_FALSE(W("kTest")->isEnabled());
  QTest::mouseClick(W("kTest"), Qt::LeftButton, {}, Center(W("kTest")));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(log.ops.empty());
  EXPECT_EQ(quits, 0);
}

TEST_F(WindowTest, StartUpRedrawsCaptionsPortsAndTheFirstStep) {
  const ControlId main = panel().Get("Main");
  EXPECT_NE(panel().Caption(main), "VOD Udozurozaz");
  EXPECT_EQ(window->windowTitle().toStdString(), panel().Caption(main));
  // The recording port answers at 0x378 only, which is LPT1 here.
  EXPECT_TRUE(Button("cLPT1")->isChecked());
  EXPECT_TRUE(W("cLPT1")->isEnabled());
  EXPECT_FALSE(W("cLPT2")->isEnabled());
  EXPECT_GT(Button("cLPT1")->text().size(), QString("LPT1:").size());
  EXPECT_EQ(Led("SQQ_Led(0)")->Fill(), QColor(0, 255, 0));
  EXPECT_TRUE(window->StatusLink()->text().contains("recording test port"));
  ExpectWidgetsShowModel();
}

// The window's drawing must add no events to those the model raises for its own writes: the same
// writes on a panel with a window and on one without raise the same events.
TEST(WindowOverBarePanel, ModelWritesAreDrawnAndRaiseNoExtraEvents) {
  Panel withWindow, alone;
  std::vector<ControlId> seenWith, seenAlone;
  for (ControlId id = 0; id < alone.Count(); ++id) {
    withWindow.Bind(id, [&seenWith, id] { seenWith.push_back(id); });
    alone.Bind(id, [&seenAlone, id] { seenAlone.push_back(id); });
  }
  // No ticks: they would be events of the window's panel only.
  const ControlId timer = alone.Get("TLFO1");
  withWindow.SetEnabled(timer, false);
  alone.SetEnabled(timer, false);
  MainWindow window(withWindow);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const auto apply = [&](const std::function<void(Panel&)>& write) {
    write(withWindow);
    write(alone);
    QCoreApplication::processEvents();
  };
  for (ControlId id = 0; id < alone.Count(); ++id) {
    const ControlDef& d = alone.Def(id);
    SCOPED_TRACE(d.name);
    QWidget* w = window.ControlWidget(id);
    switch (d.kind) {
      case Kind::Slider:
        apply([&](Panel& p) { p.SetValue(id, d.max); });
        EXPECT_EQ(static_cast<QSlider*>(w)->value(), d.max);
        apply([&](Panel& p) { p.SetValue(id, d.min); });
        EXPECT_EQ(static_cast<QSlider*>(w)->value(), d.min);
        break;
      case Kind::CheckBox:
      case Kind::OptionButton:
        apply([&](Panel& p) { p.SetValue(id, 1); });
        EXPECT_TRUE(static_cast<QAbstractButton*>(w)->isChecked());
        apply([&](Panel& p) { p.SetCaption(id, "Größe " + d.name); });
        EXPECT_EQ(static_cast<QAbstractButton*>(w)->text(),
                  QString::fromUtf8("Größe ") + QString::fromStdString(d.name));
        break;
      case Kind::TextBox:
        apply([&](Panel& p) { p.SetText(id, "12"); });
        EXPECT_EQ(static_cast<QLineEdit*>(w)->text(), "12");
        break;
      case Kind::Led:
        apply([&](Panel& p) { p.SetFillColor(id, kGreen); });
        EXPECT_EQ(static_cast<LedWidget*>(w)->Fill(), QColor(0, 255, 0));
        break;
      case Kind::Window:
        apply([&](Panel& p) { p.SetCaption(id, "Ermittle Ports"); });
        EXPECT_EQ(window.windowTitle(), "Ermittle Ports");
        break;
      default:
        break;
    }
    if (d.kind != Kind::Window && d.kind != Kind::Timer && d.kind != Kind::Label) {
      apply([&](Panel& p) { p.SetEnabled(id, false); });
      EXPECT_FALSE(w->isEnabled());
      apply([&](Panel& p) { p.SetEnabled(id, true); });
      EXPECT_TRUE(w->isEnabled());
    }
  }
  EXPECT_FALSE(seenAlone.empty());
  EXPECT_EQ(seenWith, seenAlone);
}

class LfoWindowTest : public WindowFixture {
 protected:
  bool LfoOn() const override { return true; }
};

TEST_F(LfoWindowTest, TheTimerFollowsTLFO1AndEachTickReachesTheLfoOnce) {
  TickTimer* t = window->Timer(panel().Get("TLFO1"));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsActive());
  EXPECT_EQ(t->Interval(), 5);
  EXPECT_TRUE(t->UsesKernelTimer());
  int ticks = 0;
  const auto deliver = t->onTick;
  t->onTick = [&] {
    ++ticks;
    deliver();
  };

  QTest::mouseClick(W("cLFO1on"), Qt::LeftButton, {}, Center(W("cLFO1on")));
  EXPECT_FALSE(panel().Enabled(panel().Get("TLFO1")));
  EXPECT_FALSE(t->IsActive());
  // Quiet ticks that fell due before the click were delivered before it, as they should be.
  ticks = 0;
  QTest::qWait(20);
  EXPECT_EQ(ticks, 0) << "a stopped timer delivers nothing";

  // From a known LFO state, each tick counts one step towards the next pulse (due at 10). Every
  // tick wakes the thread here: ticks known to do nothing may otherwise sleep through a block and
  // come in turn after it, on the grid, as they change nothing (the timer's own tests show that).
  t->quietAhead = nullptr;
  system->lfo().LfoPulse = -1;
  system->lfo().LfoCounter = 0;
  QTest::mouseClick(W("cLFO1on"), Qt::LeftButton, {}, Center(W("cLFO1on")));
  EXPECT_TRUE(panel().Enabled(panel().Get("TLFO1")));
  EXPECT_TRUE(t->IsActive());
  ASSERT_TRUE(SpinUntil([&] { return ticks >= 3; }));
  EXPECT_EQ(system->lfo().LfoCounter, ticks);

  // Ticks that fell due while the event loop was blocked arrive as one.
  const int before = ticks;
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks, before + 1);
}

// With the factory LFO (a pulse of three ticks, then ten off) and the timer sleeping through the
// ticks that only count, every pulse is seen: the LED is painted lit, then unlit, each before the
// next change. The end of a pulse comes within a frame of the paint of its start, so its paint is
// kept back for a later tick, which must then wake the thread.
TEST_F(LfoWindowTest, TheLedIsPaintedLitAndUnlitForEveryPulse) {
  LedWidget* led = Led("LFO1S");
  ASSERT_NE(led, nullptr);
  TickTimer* t = window->Timer(panel().Get("TLFO1"));
  ASSERT_TRUE(t->quietAhead);
  struct Paints final : QObject {
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint && o == led) {
        fills.push_back(led->Fill());
        slept = slept || timer->QuietWaiting() > 0;
      }
      return false;
    }
    LedWidget* led = nullptr;
    const TickTimer* timer = nullptr;
    std::vector<QColor> fills;
    bool slept = false;
  } paints;
  paints.led = led;
  paints.timer = t;
  struct Change {
    QColor fill;
    std::size_t paintsBefore;
    std::uint64_t lateTicks;  // caught up or held so far
  };
  std::vector<Change> changes;
  QColor shown = led->Fill();
  const auto deliver = t->onTick;
  t->onTick = [&] {
    deliver();
    if (led->Fill() == shown) return;
    shown = led->Fill();
    changes.push_back({shown, paints.fills.size(), t->CaughtUp() + t->Held()});
  };
  qApp->installEventFilter(&paints);
  const bool enough = SpinUntil([&] { return changes.size() >= 17; });
  qApp->removeEventFilter(&paints);
  t->onTick = deliver;
  ASSERT_TRUE(enough);
  int checked = 0;
  for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
    const Change& c = changes[i];
    const Change& next = changes[i + 1];
    // Ticks caught up after a stall come one after the other: a state between them may go
    // unpainted, as the machine kept the thread from showing it.
    if (next.lateTicks != c.lateTicks) continue;
    ++checked;
    const auto from = paints.fills.begin() + static_cast<std::ptrdiff_t>(c.paintsBefore);
    const auto to = paints.fills.begin() + static_cast<std::ptrdiff_t>(next.paintsBefore);
    EXPECT_NE(std::find(from, to, c.fill), to)
        << "change " << i << " to " << c.fill.name().toStdString() << " was never painted";
  }
  EXPECT_GE(checked, 8) << "the machine stalled the thread through most pulses";
  EXPECT_TRUE(paints.slept) << "the timer woke for every tick: the case was not tried";
}

// While the LFO ticks, a change that comes within a frame of the last paint is painted after a
// tick; switching the LFO off paints it at once, with no tick to bring it.
TEST_F(LfoWindowTest, APaintKeptBackForTheNextTickComesWhenTheLfoStops) {
  struct Paints final : QObject {
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint && o == watched) ++count;
      return false;
    }
    QObject* watched = nullptr;
    int count = 0;
  } paints;
  paints.watched = W("sVolume");
  qApp->installEventFilter(&paints);
  const ControlId volume = panel().Get("sVolume");
  bool held = false;
  // The machine may take longer than a frame between two steps here: then nothing is kept back,
  // and the try is made again.
  for (int attempt = 0; attempt < 50 && !held; ++attempt) {
    const int before = paints.count;
    panel().SetValue(volume, attempt % 2 ? 3 : 12);
    ASSERT_TRUE(SpinUntil([&] { return paints.count > before; }));
    panel().SetValue(volume, attempt % 2 ? 4 : 11);
    const int painted = paints.count;
    QCoreApplication::processEvents();
    held = paints.count == painted;
  }
  qApp->removeEventFilter(&paints);
  if (!held) GTEST_SKIP() << "every change came more than a frame after the last paint";
  qApp->installEventFilter(&paints);
  const int before = paints.count;
  QTest::mouseClick(W("cLFO1on"), Qt::LeftButton, {}, Center(W("cLFO1on")));
  EXPECT_FALSE(window->Timer(panel().Get("TLFO1"))->IsActive());
  QCoreApplication::processEvents();
  qApp->removeEventFilter(&paints);
  EXPECT_GT(paints.count, before) << "the change kept back was never painted";
  EXPECT_EQ(Slider("sVolume")->value(), panel().Value(volume));
}

}  // namespace
}  // namespace sidpanel::testing

namespace sidpanel::testing {
namespace {

// "Hilfe" is the menu bar's last menu, whatever menu came after the window was made, and "Über
// sidpanel" tells the version, the licence and where the sounds are, without blocking the panel.
TEST_F(WindowTest, HelpMenuComesLastAndItsAboutBoxNamesVersionLicenceAndSounds) {
  window->SetSoundsDescription("/home/u/.local/share/sidpanel/Presets (your sound directory)");
  EXPECT_TRUE(window->StatusSounds()->text().startsWith("Klänge: "));
  EXPECT_TRUE(window->StatusSounds()->toolTip().contains("/home/u/.local/share/sidpanel/Presets"));

  window->hide();
  window->menuBar()->addMenu(QStringLiteral("Später"));
  window->show();
  const QList<QAction*> menus = window->menuBar()->actions();
  ASSERT_GE(menus.size(), 2);
  EXPECT_EQ(menus.back()->text(), QStringLiteral("Hilfe"));

  window->AboutAction()->trigger();
  ASSERT_NE(window->AboutBox(), nullptr);
  EXPECT_TRUE(window->AboutBox()->isVisible());
  EXPECT_FALSE(window->AboutBox()->isModal());
  const QString text = window->AboutBox()->text();
  EXPECT_TRUE(text.contains(QStringLiteral("sidpanel " SIDPANEL_VERSION))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("GPL-2.0-or-later")));
  EXPECT_TRUE(text.contains(QStringLiteral("/home/u/.local/share/sidpanel/Presets")));
  EXPECT_TRUE(writes().empty()) << "the menu touches no register";
}

TEST(WindowLinkLine, FollowsTheLinkAndTellsTheUserWhenItChanges) {
  Panel panel;
  std::string link = "ASID over MIDI to Board MIDI 1";
  MainWindow window(panel, link);
  window.FollowLink([&link] { return link; });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(600);
  EXPECT_TRUE(window.StatusMessage()->text().isEmpty()) << "nothing to tell while it stays";
  link = "ASID over MIDI to Board MIDI 1, lost: the JACK server has stopped";
  ASSERT_TRUE(SpinUntil([&] { return window.StatusLink()->text().contains("lost"); }));
  EXPECT_TRUE(window.StatusMessage()->toolTip().contains("the JACK server has stopped"));
}

}  // namespace

}  // namespace sidpanel::testing
