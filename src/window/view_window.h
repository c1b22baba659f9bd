// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The window "Ansicht": what the chip does, live. A scope per voice and one of the whole chip, each
// voice's envelope level, gate, note and frequency, the 25 write registers decoded (each lit for a
// moment when written), the latest writes with their times (savable as a bus trace) and the
// output's spectrum. It reads the chip state the port tap decodes and the samples of the view's own
// chip; it changes nothing in the panel.

#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>
#include <QPolygon>
#include <QRegion>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "view/chip_watch.h"
#include "view/frame_pacer.h"
#include "view/scope_ring.h"
#include "view/scope_source.h"
#include "view/scope_trigger.h"
#include "view/spectrum.h"
#include "window/glyph_lines.h"

class QAction;
class QPainter;
class QLabel;
class QPushButton;
class QTimer;
class QWindow;

namespace sidpanel {

class MainWindow;
class TickTimer;

// Thread: the GUI thread, which is also the panel's thread.
class ViewWindow final : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(ViewWindow)

 public:
  // `watch` and `clock`: the chip state and the panel's clock (for the highlight). `scopes`: the
  // view's chip, or nullptr when there is none (then `source` says why). `source`: one line saying
  // what the view shows. All must outlive the window.
  ViewWindow(const ChipWatch& watch, Clock& clock, ScopeSource* scopes, std::string source,
             std::int64_t clockHz, QWidget* parent = nullptr);
  ~ViewWindow() override;

  // Frames are then drawn right after the timer's ticks while it runs (see FramePacer).
  void FollowTicks(TickTimer* timer);
  // Takes the newest samples and chip state and redraws at once.
  void DrawFrame();
  // Saves the write log as a bus trace; false with `error` set when it could not.
  bool SaveLog(const QString& path, QString* error);

  const std::string& Source() const { return source_; }
  // The top line's text: the source and, when the view's chip could not start, why.
  QString SourceLine() const;
  // The sound on the panel ("Bank Bass · Preset 2: Sub"), shown on the top line after the source.
  void SetSoundName(std::string text);
  const std::string& SoundName() const { return sound_; }
  std::uint64_t FramesDrawn() const { return framesDrawn_; }
  // What the last frame painted: the parts whose picture had changed (empty when none had).
  const QRegion& LastFrameArea() const { return lastFrameArea_; }
  QPushButton* SaveButton() const { return save_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether any of the view can be on the screen: shown, not minimised, its window exposed.
  bool Seen() const;
  // Starts the view's chip and frames when it has come into sight, stops them when it went out.
  void RunWhileSeen();
  void OnTimer();
  void AfterTick(std::int64_t startedNs);
  void AskAndSave();
  void TakeSamples(QRegion& changed);
  // The texts and levels of the next frame; what differs from what is on screen goes to
  // `changed`. The right half (registers and log) only when `text` is set.
  void TakeState(QRegion& changed, bool text);
  QString ScopeLabel(int c) const;
  void DrawText(QPainter& p, int x, int y, const QString& text);
  // The parts of a frame, in the order they are drawn; each draws only what `area` touches.
  void DrawSourceLine(QPainter& p, const QFontMetrics& fm);
  void DrawScopes(QPainter& p, const QFontMetrics& fm, const QRegion& area);
  void DrawSpectrum(QPainter& p, const QFontMetrics& fm, const QRegion& area);
  void DrawRegisters(QPainter& p, const QFontMetrics& fm, const QRegion& area);
  void DrawWriteLog(QPainter& p, const QFontMetrics& fm, const QRegion& area);
  void DrawSaveMessage(QPainter& p, const QFontMetrics& fm);
  // The spectrum's grid and scale, which never change: drawn once, then copied.
  const QPixmap& SpectrumGrid(const QFontMetrics& fm);

  const ChipWatch& watch_;
  Clock& clock_;
  ScopeSource* scopes_;
  std::string source_;
  std::string sound_;
  QString scopeProblem_;  // why the view's chip did not start at the last showing
  std::int64_t clockHz_;
  FramePacer pacer_;
  QTimer* timer_ = nullptr;
  bool running_ = false;
  QPointer<QWindow> watched_;      // whose exposure is followed
  std::uint64_t samplesFrom_ = 0;  // the ring's first frame of the current run
  TickTimer* ticks_ = nullptr;
  QPushButton* save_ = nullptr;
  std::string saveMessage_;

  // What the next paint draws, taken by TakeSamples and TakeState. A part of the window is painted
  // again only when what it shows has changed: a silent chip costs no drawing at all.
  std::vector<ScopeFrame> frames_;
  std::vector<float> channel_;
  std::array<std::vector<float>, 4> traces_;  // voices 1-3, then the whole chip
  std::array<QPolygon, 4> lines_;             // the traces in pixels
  std::array<bool, 4> triggered_{};
  std::array<std::uint8_t, 3> envelopes_{};
  Spectrum spectrum_;
  std::vector<float> db_;
  QPolygon curve_;  // the spectrum in pixels
  bool haveSamples_ = false;
  bool stateTaken_ = false;
  std::array<QString, 4> labels_;
  std::array<QString, chip::kWritableRegisters> rows_;
  std::array<int, chip::kWritableRegisters> highlight_{};  // the rows' highlight alpha, 0 = none
  std::array<QString, 14> logRows_;
  QString registersTitle_, logTitle_;
  ChipRegisters rowsFrom_{};
  bool rowsInReset_ = false;
  std::uint64_t logFrom_ = 0;
  QPixmap spectrumGrid_;
  QRegion lastFrameArea_;
  bool inFrame_ = false;
  // The texts drawn lately, kept by their text: laying a line out costs far more than drawing it,
  // and the lines come back (the log's rows move up a row with each write, a control register
  // goes back and forth between two values, an envelope passes the same levels).
  std::unique_ptr<GlyphLines> glyphLines_;
  std::uint64_t framesDrawn_ = 0;
};

// Puts the menu "Ansicht" into the main window's menu bar with one entry (F2, in either window)
// that shows the view, or hides it when it is in front.
QAction* AddViewMenu(MainWindow& main, ViewWindow& view);

}  // namespace sidpanel
