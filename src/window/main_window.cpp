// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/music_folder.h"
#include "chiplink/write_stamp.h"
#include "window/exit_guard.h"
#include "window/history_dialog.h"
#include "window/language.h"
#include "window/library_menu.h"
#include "window/panel_widgets.h"
#include "window/play_controls.h"
#include "window/qt_services.h"
#include "window/recording_menu.h"
#include "window/start_ahead.h"
#include "window/step_readouts.h"
#include "window/tick_timer.h"
#include "window/ui_text.h"
#include "window/view_window.h"

namespace sidpanel {

namespace {

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Captions carry no keyboard accelerators: an ampersand is shown as itself.
QString Literal(const std::string& s) {
  return CaptionText(s).replace(u'&', QStringLiteral("&&"));
}

QColor ToQColor(Rgb c) {
  return QColor(c.r, c.g, c.b);
}

QRect ToPx(const Geometry& g) {
  return QRect(TwipsToPx(g.x), TwipsToPx(g.y), TwipsToPx(g.w), TwipsToPx(g.h));
}

}  // namespace

MainWindow::MainWindow(Panel& panel, const Message& linkDescription, QWidget* parent)
    : QMainWindow(parent), panel_(panel) {
  // The design's sizes were made for a narrow 8-point standard font; the usual Linux sans fonts
  // are wider, so they are taken semi-condensed (the longest captions fit that way).
  QFont f = font();
  f.setPointSize(8);
  f.setStretch(QFont::SemiCondensed);
  setFont(f);
  style_ = new CompactStyle;
  style_->setParent(this);

  Build();

  statusMessage_ = new QLabel(this);
  statusMessage_->setTextFormat(Qt::PlainText);
  // A long message must not widen the window.
  statusMessage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusLink_ = new QLabel(this);
  statusLink_->setTextFormat(Qt::PlainText);
  for (QLabel* l : {statusMessage_, statusLink_}) l->setContentsMargins(4, 0, 4, 0);
  linkText_ = linkDescription;
  ShowLink();
  statusSounds_ = new QLabel(this);
  statusSounds_->setTextFormat(Qt::PlainText);
  statusSounds_->setContentsMargins(4, 0, 4, 0);
  statusBar()->setSizeGripEnabled(false);
  statusBar()->addWidget(statusMessage_, 1);
  statusBar()->addPermanentWidget(statusSounds_);
  statusBar()->addPermanentWidget(statusLink_);

  BuildHelpMenu();

  // The controls keep their places: the window is exactly the menu bar, the client area and the
  // status line.
  setCentralWidget(client_);
  client_->setFixedSize(TwipsToPx(kClientWidthTwips), TwipsToPx(kClientHeightTwips));
  // However long the link's description grows, the status line stays as wide as the window.
  statusLink_->setMaximumWidth(client_->width() / 4);
  FitToClient();
  // The design's place for the client area on the screen, the menu bar above it.
  move(TwipsToPx(1305), TwipsToPx(2865) - menuBar()->sizeHint().height());

  // The cancel button: Escape anywhere in the window clicks "Ende".
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] { panel_.UserEscape(); });

  observer_ = panel_.AddObserver([this](ControlId id, Prop prop) { Show(id, prop); });
}

MainWindow::MainWindow(System& system, const Message& linkDescription, QWidget* parent)
    : MainWindow(system.panel(), linkDescription, parent) {
  mapping_ = &system.mapping();
  lfoTimer_->quietAhead = [this, &lfo = system.lfo()] {
    const int quiet = lfo.QuietTicksAhead();
    // A paint kept back comes with the first tick at or past the next frame's time.
    return paintDue_ ? std::min(quiet, lfoTimer_->TicksDueBefore(lastPaintNs_ + kFrameNs)) : quiet;
  };
}

MainWindow::~MainWindow() {
  panel_.RemoveObserver(observer_);
  // No tick, not even a quiet one waiting, runs while the window is taken apart.
  for (TickTimer* t : timers_) {
    if (t) t->Stop();
  }
}

void MainWindow::Build() {
  const int count = panel_.Count();
  widgets_.assign(static_cast<std::size_t>(count), nullptr);
  timers_.assign(static_cast<std::size_t>(count), nullptr);
  // The table lists parents before their children, so each parent exists when it is needed.
  for (ControlId id = 0; id < count; ++id) {
    const ControlDef& d = panel_.Def(id);
    QWidget* parent = client_;
    if (!d.parent.empty()) parent = widgets_[static_cast<std::size_t>(panel_.Get(d.parent))];
    widgets_[static_cast<std::size_t>(id)] = Create(id, parent);
  }
  if (const ControlId lfo = panel_.Find("TLFO1"); lfo != kNoControl) lfoTimer_ = Timer(lfo);
  for (ControlId id = 0; id < count; ++id) {
    ShowAll(id);
    Connect(id);
  }
}

QWidget* MainWindow::Create(ControlId id, QWidget* parent) {
  const ControlDef& d = panel_.Def(id);
  QWidget* w = nullptr;
  switch (d.kind) {
    case Kind::Window:
      client_ = new QWidget(this);
      client_->setObjectName(FromUtf8(d.name));
      return client_;
    case Kind::Timer:
      // The LFO counts ticks: its rhythm is only as steady as this timer.
      timers_[static_cast<std::size_t>(id)] = new TickTimer(this);
      return nullptr;
    case Kind::Frame:
      w = new PanelFrame(QString(), parent);
      break;
    case Kind::Label: {
      auto* l = new PanelLabel(parent);
      l->setTextFormat(Qt::PlainText);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      w = l;
      break;
    }
    case Kind::Slider: {
      auto* s = new PanelSlider(d.vertical ? Qt::Vertical : Qt::Horizontal, parent);
      s->setRange(d.min, d.max);
      s->setSingleStep(d.smallChange);
      s->setPageStep(d.largeChange);
      s->setTickInterval(d.tickEvery);
      s->setTickPosition(d.vertical ? QSlider::TicksRight : QSlider::TicksBelow);
      if (d.vertical) {
        // Minimum at the top, and the up key moves the thumb up.
        s->setInvertedAppearance(true);
        s->setInvertedControls(true);
      }
      w = s;
      break;
    }
    case Kind::CheckBox:
      w = new PanelCheckBox(parent);
      break;
    case Kind::OptionButton: {
      // The model keeps a frame's buttons exclusive (and may deselect them all).
      auto* r = new PanelOptionButton(parent);
      r->setAutoExclusive(false);
      w = r;
      break;
    }
    case Kind::TextBox:
      w = new QLineEdit(parent);
      break;
    case Kind::CommandButton: {
      auto* b = new QPushButton(parent);
      b->setAutoDefault(false);  // the window has no default button
      w = b;
      break;
    }
    case Kind::Led:
      w = new LedWidget(parent);
      break;
  }
  w->setStyle(style_);
  if (d.kind != Kind::Frame) {
    // Controls paint their own background, so a change of one never redraws the frames and the
    // window behind it.
    w->setAutoFillBackground(true);
  }
  if (!d.name.empty()) w->setObjectName(FromUtf8(d.name));
  w->setGeometry(ToPx(d.geometry));
  return w;
}

void MainWindow::Connect(ControlId id) {
  // A user's action carries the moment it is handled, or the due time of an LFO tick that is
  // waiting to be handled, whichever is earlier: the tick's writes come after the action's, and a
  // later stamp ahead of them in the queue would hold them back.
  const auto actionTime = [this] {
    const std::int64_t now = SteadyNowNs();
    return lfoTimer_ != nullptr ? lfoTimer_->NoLaterThanPendingTick(now) : now;
  };
  const ControlDef& d = panel_.Def(id);
  QWidget* w = ControlWidget(id);
  switch (d.kind) {
    case Kind::Timer:
      // A tick's writes carry its place on the grid, not the moment its handler runs.
      Timer(id)->onTick = [this, id] {
        {
          const WriteStamp stamp(Timer(id)->DueSteadyNs());
          panel_.RaiseTimer(id);
        }
        PaintIfDue();
      };
      return;
    case Kind::Frame:
      static_cast<PanelFrame*>(w)->onDoubleClick = [this, id, actionTime] {
        const WriteStamp stamp(actionTime());
        panel_.UserDblClick(id);
      };
      return;
    case Kind::Slider: {
      auto* s = static_cast<PanelSlider*>(w);
      // Every change the user makes (drag, click beside the thumb, keys, wheel) reaches the
      // model at once; a value the model refuses is taken back.
      connect(s, &QSlider::valueChanged, this, [this, id, actionTime](int value) {
        const WriteStamp stamp(actionTime());
        if (!panel_.UserSetValue(id, value)) Show(id, Prop::Value);
      });
      s->onPlainClick = [this, id, actionTime] {
        const WriteStamp stamp(actionTime());
        panel_.UserClick(id);
      };
      return;
    }
    case Kind::CheckBox:
      connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, this,
              [this, id, actionTime](bool checked) {
                const WriteStamp stamp(actionTime());
                panel_.UserSetValue(id, checked ? 1 : 0);
                Show(id, Prop::Value);
              });
      return;
    case Kind::OptionButton:
      // A click always selects; clicking the selected button leaves it selected.
      connect(static_cast<QRadioButton*>(w), &QRadioButton::clicked, this, [this, id, actionTime] {
        const WriteStamp stamp(actionTime());
        panel_.UserSetValue(id, 1);
        Show(id, Prop::Value);
      });
      return;
    case Kind::TextBox:
      connect(static_cast<QLineEdit*>(w), &QLineEdit::textEdited, this,
              [this, id, actionTime](const QString& text) {
                const WriteStamp stamp(actionTime());
                panel_.UserType(id, text.toStdString());
                Show(id, Prop::Text);
              });
      return;
    case Kind::CommandButton:
      connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this, [this, id, actionTime] {
        const WriteStamp stamp(actionTime());
        panel_.UserClick(id);
      });
      return;
    case Kind::Window:
    case Kind::Label:
    case Kind::Led:
      return;
  }
}

void MainWindow::ShowAll(ControlId id) {
  for (const Prop p : {Prop::Caption, Prop::Enabled, Prop::Value, Prop::Text, Prop::FillColor}) {
    Show(id, p);
  }
}

void MainWindow::ReleaseHeldBox() {
  if (heldBox_ < 0) return;
  const ControlId id = heldBox_;
  heldBox_ = -1;
  auto* b = static_cast<QAbstractButton*>(ControlWidget(id));
  const QSignalBlocker block(b);
  b->setChecked(panel_.Value(id) != 0);
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::UpdateRequest) {
    // No screen shows more than a frame in 16.7 ms, and the running sequencer changes the panel
    // up to 100 times a second: while the LFO's timer ticks, a change that comes sooner after the
    // last paint is painted with whatever else changed right after the first tick at or past the
    // next frame's time (as a tick's own changes are; a paint kept back keeps the timer waking
    // for every tick). Kept back, the request stays pending, so the changes meanwhile ask for no
    // other.
    if (lfoTimer_ && lfoTimer_->IsActive() && lastPaintNs_ > 0 &&
        SteadyNowNs() - lastPaintNs_ < kFrameNs) {
      paintDue_ = true;
      // The tick that brings it must wake the thread, though the timer may sleep through it.
      lfoTimer_->SleepAgain();
      return true;
    }
    lastPaintNs_ = SteadyNowNs();
    paintDue_ = false;
    ReleaseHeldBox();
  }
  return QMainWindow::event(event);
}

void MainWindow::PaintIfDue() {
  if (!paintDue_) return;
  if (lfoTimer_->IsActive() && SteadyNowNs() - lastPaintNs_ < kFrameNs) return;
  // Posted, not sent: a tick may come at any time, even while the program is ending.
  paintDue_ = false;
  QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::HighEventPriority);
}

void MainWindow::Show(ControlId id, Prop prop) {
  const Kind kind = panel_.Def(id).kind;
  if (heldBox_ >= 0) {
    if (heldBox_ == id && prop == Prop::Value) {
      heldBox_ = -1;  // and the box is set below, mostly to what it shows already
    } else {
      ReleaseHeldBox();
    }
  }
  if (kind == Kind::Timer) {
    TickTimer* t = Timer(id);
    t->SetInterval(panel_.Value(id));
    if (panel_.Enabled(id)) {
      t->Start();
    } else {
      t->Stop();
      PaintIfDue();  // no tick brings a paint kept back
    }
    return;
  }
  QWidget* w = ControlWidget(id);
  if (prop == Prop::Enabled) {
    if (kind != Kind::Window) w->setEnabled(panel_.Enabled(id));
    return;
  }
  switch (kind) {
    case Kind::Window:
      if (prop == Prop::Caption) setWindowTitle(CaptionText(panel_.Caption(id)));
      return;
    case Kind::Frame:
      if (prop == Prop::Caption) static_cast<QGroupBox*>(w)->setTitle(Literal(panel_.Caption(id)));
      return;
    case Kind::Label:
      if (prop == Prop::Caption) static_cast<QLabel*>(w)->setText(CaptionText(panel_.Caption(id)));
      return;
    case Kind::Slider:
      if (prop == Prop::Value) {
        const QSignalBlocker block(w);
        static_cast<QSlider*>(w)->setValue(panel_.Value(id));
      }
      return;
    case Kind::CheckBox:
    case Kind::OptionButton:
    case Kind::CommandButton: {
      auto* b = static_cast<QAbstractButton*>(w);
      if (prop == Prop::Caption) {
        b->setText(Literal(panel_.Caption(id)));
      } else if (prop == Prop::Value && kind != Kind::CommandButton) {
        if (kind == Kind::CheckBox && mapping_ && mapping_->PanelBusy() && b->isChecked() &&
            panel_.Value(id) == 0) {
          heldBox_ = id;
          if (!releasePosted_) {
            releasePosted_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                  releasePosted_ = false;
                  ReleaseHeldBox();
                },
                Qt::QueuedConnection);
          }
          return;
        }
        const QSignalBlocker block(b);
        b->setChecked(panel_.Value(id) != 0);
      }
      return;
    }
    case Kind::TextBox:
      if (prop == Prop::Text) {
        auto* e = static_cast<QLineEdit*>(w);
        const QString text = FromUtf8(panel_.Text(id));
        // Leave the cursor alone when the model only confirms what was typed.
        if (e->text() != text) {
          const QSignalBlocker block(e);
          e->setText(text);
        }
      }
      return;
    case Kind::Led:
      if (prop == Prop::FillColor)
        static_cast<LedWidget*>(w)->SetFill(ToQColor(panel_.FillColor(id)));
      return;
    case Kind::Timer:
      return;
  }
}

void MainWindow::FitToClient() {
  const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
  setFixedSize(client_->width(), menu + client_->height() + statusBar()->sizeHint().height());
}

void MainWindow::BuildHelpMenu() {
  helpMenu_ = AddMenu(menuBar(), Ui("MainWindow", "Hilfe"));
  aboutAction_ = AddAction(helpMenu_, Ui("MainWindow", "Über sidpanel"));
  aboutAction_->setObjectName(QStringLiteral("actionAbout"));
  connect(aboutAction_, &QAction::triggered, this, [this] { ShowAbout(); });
}

void MainWindow::showEvent(QShowEvent* event) {
  // "Hilfe" stays the last menu, whatever menus were added after the window was made.
  menuBar()->removeAction(helpMenu_->menuAction());
  menuBar()->addAction(helpMenu_->menuAction());
  QMainWindow::showEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QMainWindow::changeEvent(event);
}

void MainWindow::Retranslate() {
  // The view and the dialogs are windows of their own.
  for (QWidget* top : QApplication::topLevelWidgets()) sidpanel::Retranslate(*top);
  for (ControlId id = 0; id < panel_.Count(); ++id) {
    if (panel_.Def(id).kind != Kind::Timer) Show(id, Prop::Caption);
  }
  ShowLink();
  SetSoundsDescription(soundsDescription_);
  if (aboutBox_) AboutText();
  if (!latestError_.Empty()) ShowLatestError();
  if (errorBox_) {
    QStringList all;
    for (const Message& m : errors_) all << Translated(m);
    errorBox_->setText(all.join(u'\n'));
  }
}

void MainWindow::ShowLink() {
  if (linkText_.Empty()) {
    statusLink_->clear();
  } else {
    statusLink_->setText(tr("Chip-Verbindung: %1").arg(Translated(linkText_)));
  }
  statusLink_->setToolTip(statusLink_->text());
}

void MainWindow::SetSoundsDescription(const Message& description) {
  soundsDescription_ = description;
  const QString text = Translated(description);
  // A long path must not widen the window: its middle gives way, the tooltip has it whole.
  statusSounds_->setText(statusSounds_->fontMetrics().elidedText(
      tr("Klänge: %1").arg(text), Qt::ElideMiddle, client_->width() / 4));
  statusSounds_->setToolTip(text);
}

void MainWindow::ShowAbout() {
  if (!aboutBox_) {
    aboutBox_ =
        new QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::Ok, this);
    Say(aboutBox_, Ui("MainWindow", "Über sidpanel"));
    // Not modal, like the error box: no nested event loop inside a handler.
    aboutBox_->setWindowModality(Qt::NonModal);
    aboutBox_->setTextFormat(Qt::PlainText);
  }
  AboutText();
  aboutBox_->show();
  aboutBox_->raise();
}

void MainWindow::AboutText() {
  QString text = Untranslated("sidpanel ") + QStringLiteral(SIDPANEL_VERSION) +
                 QStringLiteral("\n\n") +
                 tr("Ein Bedienfeld für den Klangchip MOS 6581 an der Parallelschnittstelle, "
                    "mit eingebautem emuliertem Chip.\n\n"
                    "Lizenz: GPL-2.0-or-later (GNU General Public License, Version 2 oder jede "
                    "spätere). Ohne jede Gewährleistung.");
  if (!soundsDescription_.Empty()) {
    text += QStringLiteral("\n\n") + tr("Klänge: %1").arg(Translated(soundsDescription_));
  }
  aboutBox_->setText(text);
}

void MainWindow::SetLinkDescription(const Message& description) {
  linkText_ = description;
  ShowLink();
}

void MainWindow::FollowLink(std::function<Message()> describe) {
  auto* watch = new QTimer(this);
  watch->setInterval(500);
  auto shown = std::make_shared<std::string>(describe().Text());
  connect(watch, &QTimer::timeout, this, [this, shown, describe = std::move(describe)] {
    const Message now = describe();
    if (now.Text() == *shown) return;
    *shown = now.Text();
    linkText_ = now;
    ShowLink();
    ShowError("link", Message::Of(TRANSLATABLE("Message", "Chip link: %1"), now));
  });
  watch->start();
}

void MainWindow::PostLoad() {
  QTimer::singleShot(0, this, [this] { panel_.RaiseLoad(); });
}

void MainWindow::ShowError(const std::string& kind, const Message& message) {
  if (std::find(kindsShown_.begin(), kindsShown_.end(), kind) == kindsShown_.end()) {
    kindsShown_.push_back(kind);
    ShowError(message);
    return;
  }
  latestError_ = message;
  ShowLatestError();
}

void MainWindow::ShowLatestError() {
  const QString text = Translated(latestError_);
  // The status line shows as much as fits beside the link; the box and the tooltip show it all.
  const int room =
      client_->width() - statusLink_->sizeHint().width() - statusSounds_->sizeHint().width() - 24;
  errorText_ = statusMessage_->fontMetrics().elidedText(text, Qt::ElideRight, room);
  if (!noticeTimer_ || !noticeTimer_->isActive()) statusMessage_->setText(errorText_);
  statusMessage_->setToolTip(text);
}

void MainWindow::ShowNotice(const std::string& text, int ms) {
  if (!noticeTimer_) {
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setSingleShot(true);
    connect(noticeTimer_, &QTimer::timeout, this, [this] { statusMessage_->setText(errorText_); });
  }
  const int room = client_->width() - statusLink_->sizeHint().width() - 24;
  statusMessage_->setText(
      statusMessage_->fontMetrics().elidedText(FromUtf8(text), Qt::ElideRight, room));
  noticeTimer_->start(ms);
}

QString MainWindow::StatusText() const {
  return statusMessage_->text();
}

void MainWindow::ShowError(const Message& message) {
  errors_.push_back(message);
  if (noticeTimer_) noticeTimer_->stop();  // an error outranks a passing notice
  latestError_ = message;
  ShowLatestError();
  if (!errorBox_) {
    errorBox_ = new QMessageBox(QMessageBox::Warning, Untranslated("sidpanel"), QString(),
                                QMessageBox::Ok, this);
    // Never modal: a nested event loop inside a handler would let other handlers run there.
    errorBox_->setWindowModality(Qt::NonModal);
    connect(errorBox_, &QMessageBox::finished, this, [this] { errors_.clear(); });
  }
  QStringList all;
  for (const Message& m : errors_) all << Translated(m);
  errorBox_->setText(all.join(u'\n'));
  errorBox_->show();
  errorBox_->raise();
}

namespace {

constexpr int kWhenOnScreenLongestMs = 500;

// Calls `then` once, from the event loop, after `window` was first drawn on the screen; at the
// latest after a little while (a window that starts hidden behind others, or minimised, may not
// be drawn at all).
void WhenOnScreen(QWidget& window, std::function<void()> then) {
  class Watch final : public QObject {
   public:
    Watch(QWidget& window, std::function<void()> then)
        : QObject(&window), window_(window), then_(std::move(then)) {
      window_.windowHandle()->installEventFilter(this);
      QTimer::singleShot(kWhenOnScreenLongestMs, this, [this] { Go(); });
    }

   protected:
    bool eventFilter(QObject*, QEvent* event) override {
      // The expose is drawn when it is handled, so what follows it in the event queue comes
      // after the first picture.
      if (event->type() == QEvent::Expose) {
        QTimer::singleShot(0, this, [this] {
          if (window_.windowHandle()->isExposed()) Go();
        });
      }
      return false;
    }

   private:
    void Go() {
      if (!then_) return;
      window_.windowHandle()->removeEventFilter(this);
      const std::function<void()> then = std::move(then_);
      then_ = nullptr;
      then();
      deleteLater();
    }

    QWidget& window_;
    std::function<void()> then_;
  };
  new Watch(window, std::move(then));
}

}  // namespace

int RunWindow(int argc, char** argv, PortIo& io, Clock& clock,
              const std::filesystem::path& presetDir, const Message& linkDescription,
              const Message& soundsDescription, const std::vector<Message>& notices,
              const MidiSettings* midiSettings, MidiPort* midiPort, const ViewInputs* view,
              const WindowRun* extras) {
  // The font configuration is read while the toolkit starts, and is ready for the first text.
  FontSetupAhead fonts;
  QApplication app(argc, argv);
  QApplication::setStyle(
      new DeferredIconStyle(QStyleFactory::create(QApplication::style()->name())));
  // The command line's language, else the one kept in the settings, else German.
  const std::optional<Language> asked =
      extras && !extras->language.empty() ? LanguageFromCode(extras->language) : SavedLanguage();
  UseLanguage(asked.value_or(Language::German));
  QtEventPump pump;
  WindowErrorSink errors;
  System system(io, clock, pump, errors, presetDir);
  if (extras && extras->onSystem) extras->onSystem(system);
  fonts.Wait();
  MainWindow window(system, linkDescription);
  AddLanguageMenu(window);
  window.SetSoundsDescription(soundsDescription);
  errors.Attach(&window);
  for (const Message& notice : notices) errors.Report(notice);
  // Playing: MIDI, the computer keyboard as a piano, readouts and the frequency entry.
  MidiInput midi(system.panel(), system.image(), system.sequencer(), system.lfo(), errors);
  midi.Apply(midiSettings ? *midiSettings : MidiSettings{});
  PlayControls play(window, system.panel(), midi, midiPort);
  StepReadouts steps(window, system, [&midi] { return midi.Player().GetTuning(); });
  const bool late = extras && extras->openLate;
  // Standard error has the reason; the window says it once, in passing.
  const auto noMidiNotice = [&window] {
    window.ShowNotice(MainWindow::tr("MIDI-Eingang aus: kein MIDI-System").toStdString(), 10000);
  };
  if (!midiPort && !late) noMidiNotice();
  if (extras && extras->relay) {
    // Reports may come from any thread: they reach the window through its event queue.
    QPointer<MainWindow> target(&window);
    extras->relay->Attach([target](const std::string& kind, const Message& message) {
      QMetaObject::invokeMethod(
          qApp,
          [target, kind, message] {
            if (target) target->ShowError(kind, message);
          },
          Qt::QueuedConnection);
    });
  }
  InstallFileMenuWithLateDialog(window, system);
  ExitGuard guard(window, system);
  if (extras && extras->sessionFd >= 0 && extras->onSessionWake) {
    auto* session = new QSocketNotifier(extras->sessionFd, QSocketNotifier::Read, &window);
    QObject::connect(session, &QSocketNotifier::activated, &window,
                     [extras, &system] { extras->onSessionWake(system); });
  }
  system.OnQuit([] { QCoreApplication::exit(0); });
  std::unique_ptr<ViewWindow> viewWindow;
  if (view && view->watch) {
    // The tap watches the board where detection found it.
    if (view->tap) view->tap->FollowBase([&system] { return system.bus().BasePort(); });
    viewWindow = std::make_unique<ViewWindow>(*view->watch, clock, view->scopes, view->source,
                                              view->clockHz);
    TickTimer* ticks = window.LfoTimer();
    viewWindow->FollowTicks(ticks);
    // An open view draws its frames after the ticks: then every tick wakes the thread.
    ticks->quietAhead = [quiet = std::move(ticks->quietAhead),
                         view = QPointer<ViewWindow>(viewWindow.get())] {
      return !quiet || (view && view->isVisible()) ? 0 : quiet();
    };
    AddViewMenu(window, *viewWindow);
  }
  LibraryMenu library(window, system, [&viewWindow](const std::string& line) {
    if (viewWindow) viewWindow->SetSoundName(line);
  });
  static const WindowRun kNoHooks;
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  RecordingMenu recording(window, extras ? *extras : kNoHooks,
                          MusicFolder(home ? home : "", config ? config : ""));
  // Timing and sound: how the LFO's ticks keep up, and how the live sound is doing.
  auto* timing = new QLabel(&window);
  timing->setTextFormat(Qt::PlainText);
  timing->setContentsMargins(4, 0, 4, 0);
  window.statusBar()->addPermanentWidget(timing);
  const TickTimer* lfoTimer = window.LfoTimer();
  QTimer timingWatch;
  timingWatch.setInterval(250);
  QObject::connect(&timingWatch, &QTimer::timeout, &window, [&] {
    if (extras && extras->liveNews) {
      for (const Message& news : extras->liveNews()) errors.Report(news);
    }
    QString text = extras && extras->liveStatus ? Translated(extras->liveStatus()) : QString();
    QString brief = extras && extras->liveBrief ? Translated(extras->liveBrief()) : text;
    if (lfoTimer != nullptr) {
      const QString ticks = MainWindow::tr("%1 aufgeholt, %2 zurückgehalten")
                                .arg(lfoTimer->CaughtUp())
                                .arg(lfoTimer->Held());
      const QString bar = Untranslated(" | ");
      text += (text.isEmpty() ? QString() : bar) + MainWindow::tr("LFO-Takte: ") + ticks;
      brief += (brief.isEmpty() ? QString() : bar) + Untranslated("LFO ") + ticks;
    }
    // The line is as wide as the window and no wider: the brief form, its end giving way if it
    // must; the tooltip has it all.
    // Set only when it changed: the line is laid out and drawn again on every setText.
    const QString shown =
        timing->fontMetrics().elidedText(brief, Qt::ElideRight, window.Client()->width() / 3);
    if (shown != timing->text()) timing->setText(shown);
    if (text != timing->toolTip()) timing->setToolTip(text);
  });
  timingWatch.start();
  window.show();
  // Start-up proper (the port detection, the board's first writes) follows what opens late, so
  // that it finds the live sound playing.
  const auto begin = [&] {
    if (late) {
      MidiPort* port = extras->openLate();
      play.AttachPort(port);
      if (!port) noMidiNotice();
      window.SetLinkDescription(io.Description());
    }
    window.FollowLink([&io] { return io.Description(); });
    window.PostLoad();
  };
  if (late) {
    WhenOnScreen(window, begin);
  } else {
    begin();
  }
  const int status = QApplication::exec();
  if (extras && extras->relay) extras->relay->Attach({});
  errors.Attach(nullptr);
  return status;
}

}  // namespace sidpanel
