// SPDX-License-Identifier: GPL-2.0-or-later
// The window as the control table describes it: every control in its frame, at its place and
// size, with its caption, state and initial value, before start-up has touched anything.

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>

#include "window/tick_timer.h"
#include "window_fixture.h"

namespace sidpanel::testing {
namespace {

// Compares the freshly built window with the control table it came from. The fixture joins a
// System to a recording port and clock, builds the MainWindow on that System and shows it, and W()
// turns a control's name into its widget by way of the panel's id. One test walks the table row by
// row, one checks how menu bar, client area and status line stack up, and one measures the
// captions in the widgets' own fonts. No test here feeds input, so what is read back is the state
// at creation.
class LayoutTest : public ::testing::Test {
 protected:
  LayoutTest() : system(port, clock, pump, errors, "/nonexistent"), window(system) {
    // Shown but never run: no tick or other event changes the state at creation.
    window.show();
  }

  QWidget* W(const std::string& name) { return window.ControlWidget(system.panel().Get(name)); }

  // Members are constructed in this order and destroyed in reverse. Port and clock take the log,
  // System takes the four members after the log, and the window takes System, so moving a line up
  // would hand out a reference to an object that does not exist yet.
  BusLog log;
  RecordingPort port{log};
  RecordingClock clock{log};
  QtEventPump pump;
  CollectingErrors errors;
  System system;
  MainWindow window;
};

QString Caption(const ControlDef& d) {
  return QString::fromUtf8(d.caption.c_str());
}

TEST_F(LayoutTest, EveryControlIsBuiltFromItsTableRow) {
  const auto table = ControlTable();
  Panel& panel = system.panel();
  // The loop uses one index both as table row and as control id, so unequal counts would pair rows
  // with the wrong controls. Hence the test stops here rather than going on.
  ASSERT_EQ(static_cast<std::size_t>(panel.Count()), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ControlDef& d = table[i];
    const auto id = static_cast<ControlId>(i);
    // Labels may have no name, so their caption and frame identify the row in a failure message.
    SCOPED_TRACE(d.name.empty() ? "label \"" + d.caption + "\" in " + d.parent : d.name);
    QWidget* w = window.ControlWidget(id);
    // A timer has an id but no widget. Its row is checked against the TickTimer and left here,
    // because everything further down dereferences w.
    if (d.kind == Kind::Timer) {
      EXPECT_EQ(w, nullptr);
      TickTimer* t = window.Timer(id);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->Interval(), d.initial);
      EXPECT_EQ(t->IsActive(), d.enabled);
      continue;
    }
    ASSERT_NE(w, nullptr);
    if (!d.name.empty()) {
      EXPECT_EQ(w->objectName().toStdString(), d.name);
    }

    // Place and size: whole pixels, relative to the frame holding the control.
    const Geometry& g = d.geometry;
    // The table counts fifteen units to a pixel. A remainder would vanish in the integer divisions
    // below and go unnoticed: 13695 / 15 is exactly 913, but 13700 / 15 would give 913 too.
    for (const int length : {g.x, g.y, g.w, g.h}) EXPECT_EQ(length % 15, 0);
    // The client area lies below the window's menu bar.
    const int top = d.kind == Kind::Window ? window.menuBar()->height() : 0;
    EXPECT_EQ(w->geometry(), QRect(g.x / 15, g.y / 15 + top, g.w / 15, g.h / 15));
    // The window's own row maps to the client widget, whose parent is the main window. A row
    // without a parent sits directly on the client area, and any other row sits in the frame it
    // names.
    QWidget* expectedParent = d.kind == Kind::Window ? static_cast<QWidget*>(&window)
                              : d.parent.empty()     ? window.Client()
                                                     : W(d.parent);
    EXPECT_EQ(w->parentWidget(), expectedParent);
    // isEnabled() gives the effective state: a child of a disabled frame reports false whatever
    // was set on the child itself. A row therefore has to agree with its frame's row as well.
    EXPECT_EQ(w->isEnabled(), d.enabled);

    switch (d.kind) {
      case Kind::Window:
        EXPECT_EQ(w, window.Client());
        EXPECT_EQ(window.windowTitle(), Caption(d));
        break;
      case Kind::Frame:
        ASSERT_NE(qobject_cast<QGroupBox*>(w), nullptr);
        EXPECT_EQ(qobject_cast<QGroupBox*>(w)->title(), Caption(d));
        break;
      case Kind::Label:
        ASSERT_NE(qobject_cast<QLabel*>(w), nullptr);
        EXPECT_EQ(qobject_cast<QLabel*>(w)->text(), Caption(d));
        break;
      case Kind::CheckBox:
      case Kind::OptionButton:
        // Both classes derive from QAbstractButton, so the exact type is checked first and the
        // shared text and state afterwards through the base class.
        if (d.kind == Kind::CheckBox) {
          ASSERT_NE(qobject_cast<QCheckBox*>(w), nullptr);
        } else {
          ASSERT_NE(qobject_cast<QRadioButton*>(w), nullptr);
        }
        EXPECT_EQ(qobject_cast<QAbstractButton*>(w)->text(), Caption(d));
        EXPECT_EQ(qobject_cast<QAbstractButton*>(w)->isChecked(), d.initial == 1);
        break;
      case Kind::CommandButton:
        ASSERT_NE(qobject_cast<QPushButton*>(w), nullptr);
        EXPECT_EQ(qobject_cast<QPushButton*>(w)->text(), Caption(d));
        EXPECT_FALSE(qobject_cast<QPushButton*>(w)->isDefault());
        break;
      case Kind::TextBox:
        ASSERT_NE(qobject_cast<QLineEdit*>(w), nullptr);
        EXPECT_EQ(qobject_cast<QLineEdit*>(w)->text(), Caption(d));
        break;
      case Kind::Slider: {
        auto* s = qobject_cast<QSlider*>(w);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->orientation(), d.vertical ? Qt::Vertical : Qt::Horizontal);
        EXPECT_EQ(s->minimum(), d.min);
        EXPECT_EQ(s->maximum(), d.max);
        EXPECT_EQ(s->singleStep(), d.smallChange);
        EXPECT_EQ(s->pageStep(), d.largeChange);
        EXPECT_EQ(s->tickInterval(), d.tickEvery);
        EXPECT_EQ(s->tickPosition(), d.vertical ? QSlider::TicksRight : QSlider::TicksBelow);
        // A vertical slider has its minimum at the top.
        EXPECT_EQ(s->invertedAppearance(), d.vertical);
        EXPECT_EQ(s->value(), d.initial);
        break;
      }
      case Kind::Led:
        ASSERT_NE(dynamic_cast<LedWidget*>(w), nullptr);
        EXPECT_EQ(dynamic_cast<LedWidget*>(w)->Fill(), QColor(0, 0, 0));
        break;
      // Timer rows have already left the loop body through the continue above.
      case Kind::Timer:
        break;
    }
  }
}

TEST_F(LayoutTest, ControlsStayInsideTheClientAreaAndTheStatusLineBelowIt) {
  QWidget* client = window.Client();
  EXPECT_EQ(client->size(), QSize(13695 / 15, 6885 / 15));
  // geometry() is in the parent's coordinates and rect() starts at 0,0, so each containment check
  // has to pair a child with its direct parent.
  EXPECT_TRUE(W("fSequencer")->rect().contains(W("F00(15)")->geometry()));
  EXPECT_TRUE(client->rect().contains(W("fSequencer")->geometry()));
  // Direct children only: the geometry of deeper controls is relative to their own frame and
  // cannot be compared with the client's rectangle.
  for (QWidget* top : client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    SCOPED_TRACE(top->objectName().toStdString());
    EXPECT_TRUE(client->rect().contains(top->geometry()));
  }
  // The menu bar above the client area, the status line below it, nothing over it.
  const QStatusBar* status = window.statusBar();
  const QMenuBar* menu = window.menuBar();
  EXPECT_EQ(client->geometry().top(), menu->height());
  // QRect::bottom() is top + height - 1. A client 459 high starting at 20 has its bottom at 478,
  // so the status line starts at 479.
  EXPECT_EQ(status->geometry().top(), client->geometry().bottom() + 1);
  EXPECT_EQ(window.height(), menu->height() + client->height() + status->height());
  EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the controls keep their places";
  // "File Operations" is an empty frame.
  EXPECT_TRUE(W("fFiles")->findChildren<QWidget*>().isEmpty());
}

// Nothing is clipped in the window's own font, and the German captions' letters are in it.
TEST_F(LayoutTest, EveryCaptionFitsItsControlInTheWindowsFont) {
  for (ControlId id = 0; id < system.panel().Count(); ++id) {
    const ControlDef& d = system.panel().Def(id);
    QWidget* w = window.ControlWidget(id);
    // Timers have no widget, a control without a caption has nothing to measure, and the window's
    // caption is its title, not text inside the client widget.
    if (!w || d.caption.empty() || d.kind == Kind::Window) continue;
    SCOPED_TRACE(d.name.empty() ? "label " + d.caption : d.name);
    const QFontMetrics fm = w->fontMetrics();
    const QString text = Caption(d);
    for (const QChar c : text) EXPECT_TRUE(fm.inFont(c)) << static_cast<int>(c.unicode());
    // Starts as the bare text width, to which the switch adds what the style draws beside it. A 60
    // pixel text with a 13 pixel indicator and a spacing of 6 needs 79.
    int needed = fm.horizontalAdvance(text);
    switch (d.kind) {
      case Kind::CheckBox:
        needed += w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                  w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        break;
      case Kind::OptionButton:
        needed += w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                  w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
        break;
      case Kind::CommandButton:
        needed += 4;
        break;
      case Kind::Frame:
        // Replaces the text width instead of adding to it, since the title rectangle's right edge
        // already includes the title's offset from the frame's left. The cast relies on each Frame
        // row being built as a PanelFrame.
        needed = static_cast<PanelFrame*>(w)->TitleRect().right() + 4;
        break;
      default:
        break;
    }
    EXPECT_LE(needed, w->width());
    EXPECT_LE(fm.height(), w->height());
  }
}

}  // namespace
}  // namespace sidpanel::testing
