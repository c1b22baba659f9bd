// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/view_window.h"

#include <QAction>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStaticText>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "base/atomic_file.h"
#include "base/audio_rate.h"
#include "chiplink/chip_registers.h"
#include "window/main_window.h"
#include "window/tick_timer.h"

namespace sidpanel {

namespace {

constexpr int kWidth = 1060;
constexpr int kHeight = 760;
// Scopes: 20 ms of signal (960 samples) over 480 pixels, from the trigger.
constexpr std::size_t kScopeSamples = 960;
constexpr int kScopeWidth = 480;
constexpr int kScopeLeft = 8;
constexpr int kScopeTop = 30;
constexpr int kScopeBlock = 118;  // label line, trace and gap
constexpr int kTraceHeight = 96;
// The spectrum needs the most samples; the scope search covers the rest.
constexpr std::size_t kSamples = Spectrum::kFftSize;
constexpr int kSpectrumTop = 508;
constexpr int kSpectrumHeight = 214;
constexpr int kRight = 524;
constexpr int kRowHeight = 15;
constexpr int kLogRows = 14;
// A register stays lit this long after a write, fading out.
constexpr std::int64_t kHighlightNs = 600'000'000;
// Full scale of the scope traces: a voice at full volume and envelope swings about this far, the
// three together about twice as far.
constexpr float kTraceScale[4] = {0.3f, 0.3f, 0.3f, 0.6f};

const QColor kScopeBack(16, 20, 24);
const QColor kGrid(52, 60, 68);
const QColor kVoiceColour[4] = {QColor(90, 220, 120), QColor(110, 170, 255), QColor(250, 190, 70),
                                QColor(235, 235, 235)};

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString Printf(const char* fmt, auto... args) {
  char buf[200];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return QString::fromUtf8(buf);
}

}  // namespace

ViewWindow::ViewWindow(const ChipWatch& watch, Clock& clock, ScopeSource* scopes,
                       std::string source, std::int64_t clockHz, QWidget* parent)
    : QWidget(parent, Qt::Window),
      watch_(watch),
      clock_(clock),
      scopes_(scopes),
      source_(std::move(source)),
      clockHz_(clockHz),
      frames_(kSamples),
      channel_(kSamples),
      spectrum_(scopes ? scopes->SampleRate() : kOutputRateHz, kScopeWidth / 2),
      db_(spectrum_.Points(), Spectrum::kFloorDb) {
  setObjectName(QStringLiteral("Ansicht"));
  setWindowTitle(tr("Ansicht"));
  setFixedSize(kWidth, kHeight);
  // The view never keeps the program running: closing "Main" ends it as before.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Everything is painted here, every pixel: no background fill underneath.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSize(8);
  setFont(f);
  for (auto& t : traces_) t.assign(kScopeWidth, 0.0f);

  save_ = new QPushButton(tr("Als Bus-Trace speichern …"), this);
  save_->setObjectName(QStringLiteral("kViewSave"));
  save_->setGeometry(kRight, kHeight - 30, 200, 24);
  connect(save_, &QPushButton::clicked, this, [this] { AskAndSave(); });

  timer_ = new QTimer(this);
  timer_->setTimerType(Qt::PreciseTimer);
  timer_->setInterval(4);
  connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
}

ViewWindow::~ViewWindow() {
  if (ticks_) ticks_->afterTick = nullptr;
  if (scopes_) scopes_->Stop();
}

void ViewWindow::FollowTicks(TickTimer* timer) {
  ticks_ = timer;
  if (ticks_) ticks_->afterTick = [this](std::int64_t startedNs) { AfterTick(startedNs); };
}

void ViewWindow::showEvent(QShowEvent*) {
  if (scopes_) scopes_->Start(watch_.Registers());
  timer_->start();
}

void ViewWindow::hideEvent(QHideEvent*) {
  timer_->stop();
  if (scopes_) scopes_->Stop();
}

void ViewWindow::OnTimer() {
  if (pacer_.OnTimer(SteadyNowNs())) DrawFrame();
}

void ViewWindow::AfterTick(std::int64_t startedNs) {
  if (isVisible() && pacer_.AfterTick(SteadyNowNs(), startedNs)) DrawFrame();
}

void ViewWindow::DrawFrame() {
  TakeSamples();
  ++framesDrawn_;
  // Drawn now rather than queued, so a frame taken right after a tick is also painted there. The
  // scopes and the spectrum move every frame; the register view and the log, all text, are
  // redrawn every other frame (30 times a second is still faster than one reads), which halves
  // the cost of the text that the LFO's stream of writes keeps changing.
  if (framesDrawn_ % 2 == 0) {
    repaint();
  } else {
    repaint(QRect(0, 0, kRight - 4, kHeight));
  }
}

void ViewWindow::TakeSamples() {
  if (!scopes_) return;
  const std::size_t n = scopes_->Ring().ReadNewest(frames_.data(), frames_.size());
  envelopes_ = scopes_->Ring().Envelopes();
  haveSamples_ = n > kScopeSamples;
  if (!haveSamples_) return;
  const std::span<const float> samples(channel_.data(), n);
  for (int c = 0; c < 4; ++c) {
    for (std::size_t i = 0; i < n; ++i) {
      channel_[i] = c < 3 ? frames_[i].voice[static_cast<std::size_t>(c)] : frames_[i].mix;
    }
    // The scope searches the newest part only: it follows the sound with the least delay.
    const std::size_t search = std::min<std::size_t>(n, 2 * kScopeSamples + 480);
    const auto recent = samples.subspan(n - search);
    const ScopeStart start = FindScopeStart(recent, kScopeSamples);
    triggered_[static_cast<std::size_t>(c)] = start.triggered;
    TakeScopeFrame(recent, start, kScopeSamples, traces_[static_cast<std::size_t>(c)]);
    // The spectrum, like the text, changes slower than the eye follows: every other frame.
    if (c == 3 && framesDrawn_ % 2 == 0) spectrum_.Compute(samples, db_);
  }
}

bool ViewWindow::SaveLog(const QString& path, QString* error) {
  std::ostringstream trace;
  watch_.Log().WriteBusTrace(trace);
  const auto message = WriteFileAtomically(path.toStdString(), trace.str());
  saveMessage_ = message ? *message
                         : tr("gespeichert: %1 Schreibzugriffe in %2")
                               .arg(watch_.Log().Size())
                               .arg(path)
                               .toStdString();
  update();
  if (message && error) *error = FromUtf8(*message);
  return !message;
}

void ViewWindow::AskAndSave() {
  const QString path = QFileDialog::getSaveFileName(this, tr("Schreibzugriffe speichern"),
                                                    QStringLiteral("schreibzugriffe.trace"));
  if (!path.isEmpty()) SaveLog(path, nullptr);
}

void ViewWindow::DrawText(QPainter& p, int slot, int x, int y, const QString& text) {
  // Most lines read the same from one frame to the next: their layout is kept, and only a line
  // whose text changed is laid out again.
  CachedText& c = texts_[static_cast<std::size_t>(slot)];
  if (c.text != text) {
    c.text = text;
    c.layout.setText(text);
    c.layout.setTextFormat(Qt::PlainText);
    c.layout.prepare(QTransform(), font());
  }
  p.drawStaticText(x, y, c.layout);
}

void ViewWindow::SetSoundName(std::string text) {
  if (text == sound_) return;
  sound_ = std::move(text);
  update(QRect(0, 0, width(), 24));
}

void ViewWindow::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), palette().window());
  const QFontMetrics fm(font());
  p.setPen(palette().windowText().color());
  DrawSourceLine(p, fm);
  DrawScopes(p, fm);
  DrawSpectrum(p, fm);
  // The right half only when it is to be drawn: on most frames the scopes alone are.
  if (event->rect().right() < kRight - 4) return;
  DrawRegisters(p, fm);
  DrawWriteLog(p, fm);
  DrawSaveMessage(p, fm);
}

// What the view shows and, after it, the sound on the panel, as far as the line has room.
void ViewWindow::DrawSourceLine(QPainter& p, const QFontMetrics& fm) {
  const int ascent = fm.ascent();
  p.drawText(kScopeLeft, 4 + ascent, FromUtf8(source_));
  if (!sound_.empty()) {
    const int left = kScopeLeft + fm.horizontalAdvance(FromUtf8(source_)) + 16;
    p.drawText(left, 4 + ascent,
               fm.elidedText(FromUtf8(sound_), Qt::ElideRight, std::max(0, width() - left - 8)));
  }
}

// The scopes, with each voice's state above its trace and its envelope level beside it.
void ViewWindow::DrawScopes(QPainter& p, const QFontMetrics& fm) {
  const int ascent = fm.ascent();
  const QColor text = palette().windowText().color();
  const ChipRegisters& regs = watch_.Registers();
  static const char* kNames[4] = {"VCO 1", "VCO 2", "VCO 3",
                                  QT_TRANSLATE_NOOP("ViewWindow", "Summe")};
  for (int c = 0; c < 4; ++c) {
    const int top = kScopeTop + c * kScopeBlock;
    const QRect trace(kScopeLeft, top + 16, kScopeWidth, kTraceHeight);
    QString label = tr(kNames[c]);
    if (c < 3) {
      const std::uint8_t control = regs[static_cast<std::size_t>(chip::kVoiceControl[c])];
      const double hz = VoiceHz(regs, c, clockHz_);
      const bool gate = control & chip::kGateBit;
      label += QStringLiteral("  ") + FromUtf8(WaveformNames(control)) + QStringLiteral("  ") +
               (gate ? tr("Gate an") : tr("Gate aus")) + Printf("  %.1f Hz", hz);
      const std::string note = NoteName(hz);
      if (!note.empty()) label += QStringLiteral(" ") + FromUtf8(note);
      label +=
          QStringLiteral("  ") + tr("Hüllkurve %1").arg(envelopes_[static_cast<std::size_t>(c)], 3);
    } else {
      label += QStringLiteral("  ") +
               tr("Lautstärke %1").arg(regs[chip::kModeVolume] & chip::kVolumeMask);
    }
    p.setPen(text);
    DrawText(p, chip::kWritableRegisters + kLogRows + c, kScopeLeft, top + 1, label);
    p.fillRect(trace, kScopeBack);
    p.setPen(kGrid);
    p.drawLine(trace.left(), trace.center().y(), trace.right(), trace.center().y());
    if (!scopes_ || !haveSamples_) {
      p.setPen(kGrid.lighter(180));
      p.drawText(trace.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                 scopes_ ? tr("warte auf Samples …") : tr("keine Scopes"));
    } else {
      QPolygon line(kScopeWidth);
      const auto& t = traces_[static_cast<std::size_t>(c)];
      const float half = kTraceHeight / 2.0f - 1.0f;
      for (int x = 0; x < kScopeWidth; ++x) {
        const float v = std::clamp(t[static_cast<std::size_t>(x)] / kTraceScale[c], -1.0f, 1.0f);
        line[x] = QPoint(trace.left() + x, trace.center().y() - static_cast<int>(v * half));
      }
      p.setPen(kVoiceColour[c]);
      p.drawPolyline(line);
      if (!triggered_[static_cast<std::size_t>(c)]) {
        p.setPen(kGrid.lighter(180));
        p.drawText(trace.right() - 90, trace.top() + ascent + 2, tr("ungetriggert"));
      }
    }
    if (c < 3) {
      const QRect bar(trace.right() + 6, trace.top(), 12, kTraceHeight);
      p.fillRect(bar, kScopeBack);
      const int h = envelopes_[static_cast<std::size_t>(c)] * kTraceHeight / 255;
      p.fillRect(QRect(bar.left(), bar.bottom() + 1 - h, bar.width(), h), kVoiceColour[c]);
    }
  }
}

// The spectrum: 20 Hz to 20 kHz on a log axis, 0 to -90 dB.
void ViewWindow::DrawSpectrum(QPainter& p, const QFontMetrics& fm) {
  const int ascent = fm.ascent();
  const QColor text = palette().windowText().color();
  const QRect plot(kScopeLeft, kSpectrumTop + 16, kScopeWidth, kSpectrumHeight);
  p.setPen(text);
  p.drawText(kScopeLeft, kSpectrumTop + ascent + 1, tr("Spektrum der Summe (dB)"));
  p.fillRect(plot, kScopeBack);
  const auto xOf = [&](double hz) {
    return plot.left() +
           static_cast<int>(std::log(hz / 20.0) / std::log(1000.0) * (plot.width() - 1));
  };
  const auto yOf = [&](float db) {
    return plot.top() + static_cast<int>(std::clamp(-db / 90.0f, 0.0f, 1.0f) * (plot.height() - 1));
  };
  for (const double hz : {100.0, 1000.0, 10000.0}) {
    p.setPen(kGrid);
    p.drawLine(xOf(hz), plot.top(), xOf(hz), plot.bottom());
    p.setPen(kGrid.lighter(180));
    p.drawText(xOf(hz) + 3, plot.bottom() - 3,
               hz < 1000 ? Printf("%.0f Hz", hz) : Printf("%.0f kHz", hz / 1000));
  }
  for (const float db : {-20.0f, -40.0f, -60.0f, -80.0f}) {
    p.setPen(kGrid);
    p.drawLine(plot.left(), yOf(db), plot.right(), yOf(db));
    p.setPen(kGrid.lighter(180));
    p.drawText(plot.left() + 3, yOf(db) - 2, Printf("%.0f", db));
  }
  if (scopes_ && haveSamples_) {
    QPolygon curve(static_cast<int>(db_.size()));
    for (std::size_t i = 0; i < db_.size(); ++i) {
      curve[static_cast<int>(i)] = QPoint(xOf(spectrum_.PointHz(i)), yOf(db_[i]));
    }
    p.setPen(kVoiceColour[3]);
    p.drawPolyline(curve);
  }
}

// The register view: number, name, value, fields; lit when just written.
void ViewWindow::DrawRegisters(QPainter& p, const QFontMetrics& fm) {
  const int ascent = fm.ascent();
  const QColor text = palette().windowText().color();
  const ChipRegisters& regs = watch_.Registers();
  const std::int64_t now = clock_.NowNs();
  p.setPen(text);
  p.drawText(kRight, kScopeTop + ascent,
             watch_.InReset() ? tr("Register (Chip im Reset)") : tr("Register"));
  for (int reg = 0; reg < chip::kWritableRegisters; ++reg) {
    const int y = kScopeTop + 16 + reg * kRowHeight;
    const std::int64_t last = watch_.LastWriteNs(reg);
    if (last != ChipWatch::kNever && now - last < kHighlightNs) {
      const int alpha = static_cast<int>(200 * (kHighlightNs - (now - last)) / kHighlightNs);
      p.fillRect(QRect(kRight - 2, y, kWidth - kRight - 6, kRowHeight),
                 QColor(255, 210, 60, alpha));
    }
    const RegisterText t = DescribeRegister(reg, regs, clockHz_);
    DrawText(
        p, reg, kRight, y,
        Printf("%2d  %-18s  %02X  ", reg, t.name.c_str(), regs[static_cast<std::size_t>(reg)]) +
            FromUtf8(t.fields));
  }
}

// The write log: the newest at the bottom, times in seconds of the panel's clock.
void ViewWindow::DrawWriteLog(QPainter& p, const QFontMetrics& fm) {
  const int ascent = fm.ascent();
  const ChipRegisters& regs = watch_.Registers();
  const WriteLog& log = watch_.Log();
  const int logTop = kScopeTop + 16 + chip::kWritableRegisters * kRowHeight + 10;
  p.drawText(kRight, logTop + ascent,
             tr("Letzte Schreibzugriffe (%1 insgesamt)")
                 .arg(static_cast<unsigned long long>(log.Total())));
  const std::size_t shown = std::min<std::size_t>(log.Size(), kLogRows);
  for (std::size_t i = 0; i < shown; ++i) {
    const LoggedWrite& w = log.At(log.Size() - shown + i);
    const int y = logTop + 16 + static_cast<int>(i) * kRowHeight;
    const QString name = w.reg < chip::kWritableRegisters
                             ? FromUtf8(DescribeRegister(w.reg, regs, clockHz_).name)
                             : tr("(kein Schreibregister)");
    DrawText(p, chip::kWritableRegisters + static_cast<int>(i), kRight, y,
             Printf("%10.3f s  %2d  %02X  ", static_cast<double>(w.timeNs) / 1e9, w.reg, w.value) +
                 name);
  }
}

void ViewWindow::DrawSaveMessage(QPainter& p, const QFontMetrics& fm) {
  const int ascent = fm.ascent();
  if (!saveMessage_.empty()) {
    p.drawText(kRight + 210, kHeight - 30 + ascent + 5,
               fm.elidedText(FromUtf8(saveMessage_), Qt::ElideMiddle, kWidth - kRight - 220));
  }
}

QAction* AddViewMenu(MainWindow& main, ViewWindow& view) {
  QMenu* menu = main.menuBar()->addMenu(ViewWindow::tr("Ansicht"));
  main.FitToClient();
  QAction* action = menu->addAction(ViewWindow::tr("Ansicht zeigen"));
  action->setObjectName(QStringLiteral("actionAnsicht"));
  action->setShortcut(QKeySequence(Qt::Key_F2));
  // F2 works in either window.
  action->setShortcutContext(Qt::ApplicationShortcut);
  QObject::connect(action, &QAction::triggered, &view, [&view] {
    if (view.isVisible() && view.isActiveWindow()) {
      view.hide();
      return;
    }
    view.show();
    view.raise();
    view.activateWindow();
  });
  return action;
}

}  // namespace sidpanel
