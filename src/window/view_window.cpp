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
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "base/atomic_file.h"
#include "base/audio_rate.h"
#include "chiplink/chip_registers.h"
#include "window/main_window.h"
#include "window/tick_timer.h"
#include "window/ui_text.h"

namespace sidpanel {

namespace {

// The view's own timer looks this often for a frame that is due, while no LFO ticks come; while
// they come, it waits this long for them to stop.
constexpr int kPollMs = 4;
constexpr int kTicksGoneMs = static_cast<int>(FramePacer::kTicksStoppedNs / 1'000'000) + 5;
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
constexpr std::int64_t kHighlightSteps = 8;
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

// Where each part of the window sits.
QRect LabelRect(int c) {
  return QRect(0, kScopeTop + c * kScopeBlock, kRight - 4, 16);
}
QRect TraceRect(int c) {
  return QRect(kScopeLeft, kScopeTop + c * kScopeBlock + 16, kScopeWidth, kTraceHeight);
}
QRect BarRect(int c) {
  return QRect(TraceRect(c).right() + 6, TraceRect(c).top(), 12, kTraceHeight);
}
QRect PlotRect() {
  return QRect(kScopeLeft, kSpectrumTop + 16, kScopeWidth, kSpectrumHeight);
}
QRect RowRect(int reg) {
  return QRect(kRight - 2, kScopeTop + 16 + reg * kRowHeight, kWidth - kRight + 2, kRowHeight);
}
QRect LogRect() {
  const int top = kScopeTop + 16 + chip::kWritableRegisters * kRowHeight + 10;
  return QRect(kRight - 2, top, kWidth - kRight + 2, 16 + kLogRows * kRowHeight);
}
int SpectrumX(const QRect& plot, double hz) {
  return plot.left() +
         static_cast<int>(std::log(hz / 20.0) / std::log(1000.0) * (plot.width() - 1));
}
int SpectrumY(const QRect& plot, float db) {
  return plot.top() + static_cast<int>(std::clamp(-db / 90.0f, 0.0f, 1.0f) * (plot.height() - 1));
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
  Say(this, Ui("ViewWindow", "Ansicht"));
  setFixedSize(kWidth, kHeight);
  // The view never keeps the program running: closing "Main" ends it as before.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Everything is painted here, every pixel: no background fill underneath.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSize(8);
  setFont(f);
  glyphLines_ = std::make_unique<GlyphLines>(font());
  for (auto& t : traces_) t.assign(kScopeWidth, 0.0f);

  save_ = new QPushButton(this);
  Say(save_, Ui("ViewWindow", "Als Bus-Trace speichern …"));
  save_->setObjectName(QStringLiteral("kViewSave"));
  save_->setGeometry(kRight, kHeight - 30, 200, 24);
  connect(save_, &QPushButton::clicked, this, [this] { AskAndSave(); });

  timer_ = new QTimer(this);
  timer_->setTimerType(Qt::PreciseTimer);
  timer_->setInterval(kPollMs);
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
  // The window system's window may be made anew for the same widget: the newest one is watched.
  if (QWindow* window = windowHandle(); window && window != watched_) {
    window->installEventFilter(this);
    watched_ = window;
  }
  RunWhileSeen();
}

void ViewWindow::hideEvent(QHideEvent*) {
  RunWhileSeen();
}

void ViewWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) RunWhileSeen();
  QWidget::changeEvent(event);
}

bool ViewWindow::eventFilter(QObject* watched, QEvent* event) {
  // A window the window system has unmapped (minimised, on another desktop) is no longer exposed;
  // one that has just been shown is exposed a moment later.
  if (event->type() == QEvent::Expose && watched == windowHandle()) RunWhileSeen();
  return QWidget::eventFilter(watched, event);
}

bool ViewWindow::Seen() const {
  const QWindow* window = windowHandle();
  return isVisible() && !isMinimized() && (!window || window->isExposed());
}

void ViewWindow::RunWhileSeen() {
  const bool seen = Seen();
  if (seen == running_) return;
  running_ = seen;
  if (!seen) {
    // Nothing of the view is on the screen: its chip copies and its frames cost nothing.
    timer_->stop();
    if (scopes_) scopes_->Stop();
    return;
  }
  if (scopes_) {
    // The scopes start again from what the chip does now: samples from before the pause would
    // join the new ones without the time between them.
    samplesFrom_ = scopes_->Ring().Written();
    // Without its chip the view goes on with the registers and the log, and says why the scopes
    // stand still; the next showing tries again.
    const QString problem = FromUtf8(scopes_->Start(watch_.Registers()));
    if (problem != scopeProblem_) {
      scopeProblem_ = problem;
      update(QRect(0, 0, width(), 24));
    }
  }
  timer_->start(kPollMs);
}

void ViewWindow::OnTimer() {
  // Fired at the long interval: the ticks have stopped, and the timer draws again.
  if (timer_->interval() != kPollMs) timer_->start(kPollMs);
  if (pacer_.OnTimer(SteadyNowNs())) DrawFrame();
}

void ViewWindow::AfterTick(std::int64_t startedNs) {
  if (!running_) return;
  // While the ticks draw the frames the timer only watches for them to stop: it need not wake the
  // thread 250 times a second meanwhile.
  timer_->start(kTicksGoneMs);
  if (pacer_.AfterTick(SteadyNowNs(), startedNs)) DrawFrame();
}

void ViewWindow::DrawFrame() {
  ++framesDrawn_;
  // Only what changed is painted, drawn now rather than queued, so a frame taken right after a
  // tick is also painted there. The scopes and the spectrum may move every frame; the register view
  // and the log, all text, are looked at every other frame (30 times a second is still faster
  // than one reads).
  QRegion changed;
  TakeSamples(changed);
  TakeState(changed, framesDrawn_ % 2 == 0);
  lastFrameArea_ = changed;
  if (changed.isEmpty()) return;
  inFrame_ = true;
  repaint(changed);
  inFrame_ = false;
}

void ViewWindow::TakeSamples(QRegion& changed) {
  if (!scopes_) return;
  const std::size_t fresh = static_cast<std::size_t>(
      std::min<std::uint64_t>(frames_.size(), scopes_->Ring().Written() - samplesFrom_));
  const std::size_t n = scopes_->Ring().ReadNewest(frames_.data(), fresh);
  const auto envelopes = scopes_->Ring().Envelopes();
  for (int c = 0; c < 3; ++c) {
    if (envelopes[static_cast<std::size_t>(c)] != envelopes_[static_cast<std::size_t>(c)]) {
      changed += BarRect(c);
    }
  }
  envelopes_ = envelopes;
  const bool have = n > kScopeSamples;
  if (have != haveSamples_) {
    for (int c = 0; c < 4; ++c) changed += TraceRect(c);
    changed += PlotRect().adjusted(-1, -1, 1, 1);
  }
  haveSamples_ = have;
  if (!haveSamples_) return;
  const std::span<const float> samples(channel_.data(), n);
  for (int c = 0; c < 4; ++c) {
    const auto slot = static_cast<std::size_t>(c);
    for (std::size_t i = 0; i < n; ++i) {
      channel_[i] = c < 3 ? frames_[i].voice[slot] : frames_[i].mix;
    }
    // The scope searches the newest part only: it follows the sound with the least delay.
    const std::size_t search = std::min<std::size_t>(n, 2 * kScopeSamples + 480);
    const auto recent = samples.subspan(n - search);
    const ScopeStart start = FindScopeStart(recent, kScopeSamples);
    TakeScopeFrame(recent, start, kScopeSamples, traces_[slot]);
    const QRect trace = TraceRect(c);
    QPolygon line(kScopeWidth);
    const float half = kTraceHeight / 2.0f - 1.0f;
    for (int x = 0; x < kScopeWidth; ++x) {
      const float v =
          std::clamp(traces_[slot][static_cast<std::size_t>(x)] / kTraceScale[c], -1.0f, 1.0f);
      line[x] = QPoint(trace.left() + x, trace.center().y() - static_cast<int>(v * half));
    }
    if (line != lines_[slot] || start.triggered != triggered_[slot]) {
      changed += trace;
      lines_[slot] = std::move(line);
      triggered_[slot] = start.triggered;
    }
    // The spectrum, like the text, changes slower than the eye follows: every other frame.
    if (c == 3 && framesDrawn_ % 2 == 0) {
      spectrum_.Compute(samples, db_);
      const QRect plot = PlotRect();
      QPolygon curve(static_cast<int>(db_.size()));
      for (std::size_t i = 0; i < db_.size(); ++i) {
        curve[static_cast<int>(i)] =
            QPoint(SpectrumX(plot, spectrum_.PointHz(i)), SpectrumY(plot, db_[i]));
      }
      if (curve != curve_) {
        // The pen reaches a pixel past the plot's lowest row.
        changed += plot.adjusted(-1, -1, 1, 1);
        curve_ = std::move(curve);
      }
    }
  }
}

QString ViewWindow::ScopeLabel(int c) const {
  static const char* kNames[4] = {"VCO 1", "VCO 2", "VCO 3",
                                  QT_TRANSLATE_NOOP("ViewWindow", "Summe")};
  const ChipRegisters& regs = watch_.Registers();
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
    label +=
        QStringLiteral("  ") + tr("Lautstärke %1").arg(regs[chip::kModeVolume] & chip::kVolumeMask);
  }
  return label;
}

void ViewWindow::TakeState(QRegion& changed, bool text) {
  for (int c = 0; c < 4; ++c) {
    QString label = ScopeLabel(c);
    if (label != labels_[static_cast<std::size_t>(c)]) {
      labels_[static_cast<std::size_t>(c)] = std::move(label);
      changed += LabelRect(c);
    }
  }
  if (!text) return;
  const ChipRegisters& regs = watch_.Registers();
  const bool reset = watch_.InReset();
  // The rows' text changes with the registers alone; their highlight fades with time.
  if (!stateTaken_ || regs != rowsFrom_ || reset != rowsInReset_) {
    rowsFrom_ = regs;
    rowsInReset_ = reset;
    QString title = reset ? tr("Register (Chip im Reset)") : tr("Register");
    if (title != registersTitle_) {
      registersTitle_ = std::move(title);
      changed += QRect(kRight - 2, kScopeTop, kWidth - kRight + 2, 16);
    }
    for (int reg = 0; reg < chip::kWritableRegisters; ++reg) {
      const RegisterText t = DescribeRegister(reg, regs, clockHz_);
      QString row =
          Printf("%2d  %-18s  %02X  ", reg, t.name.c_str(), regs[static_cast<std::size_t>(reg)]) +
          FromUtf8(t.fields);
      if (row != rows_[static_cast<std::size_t>(reg)]) {
        rows_[static_cast<std::size_t>(reg)] = std::move(row);
        changed += RowRect(reg);
      }
    }
  }
  const std::int64_t now = clock_.NowNs();
  for (int reg = 0; reg < chip::kWritableRegisters; ++reg) {
    const std::int64_t last = watch_.LastWriteNs(reg);
    int alpha = 0;
    if (last != ChipWatch::kNever && now - last < kHighlightNs) {
      // The fade goes in a few steps, not at every frame: a register written over and over (the
      // sequencer's steps, the LFO's gates) keeps one level, and its row need not be drawn again.
      const std::int64_t step =
          (kHighlightSteps * (kHighlightNs - (now - last)) + kHighlightNs - 1) / kHighlightNs;
      alpha = static_cast<int>(200 * step / kHighlightSteps);
    }
    if (alpha != highlight_[static_cast<std::size_t>(reg)]) {
      highlight_[static_cast<std::size_t>(reg)] = alpha;
      changed += RowRect(reg);
    }
  }
  const WriteLog& log = watch_.Log();
  if (!stateTaken_ || log.Total() != logFrom_) {
    logFrom_ = log.Total();
    logTitle_ = tr("Letzte Schreibzugriffe (%1 insgesamt)")
                    .arg(static_cast<unsigned long long>(log.Total()));
    const std::size_t shown = std::min<std::size_t>(log.Size(), kLogRows);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kLogRows); ++i) {
      if (i >= shown) {
        logRows_[i].clear();
        continue;
      }
      const LoggedWrite& w = log.At(log.Size() - shown + i);
      const QString name = w.reg < chip::kWritableRegisters
                               ? FromUtf8(DescribeRegister(w.reg, regs, clockHz_).name)
                               : tr("(kein Schreibregister)");
      logRows_[i] =
          Printf("%10.3f s  %2d  %02X  ", static_cast<double>(w.timeNs) / 1e9, w.reg, w.value) +
          name;
    }
    changed += LogRect();
  }
  stateTaken_ = true;
}

bool ViewWindow::SaveLog(const QString& path, QString* error) {
  std::ostringstream trace;
  watch_.Log().WriteBusTrace(trace);
  const auto message = WriteFileAtomically(path.toStdString(), trace.str());
  saveMessage_ = message ? Translated(*message).toStdString()
                         : tr("gespeichert: %1 Schreibzugriffe in %2")
                               .arg(watch_.Log().Size())
                               .arg(path)
                               .toStdString();
  update();
  if (message && error) *error = Translated(*message);
  return !message;
}

void ViewWindow::AskAndSave() {
  const QString path = QFileDialog::getSaveFileName(this, tr("Schreibzugriffe speichern"),
                                                    QStringLiteral("schreibzugriffe.trace"));
  if (!path.isEmpty()) SaveLog(path, nullptr);
}

void ViewWindow::DrawText(QPainter& p, int x, int y, const QString& text) {
  glyphLines_->Draw(p, x, y, text);
}

void ViewWindow::SetSoundName(std::string text) {
  if (text == sound_) return;
  sound_ = std::move(text);
  update(QRect(0, 0, width(), 24));
}

void ViewWindow::paintEvent(QPaintEvent* event) {
  // Anything but a frame (the window shown or uncovered, a grab) paints from the newest state.
  // What changed outside the area being painted is painted next.
  if (!inFrame_) {
    QRegion changed;
    TakeState(changed, true);
    const QRegion rest = changed - event->region();
    if (!rest.isEmpty()) update(rest);
  }
  const QRegion& area = event->region();
  QPainter p(this);
  p.fillRect(event->rect(), palette().window());
  const QFontMetrics fm(font());
  p.setPen(palette().windowText().color());
  if (area.intersects(QRect(0, 0, kWidth, kScopeTop))) DrawSourceLine(p, fm);
  DrawScopes(p, fm, area);
  DrawSpectrum(p, fm, area);
  DrawRegisters(p, fm, area);
  DrawWriteLog(p, fm, area);
  DrawSaveMessage(p, fm);
}

// What the view shows and, after it, the sound on the panel, as far as the line has room.
void ViewWindow::DrawSourceLine(QPainter& p, const QFontMetrics& fm) {
  const int ascent = fm.ascent();
  const QString source = SourceLine();
  p.drawText(kScopeLeft, 4 + ascent, source);
  if (!sound_.empty()) {
    const int left = kScopeLeft + fm.horizontalAdvance(source) + 16;
    p.drawText(left, 4 + ascent,
               fm.elidedText(FromUtf8(sound_), Qt::ElideRight, std::max(0, width() - left - 8)));
  }
}

QString ViewWindow::SourceLine() const {
  if (scopeProblem_.isEmpty()) return FromUtf8(source_);
  return FromUtf8(source_) + QStringLiteral(" · ") + tr("keine Scopes: %1").arg(scopeProblem_);
}

// The scopes, with each voice's state above its trace and its envelope level beside it.
void ViewWindow::DrawScopes(QPainter& p, const QFontMetrics& fm, const QRegion& area) {
  const int ascent = fm.ascent();
  const QColor text = palette().windowText().color();
  for (int c = 0; c < 4; ++c) {
    const auto slot = static_cast<std::size_t>(c);
    const QRect trace = TraceRect(c);
    if (area.intersects(LabelRect(c))) {
      p.setPen(text);
      DrawText(p, kScopeLeft, LabelRect(c).top() + 1, labels_[slot]);
    }
    if (area.intersects(trace)) {
      p.fillRect(trace, kScopeBack);
      p.setPen(kGrid);
      p.drawLine(trace.left(), trace.center().y(), trace.right(), trace.center().y());
      if (!scopes_ || !haveSamples_) {
        p.setPen(kGrid.lighter(180));
        p.drawText(trace.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   scopes_ ? tr("warte auf Samples …") : tr("keine Scopes"));
      } else {
        p.setPen(kVoiceColour[c]);
        p.drawPolyline(lines_[slot]);
        if (!triggered_[slot]) {
          p.setPen(kGrid.lighter(180));
          p.drawText(trace.right() - 90, trace.top() + ascent + 2, tr("ungetriggert"));
        }
      }
    }
    if (c < 3 && area.intersects(BarRect(c))) {
      const QRect bar = BarRect(c);
      p.fillRect(bar, kScopeBack);
      const int h = envelopes_[slot] * kTraceHeight / 255;
      p.fillRect(QRect(bar.left(), bar.bottom() + 1 - h, bar.width(), h), kVoiceColour[c]);
    }
  }
}

const QPixmap& ViewWindow::SpectrumGrid(const QFontMetrics& fm) {
  const QRect plot = PlotRect();
  const qreal ratio = devicePixelRatioF();
  if (!spectrumGrid_.isNull() && spectrumGrid_.devicePixelRatio() == ratio) return spectrumGrid_;
  spectrumGrid_ = QPixmap(plot.size() * ratio);
  spectrumGrid_.setDevicePixelRatio(ratio);
  spectrumGrid_.fill(kScopeBack);
  QPainter p(&spectrumGrid_);
  p.setFont(font());
  p.translate(-plot.topLeft());
  (void)fm;
  for (const double hz : {100.0, 1000.0, 10000.0}) {
    p.setPen(kGrid);
    p.drawLine(SpectrumX(plot, hz), plot.top(), SpectrumX(plot, hz), plot.bottom());
    p.setPen(kGrid.lighter(180));
    p.drawText(SpectrumX(plot, hz) + 3, plot.bottom() - 3,
               hz < 1000 ? Printf("%.0f Hz", hz) : Printf("%.0f kHz", hz / 1000));
  }
  for (const float db : {-20.0f, -40.0f, -60.0f, -80.0f}) {
    p.setPen(kGrid);
    p.drawLine(plot.left(), SpectrumY(plot, db), plot.right(), SpectrumY(plot, db));
    p.setPen(kGrid.lighter(180));
    p.drawText(plot.left() + 3, SpectrumY(plot, db) - 2, Printf("%.0f", db));
  }
  return spectrumGrid_;
}

// The spectrum: 20 Hz to 20 kHz on a log axis, 0 to -90 dB.
void ViewWindow::DrawSpectrum(QPainter& p, const QFontMetrics& fm, const QRegion& area) {
  const QRect plot = PlotRect();
  if (area.intersects(QRect(kScopeLeft, kSpectrumTop, kScopeWidth, 16))) {
    p.setPen(palette().windowText().color());
    p.drawText(kScopeLeft, kSpectrumTop + fm.ascent() + 1, tr("Spektrum der Summe (dB)"));
  }
  if (!area.intersects(plot)) return;
  p.drawPixmap(plot.topLeft(), SpectrumGrid(fm));
  if (scopes_ && haveSamples_ && !curve_.isEmpty()) {
    p.setPen(kVoiceColour[3]);
    p.drawPolyline(curve_);
  }
}

// The register view: number, name, value, fields; lit when just written.
void ViewWindow::DrawRegisters(QPainter& p, const QFontMetrics& fm, const QRegion& area) {
  p.setPen(palette().windowText().color());
  if (area.intersects(QRect(kRight - 2, kScopeTop, kWidth - kRight + 2, 16))) {
    p.drawText(kRight, kScopeTop + fm.ascent(), registersTitle_);
  }
  for (int reg = 0; reg < chip::kWritableRegisters; ++reg) {
    const QRect row = RowRect(reg);
    if (!area.intersects(row)) continue;
    const int alpha = highlight_[static_cast<std::size_t>(reg)];
    if (alpha > 0) {
      p.fillRect(QRect(kRight - 2, row.top(), kWidth - kRight - 6, kRowHeight),
                 QColor(255, 210, 60, alpha));
    }
    DrawText(p, kRight, row.top(), rows_[static_cast<std::size_t>(reg)]);
  }
}

// The write log: the newest at the bottom, times in seconds of the panel's clock.
void ViewWindow::DrawWriteLog(QPainter& p, const QFontMetrics& fm, const QRegion& area) {
  const QRect box = LogRect();
  if (!area.intersects(box)) return;
  p.drawText(kRight, box.top() + fm.ascent(), logTitle_);
  for (int i = 0; i < kLogRows; ++i) {
    const QString& row = logRows_[static_cast<std::size_t>(i)];
    if (row.isEmpty()) continue;
    DrawText(p, kRight, box.top() + 16 + i * kRowHeight, row);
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
  QMenu* menu = AddMenu(main.menuBar(), Ui("ViewWindow", "Ansicht"));
  main.FitToClient();
  QAction* action = AddAction(menu, Ui("ViewWindow", "Ansicht zeigen"));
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
