// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A shown window over a whole system with a recording port and virtual time, in a temporary
// preset directory whose sound files each test knows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/system.h"
#include "fakes/fakes.h"
#include "window/main_window.h"
#include "window/panel_widgets.h"
#include "window/qt_services.h"

namespace sidpanel::testing {

using Writes = std::vector<std::pair<int, int>>;

inline void WriteNumbers(const std::filesystem::path& file, const std::vector<int>& values) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const int v : values) out << v << "\r\n";
}

inline std::vector<int> ReadNumbers(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<int> values;
  std::string line;
  while (std::getline(in, line)) values.push_back(std::stoi(line));
  return values;
}

// Preset slot n's image. Slots 1 and 3 hold sounds the tests look at; the rest differ in volume.
inline std::vector<int> PresetImage(int n) {
  std::vector<int> r(32, 0);
  if (n == 1) {
    r[0] = 0x34, r[1] = 0x12;  // VCO1_F 4660
    r[4] = 0x20;               // saw
    r[5] = 0x5A, r[6] = 0x3C;  // A 10, D 5, S 12, R 3
    r[21] = 3, r[22] = 0x40;   // cutoff 515
    r[23] = 0x31;              // resonance 3, voice 1 filtered
    r[24] = 0x15;              // low pass, volume 5
  } else if (n == 3) {
    r[1] = 0x01;   // VCO1_F 256
    r[4] = 0x10;   // tri
    r[11] = 0x40;  // voice 2 square
    r[24] = 0x0C;  // volume 12
  } else {
    r[24] = n;
  }
  return r;
}

// Step s of the sequence: a sound of its own, no triggers, gate lengths 1; bounds 0 to 15.
inline std::array<int, 64> StepColumn(int s) {
  std::array<int, 64> c{};
  c[0] = 16 * s + 1, c[1] = s;  // VCO1_F 256 s + 16 s + 1
  c[4] = s % 2 ? 0x40 : 0x20;
  c[5] = 0x11 * (s % 16);
  c[24] = s;  // volume s
  c[33] = c[35] = c[37] = 1;
  if (s == 0) c[38] = 0, c[39] = 15;
  return c;
}

inline std::vector<int> SequenceValues() {
  std::vector<int> v;
  for (int s = 0; s < 16; ++s) {
    const auto c = StepColumn(s);
    v.insert(v.end(), c.begin(), c.end());
  }
  return v;
}

// Runs the event loop until `done` holds or 30 s pass (a guard against hanging, not a speed test:
// a loaded machine may keep the window's thread waiting for seconds).
inline bool SpinUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(30000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(1);
  }
  return true;
}

class WindowFixture : public ::testing::Test {
 protected:
  // Tests want no LFO ticks between their actions unless they ask for them.
  virtual bool LfoOn() const { return false; }
  virtual bool RunStartUp() const { return true; }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    presetDir = std::filesystem::path(dir.path().toStdString());
    for (int n = 1; n <= 9; ++n) WriteNumbers(SlotFile(n), PresetImage(n));
    WriteNumbers(presetDir / "Default.SQF", SequenceValues());
    system = std::make_unique<System>(port, clock, pump, errors, presetDir);
    system->OnQuit([this] { ++quits; });
    if (!LfoOn()) panel().UserSetValue(panel().Get("cLFO1on"), 0);
    window = std::make_unique<MainWindow>(*system, "recording test port");
    errors.Attach(window.get());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    if (RunStartUp()) {
      const ControlId led0 = panel().Get("SQQ_Led(0)");
      window->PostLoad();
      ASSERT_TRUE(SpinUntil([&] { return panel().FillColor(led0) == kGreen; }));
    }
    log.Clear();
  }

  void TearDown() override {
    errors.Attach(nullptr);
    window.reset();
    system.reset();
  }

  std::filesystem::path SlotFile(int n) const { return presetDir / (std::to_string(n) + ".6581"); }
  Panel& panel() { return system->panel(); }
  const Image& image() { return system->image().RegisterImage(); }
  Writes writes() const { return log.RegisterWrites(); }
  QWidget* W(const std::string& name) { return window->ControlWidget(panel().Get(name)); }
  QAbstractButton* Button(const std::string& name) {
    return qobject_cast<QAbstractButton*>(W(name));
  }
  PanelSlider* Slider(const std::string& name) { return dynamic_cast<PanelSlider*>(W(name)); }
  QLineEdit* Edit(const std::string& name) { return qobject_cast<QLineEdit*>(W(name)); }
  LedWidget* Led(const std::string& name) { return dynamic_cast<LedWidget*>(W(name)); }

  // Every drawn value, check mark, text, caption, enabled state and LED colour is the model's.
  void ExpectWidgetsShowModel() {
    for (ControlId id = 0; id < panel().Count(); ++id) {
      const ControlDef& d = panel().Def(id);
      QWidget* w = window->ControlWidget(id);
      SCOPED_TRACE(d.name.empty() ? "label " + d.caption : d.name);
      if (d.kind == Kind::Timer || d.kind == Kind::Window) continue;
      EXPECT_EQ(w->isEnabled(), panel().Enabled(id));
      switch (d.kind) {
        case Kind::Slider:
          EXPECT_EQ(static_cast<QSlider*>(w)->value(), panel().Value(id));
          break;
        case Kind::CheckBox:
        case Kind::OptionButton:
          EXPECT_EQ(static_cast<QAbstractButton*>(w)->isChecked(), panel().Value(id) != 0);
          EXPECT_EQ(static_cast<QAbstractButton*>(w)->text().toStdString(), panel().Caption(id));
          break;
        case Kind::TextBox:
          EXPECT_EQ(static_cast<QLineEdit*>(w)->text().toStdString(), panel().Text(id));
          break;
        case Kind::Led: {
          const Rgb c = panel().FillColor(id);
          EXPECT_EQ(static_cast<LedWidget*>(w)->Fill(), QColor(c.r, c.g, c.b));
          break;
        }
        default:
          break;
      }
    }
  }

  QTemporaryDir dir;
  std::filesystem::path presetDir;
  BusLog log;
  RecordingPort port{log};
  RecordingClock clock{log};
  QtEventPump pump;
  WindowErrorSink errors;
  std::unique_ptr<System> system;
  std::unique_ptr<MainWindow> window;
  int quits = 0;
};

}  // namespace sidpanel::testing
