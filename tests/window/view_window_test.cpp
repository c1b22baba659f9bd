// SPDX-License-Identifier: GPL-2.0-or-later
// The view window offscreen: opened from Main's menu and with F2, Main's client area left where it
// is, the scope source started and stopped with the view, registers lit when written, and the write
// log saved.

#include "window/view_window.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <fstream>

#include "view/frame_pacer.h"
#include "window/tick_timer.h"
#include "window_fixture.h"

namespace sidpanel::testing {
namespace {

// Scope samples made here: a slow sawtooth on every channel, envelopes at fixed levels.
class FakeScopes final : public ScopeSource {
 public:
  std::string Start(const ChipRegisters& registers) override {
    ++starts;
    startedWith = registers;
    if (!failWith.empty()) return failWith;
    std::vector<ScopeFrame> frames(6000);
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const float v = static_cast<float>(i % 100) / 400.0f;
      frames[i].mix = v;
      frames[i].voice = {v, -v, v};
    }
    ring.Write(frames.data(), frames.size());
    ring.SetEnvelopes({10, 200, 255});
    return {};
  }
  void Stop() override { ++stops; }
  const ScopeRing& Ring() const override { return ring; }
  int SampleRate() const override { return 48000; }
  std::int64_t ClockHz() const override { return 985248; }

  ScopeRing ring;
  int starts = 0, stops = 0;
  std::string failWith;  // what Start answers, when set
  ChipRegisters startedWith{};
};

class ViewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path presets(dir.path().toStdString());
    for (int n = 1; n <= 9; ++n)
      WriteNumbers(presets / (std::to_string(n) + ".6581"), PresetImage(n));
    WriteNumbers(presets / "Default.SQF", SequenceValues());
    tap.AddChipSink(watch);
    system = std::make_unique<System>(tap, clock, pump, errors, presets);
    tap.FollowBase([this] { return system->bus().BasePort(); });
    system->panel().UserSetValue(system->panel().Get("cLFO1on"), 0);
    window = std::make_unique<MainWindow>(*system, "recording test port");
    view = std::make_unique<ViewWindow>(watch, clock, &scopes, "Quelle: Test", 985248);
    view->FollowTicks(window->Timer(system->panel().Get("TLFO1")));
    action = AddViewMenu(*window, *view);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const ControlId led0 = system->panel().Get("SQQ_Led(0)");
    window->PostLoad();
    ASSERT_TRUE(SpinUntil([&] { return system->panel().FillColor(led0) == kGreen; }));
  }

  void TearDown() override {
    view.reset();
    window.reset();
    system.reset();
  }

  // The view's pixel in a register's row, at the left edge of its text column.
  QColor RowBackground(int reg) {
    const QImage shot = view->grab().toImage();
    return shot.pixelColor(524 + 20, 30 + 16 + reg * 15 + 1);
  }

  QTemporaryDir dir;
  BusLog log;
  RecordingPort port{log};
  RecordingClock clock{log};
  PortTap tap{port, clock};
  ChipWatch watch;
  FakeScopes scopes;
  QtEventPump pump;
  CollectingErrors errors;
  std::unique_ptr<System> system;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<ViewWindow> view;
  QAction* action = nullptr;
};

TEST_F(ViewWindowTest, MainsMenuAndF2OpenTheViewAndTheClientAreaStaysPut) {
  QMenu* menu = nullptr;
  for (QAction* a : window->menuBar()->actions()) {
    if (a->text() == "Ansicht") menu = a->menu();
  }
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->actions().contains(action));
  EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_F2));
  // The menu bar sits above the client area, which keeps its size; the status line right below.
  QWidget* client = window->Client();
  EXPECT_EQ(client->size(), QSize(TwipsToPx(13695), TwipsToPx(6885)));
  EXPECT_EQ(client->geometry().top(), window->menuBar()->geometry().bottom() + 1);
  EXPECT_EQ(window->statusBar()->geometry().top(), client->geometry().bottom() + 1);
  EXPECT_EQ(window->height(), window->statusBar()->geometry().bottom() + 1);

  EXPECT_FALSE(view->isVisible());
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_F2);
  ASSERT_TRUE(SpinUntil([&] { return view->isVisible(); }));
  EXPECT_EQ(view->windowTitle(), "Ansicht");
  // The scope chip starts once the view is on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  EXPECT_EQ(scopes.starts, 1);
  // The scope chip starts from what the chip holds: start-up sent preset 1.
  EXPECT_EQ(scopes.startedWith[24], PresetImage(1)[24]);
  EXPECT_EQ(scopes.startedWith[4], PresetImage(1)[4]);
  view->hide();
  EXPECT_EQ(scopes.stops, 1);
  // Closing Main still ends the program with the view open.
  EXPECT_FALSE(view->testAttribute(Qt::WA_QuitOnClose));
}

TEST_F(ViewWindowTest, ARegisterIsLitWhenWrittenAndFadesAfterwards) {
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  clock.AdvanceNs(2'000'000'000);  // start-up's writes are long past
  view->DrawFrame();
  const QColor quiet = RowBackground(5);
  system->panel().UserSetValue(system->panel().Get("VCO1_A"), 3);  // writes register 5
  view->DrawFrame();
  EXPECT_NE(RowBackground(5), quiet);
  EXPECT_EQ(RowBackground(6), quiet);
  clock.AdvanceNs(1'000'000'000);
  view->DrawFrame();
  EXPECT_EQ(RowBackground(5), quiet);
  // And the decoded attack shows in the chip state the view draws from.
  EXPECT_EQ(watch.Registers()[5] >> 4, 15 - 3);
}

// A view whose chip cannot start says why on its top line and goes on showing the registers; the
// next showing tries again and, once the chip runs, the line is as before.
TEST_F(ViewWindowTest, AChipThatCannotStartIsToldAndTheViewGoesOn) {
  scopes.failWith = "the view's chip emulation could not be created: out of chips";
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  EXPECT_TRUE(view->SourceLine().startsWith(QStringLiteral("Quelle: Test")));
  EXPECT_TRUE(view->SourceLine().endsWith(QStringLiteral("out of chips")));
  clock.AdvanceNs(2'000'000'000);
  view->DrawFrame();
  const QColor quiet = RowBackground(5);
  system->panel().UserSetValue(system->panel().Get("VCO1_A"), 3);
  view->DrawFrame();
  EXPECT_NE(RowBackground(5), quiet) << "the registers stopped with the chip";
  view->hide();
  scopes.failWith.clear();
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  EXPECT_EQ(scopes.starts, 2);
  EXPECT_EQ(view->SourceLine(), QStringLiteral("Quelle: Test"));
}

// A frame paints what changed and nothing else, and what is on the screen then is what a full
// paint of the same state gives.
TEST_F(ViewWindowTest, AFramePaintsOnlyWhatChangedAndTheScreenMatchesAFullPaint) {
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  clock.AdvanceNs(2'000'000'000);
  const auto frames = [&](int n) {
    QRegion area;
    for (int i = 0; i < n; ++i) {
      view->DrawFrame();
      area += view->LastFrameArea();
    }
    return area;
  };
  // The first frames take the samples; the fake's ring then stays as it is.
  EXPECT_TRUE(frames(2).contains(QPoint(100, 90))) << "the first scope was not drawn";
  EXPECT_TRUE(frames(2).isEmpty());
  // A write to VCO 1's attack: its register row, lit, and nothing else.
  system->panel().UserSetValue(system->panel().Get("VCO1_A"), 3);
  const QRegion written = frames(2);
  const int row5 = 30 + 16 + 5 * 15 + 7;
  EXPECT_TRUE(written.contains(QPoint(600, row5)));
  EXPECT_FALSE(written.contains(QPoint(600, row5 + 15))) << "row 6 was painted";
  EXPECT_FALSE(written.contains(QPoint(100, 90))) << "an unchanged scope was painted";
  // The log got its new line too.
  EXPECT_TRUE(written.contains(QPoint(600, 30 + 16 + 25 * 15 + 10 + 3)));
  QCoreApplication::processEvents();
  const QImage onScreen =
      view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage full = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(onScreen.size(), full.size());
  EXPECT_TRUE(onScreen == full) << "the painted parts left the screen unlike a full paint";
}

TEST_F(ViewWindowTest, FramesFollowTheTicksAndTheHookGoesWithTheView) {
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  TickTimer* timer = window->Timer(system->panel().Get("TLFO1"));
  ASSERT_TRUE(timer->afterTick);
  // No events are processed below, so only the hook can draw. The view's own timer may have drawn
  // a frame while the window was being shown, and then the hook's frame waits for its due time.
  const std::uint64_t start = view->FramesDrawn();
  QDeadlineTimer deadline(5000);
  while (view->FramesDrawn() == start && !deadline.hasExpired()) timer->afterTick(SteadyNowNs());
  ASSERT_EQ(view->FramesDrawn(), start + 1) << "the ticks drew no frame";
  // Right after a frame the next is not due yet: it is due a 60 Hz frame (16.7 ms) after the
  // instant this one fell due. That instant lies after the start of the last light tick
  // that drew nothing (a heavy one may pass a due frame on), so the run is judged only when the
  // check's tick ends within 8 ms of that start. A machine that stalls this thread for longer (or
  // makes every tick heavy) makes the next frame due rightly: such a run is repeated.
  bool judged = false;
  for (int attempt = 0; attempt < 20 && !judged; ++attempt) {
    std::int64_t notDueYetNs = -1;
    std::uint64_t drawn = view->FramesDrawn();
    while (!deadline.hasExpired()) {
      const std::int64_t beganNs = SteadyNowNs();
      timer->afterTick(beganNs);
      const bool light = SteadyNowNs() - beganNs <= FramePacer::kHeavyTickNs;
      if (view->FramesDrawn() != drawn) break;
      notDueYetNs = light ? beganNs : -1;
    }
    drawn = view->FramesDrawn();
    timer->afterTick(SteadyNowNs());
    if (notDueYetNs < 0 || SteadyNowNs() - notDueYetNs > 8'000'000) continue;
    judged = true;
    EXPECT_EQ(view->FramesDrawn(), drawn) << "a frame was drawn after every tick";
  }
  EXPECT_TRUE(judged) << "every run was stalled by the machine";
  view.reset();
  EXPECT_FALSE(timer->afterTick);
}

// A minimised view costs nothing: its chip stops and the ticks draw no frames. Shown again, it
// starts from what the chip holds then.
TEST_F(ViewWindowTest, AMinimisedViewStopsItsChipAndFramesAndStartsAfreshWhenRestored) {
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  ASSERT_EQ(scopes.starts, 1);
  TickTimer* timer = window->Timer(system->panel().Get("TLFO1"));
  view->setWindowState(Qt::WindowMinimized);
  EXPECT_EQ(scopes.stops, 1);
  const std::uint64_t drawn = view->FramesDrawn();
  for (int i = 0; i < 50; ++i) timer->afterTick(SteadyNowNs());
  QCoreApplication::processEvents();
  EXPECT_EQ(view->FramesDrawn(), drawn) << "a minimised view drew frames";
  system->panel().UserSetValue(system->panel().Get("VCO1_A"), 3);
  view->setWindowState(Qt::WindowNoState);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  EXPECT_EQ(scopes.starts, 2);
  EXPECT_EQ(scopes.startedWith[5], watch.Registers()[5]);
  EXPECT_EQ(scopes.startedWith[5] >> 4, 15 - 3);
  QDeadlineTimer deadline(5000);
  while (view->FramesDrawn() == drawn && !deadline.hasExpired()) timer->afterTick(SteadyNowNs());
  EXPECT_GT(view->FramesDrawn(), drawn) << "the restored view drew no frames";
  view->hide();
  EXPECT_EQ(scopes.stops, 2);
}

TEST_F(ViewWindowTest, SavesTheWriteLogAndSaysWhyWhenItCannot) {
  const std::filesystem::path target =
      std::filesystem::path(dir.path().toStdString()) / "log.trace";
  QString error;
  ASSERT_TRUE(view->SaveLog(QString::fromStdString(target.string()), &error));
  // The trace holds start-up's register writes as the bus sent them.
  BusLog read;
  std::ifstream in(target);
  std::string op;
  unsigned address = 0, value = 0;
  while (in >> op) {
    if (op == "sleep") {
      in >> value;
      continue;
    }
    in >> std::hex >> address >> value >> std::dec;
    read.ops.push_back(Out(static_cast<std::uint16_t>(address), static_cast<std::uint8_t>(value)));
  }
  EXPECT_EQ(read.RegisterWrites().size(), watch.Log().Size());
  EXPECT_GE(watch.Log().Size(), 32u);

  const auto missing = std::filesystem::path(dir.path().toStdString()) / "no" / "log.trace";
  EXPECT_FALSE(view->SaveLog(QString::fromStdString(missing.string()), &error));
  EXPECT_TRUE(error.contains("log.trace")) << error.toStdString();
}

}  // namespace
}  // namespace sidpanel::testing
