// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/play_controls.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <iostream>

#include "chiplink/write_stamp.h"
#include "midi/pitch.h"
#include "window/main_window.h"
#include "window/panel_widgets.h"
#include "window/tick_timer.h"
#include "window/ui_text.h"

namespace sidpanel {

namespace {
// Connects the window's user input and MIDI to the note player, and shows the results. Key events
// pass from eventFilter to PianoKey to the computer keyboard, which drives the player; port bytes
// pass from the socket notifier through ReadPort into the MIDI input. Results come back through
// callbacks: the panel observer refreshes readouts when a value changes, onPlayChange runs
// ShowPlayed, and the ASID onChange runs ShowAsid. The constructor installs these callbacks with a
// captured this, so the destructor has to take them out of the longer-lived player, ASID player
// and panel.
QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The size test comes first because s.size() - t.size() is unsigned and would wrap for a short
// name. "VCO1_F" against "_F" compares the 2 characters from position 4; "F" against "_F" is false
// before any subtraction.
bool EndsWith(const std::string& s, const char* suffix) {
  const std::string t(suffix);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}
}  // namespace

PlayControls::PlayControls(MainWindow& window, Panel& panel, MidiInput& midi, MidiPort* port)
    : QObject(&window),
      window_(window),
      panel_(panel),
      midi_(midi),
      port_(port),
      keyboard_(midi.Player()),
      frequency_{panel.Get("VCO1_F"), panel.Get("VCO2_F"), panel.Get("VCO3_F")} {
  // Nothing in the menu needs the play timer or the observer made below, but it fills modes_ and
  // asidQuiet_, which later callbacks use.
  BuildMenu();
  // The player's own 5 ms timer, running only while a glide moves or the arpeggiator plays.
  playTimer_ = new TickTimer(this);
  playTimer_->SetInterval(kPlayTickMs);
  playTimer_->onTick = [this] {
    // The stamp takes the time the tick was due, not the time it got to run, and stays in scope
    // until Tick() has returned.
    const WriteStamp stamp(playTimer_->DueSteadyNs());
    midi_.Player().Tick();
  };
  // The player decides when it needs ticks, so the timer stands still between glides and arpeggios
  // instead of waking the GUI thread every interval.
  midi_.Player().onTicksWanted = [this](bool wanted) {
    if (wanted) {
      playTimer_->Start();
    } else {
      playTimer_->Stop();
    }
  };
  // The player exists before this object and may want ticks already; the callback above only
  // reports changes made from here on.
  if (midi_.Player().WantsTicks()) playTimer_->Start();
  midi_.Player().onPlayChange = [this] { ShowPlayed(); };

  // This list decides which controls the observer follows. The observer casts their widgets to
  // QSlider without a check, so a control added here must be shown by a QSlider.
  for (const char* name : {"VCO1_F", "VCO2_F", "VCO3_F", "Filter_Cutoff", "VCO1_A", "VCO1_D",
                           "VCO1_S", "VCO1_R", "VCO2_A", "VCO2_D", "VCO2_S", "VCO2_R", "VCO3_A",
                           "VCO3_D", "VCO3_S", "VCO3_R", "LFO1Rate", "LFO1PW"}) {
    readouts_.push_back(panel.Get(name));
  }
  // Fills the tooltips with the starting values; false keeps eighteen readouts from running
  // through the status line.
  for (const ControlId id : readouts_) ShowReadout(id, false);
  observer_ = panel_.AddObserver([this](ControlId id, Prop prop) {
    if (prop != Prop::Value) return;
    // The LFO's rate text is worked out from LFO1Rate and LFO1PW together, so a change of the
    // width alone must also renew the rate's tooltip. A change of the rate leaves the width's text
    // as it was.
    const bool width = id == panel_.Get("LFO1PW");
    if (std::find(readouts_.begin(), readouts_.end(), id) == readouts_.end()) return;
    auto* slider = static_cast<QSlider*>(window_.ControlWidget(id));
    // The status line follows the control the user (or a MIDI knob) is moving.
    ShowReadout(id, fromMidi_ || slider->isSliderDown() || slider->hasFocus());
    if (width) ShowReadout(panel_.Get("LFO1Rate"), false);  // the period depends on both
  });

  // "MIDI lernen" on every control a controller can move, and the frequency entry.
  for (const std::string& name : BindableControls()) {
    const ControlId id = panel_.Get(name);
    QWidget* w = window_.ControlWidget(id);
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this, [this, id, w](const QPoint& at) {
      // Never exec(): a nested event loop could open inside a handler's yield and hold it there.
      auto* menu = new QMenu(w);
      // The menu deletes itself on closing, and contextMenu_ is a QPointer, so it goes back to
      // null then without further code.
      menu->setAttribute(Qt::WA_DeleteOnClose);
      QAction* learn = menu->addAction(PlayControls::tr("MIDI lernen"));
      connect(learn, &QAction::triggered, this, [this, id] { StartLearning(id); });
      // Looked up at each opening, so the menu shows the present binding. The CC entry is disabled
      // because it only informs.
      const auto cc = midi_.Controllers().ControllerOf(panel_.Def(id).name);
      if (cc) menu->addAction(PlayControls::tr("Regler: CC %1").arg(*cc))->setEnabled(false);
      contextMenu_ = menu;
      menu->popup(w->mapToGlobal(at));
    });
  }
  for (std::size_t v = 0; v < frequency_.size(); ++v) {
    QWidget* slider = window_.ControlWidget(frequency_[v]);
    slider->installEventFilter(this);
    if (auto* s = dynamic_cast<PanelSlider*>(slider)) {
      s->OnDoubleClick([this, v] { OpenFrequencyEntry(static_cast<int>(v)); });
    }
  }

  // On the application object the filter sees key events whichever widget has the focus, so the
  // piano also plays while a slider or button is focused. It also sees ApplicationDeactivate.
  qApp->installEventFilter(this);
  AttachPort(port);
}

// notifier_ doubles as the mark that a port is attached: a second call, or one with null, changes
// nothing. The constructor calls this too, so a port given there and one opened later take the
// same path. The notifier watches the port's wake descriptor and runs ReadPort from the event loop
// when it becomes readable.
void PlayControls::AttachPort(MidiPort* port) {
  if (notifier_ || !port) return;
  port_ = port;
  notifier_ = new QSocketNotifier(port_->WakeFd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadPort(); });
}

// The player, the ASID player and the panel live on after this object. Their callbacks capture
// this, so one left in place would be called on a destroyed object at the next note, stream event
// or value change.
PlayControls::~PlayControls() {
  midi_.Player().onTicksWanted = nullptr;
  midi_.Player().onPlayChange = nullptr;
  midi_.Asid().onChange = nullptr;
  qApp->removeEventFilter(this);
  panel_.RemoveObserver(observer_);
}

// Builds the "MIDI" menu from top to bottom in the order shown. Checkable entries made here get
// their state before their signal is connected, so building the menu reads the settings and never
// writes them back.
void PlayControls::BuildMenu() {
  menu_ = window_.menuBar()->addMenu(Untranslated("MIDI"));
  auto* group = new QActionGroup(menu_);
  // SyncPlayMenu calls setChecked on every slot of modes_ below kVoiceModes, so each of those
  // modes needs a row here; a mode without one would leave a null action to be dereferenced.
  const std::pair<VoiceMode, const char*> modes[] = {
      {VoiceMode::Sound,
       QT_TRANSLATE_NOOP("PlayControls", "Stimmen: Klang (der ganze Klang spielt jede Note)")},
      {VoiceMode::Poly, QT_TRANSLATE_NOOP("PlayControls", "Stimmen: Poly")},
      {VoiceMode::Mono, QT_TRANSLATE_NOOP("PlayControls", "Stimmen: Mono")},
      {VoiceMode::Unison, QT_TRANSLATE_NOOP("PlayControls", "Stimmen: Unisono")},
      {VoiceMode::Multi,
       QT_TRANSLATE_NOOP("PlayControls", "Stimmen: Multi (Kanal 1–3 auf VCO 1–3)")}};
  for (const auto& [mode, text] : modes) {
    QAction* a = AddAction(menu_, Ui("PlayControls", text));
    a->setCheckable(true);
    a->setChecked(midi_.Player().Mode() == mode);
    group->addAction(a);
    connect(a, &QAction::triggered, this, [this, mode = mode] {
      // The status line names the mode as the menu does, in the window's language.
      if (midi_.ChooseMode(mode)) {
        Status(modes_[static_cast<std::size_t>(mode)]->text().toStdString());
      }
    });
    modes_[static_cast<std::size_t>(mode)] = a;
  }
  menu_->addSeparator();
  // Must come after the loop that fills modes_: BuildPlayMenu ends in SyncPlayMenu, which already
  // sets the ticks of the mode entries.
  BuildPlayMenu();
  connect(menu_, &QMenu::aboutToShow, this, [this] { SyncPlayMenu(); });
  menu_->addSeparator();
  clockSync_ = AddAction(menu_, Ui("PlayControls", "Sequencer im Takt"));
  clockSync_->setCheckable(true);
  clockSync_->setChecked(midi_.ClockSync());
  connect(clockSync_, &QAction::toggled, this, [this](bool on) { midi_.SetClockSync(on); });
  menu_->addSeparator();
  QMenu* asid = AddMenu(menu_, Ui("PlayControls", "ASID vom Eingang"));
  const UiText mutes[] = {Ui("PlayControls", "Stimme 1 stumm"),
                          Ui("PlayControls", "Stimme 2 stumm"),
                          Ui("PlayControls", "Stimme 3 stumm")};
  for (int v = 0; v < 3; ++v) {
    QAction* a = AddAction(asid, mutes[v]);
    a->setCheckable(true);
    a->setChecked(midi_.Asid().Muted(v));
    connect(a, &QAction::toggled, this, [this, v](bool on) { midi_.Asid().SetMuted(v, on); });
    asidMute_[static_cast<std::size_t>(v)] = a;
  }
  asidFilter_ =
      AddAction(asid, Ui("PlayControls", "Filter halten (Cutoff und Resonanz des Panels)"));
  asidFilter_->setCheckable(true);
  asidFilter_->setChecked(midi_.Asid().FilterHeld());
  connect(asidFilter_, &QAction::toggled, this,
          [this](bool on) { midi_.Asid().SetFilterHeld(on); });
  // A stream that goes quiet without its stop gives the chip back: looked at while one plays.
  asidQuiet_ = new QTimer(this);
  asidQuiet_->setInterval(250);
  connect(asidQuiet_, &QTimer::timeout, this, [this] { midi_.Asid().CheckQuiet(); });
  midi_.Asid().onChange = [this] {
    if (midi_.Asid().Playing()) {
      // Starting an active QTimer begins its interval again. Changes arriving faster than every
      // 250 ms would then keep putting the quiet check off, so a running timer is left alone.
      if (!asidQuiet_->isActive()) asidQuiet_->start();
    } else {
      asidQuiet_->stop();
    }
    ShowAsid();
  };
  // Without a link that can resend, the entry is not made and sendState_ stays null, which callers
  // of SendStateAction() have to expect.
  if (midi_.CanResendAsidState()) {
    menu_->addSeparator();
    sendState_ = AddAction(menu_, Ui("PlayControls", "Zustand senden"));
    connect(sendState_, &QAction::triggered, this, [this] {
      if (midi_.ResendAsidState())
        Status(tr("ASID: Start und alle Register gesendet").toStdString());
    });
  }
  menu_->addSeparator();
  cancelLearn_ = AddAction(menu_, Ui("PlayControls", "MIDI lernen abbrechen"));
  cancelLearn_->setEnabled(false);
  connect(cancelLearn_, &QAction::triggered, this, [this] {
    midi_.CancelLearn();
    cancelLearn_->setEnabled(false);
    Status(tr("MIDI lernen abgebrochen").toStdString());
  });
  // The menu bar sits above the client area, which keeps its size: the window grows by the bar.
  window_.FitToClient();
}

// Adds the glide and arpeggiator entries to the menu. None of them is ticked while being built;
// the SyncPlayMenu call at the end sets all ticks from the player at once.
void PlayControls::BuildPlayMenu() {
  glide_ = AddAction(menu_, Ui("PlayControls", "Glide"));
  glide_->setCheckable(true);
  connect(glide_, &QAction::toggled, this, [this](bool on) { midi_.Player().SetGlide(on); });
  QMenu* times = AddMenu(menu_, Ui("PlayControls", "Glide-Zeit"));
  auto* timeGroup = new QActionGroup(times);
  for (const int ms : {30, 60, 120, 250, 500, 1000}) {
    QAction* a = times->addAction(FromUtf8(DurationText(ms)));
    a->setCheckable(true);
    timeGroup->addAction(a);
    connect(a, &QAction::triggered, this, [this, ms] {
      // Choosing a time also turns glide on. The tick of the "Glide" entry follows at the next
      // SyncPlayMenu, as the player is changed here and not the action.
      midi_.Player().SetGlideMs(ms);
      midi_.Player().SetGlide(true);
    });
    glideTimes_.emplace_back(a, ms);
  }

  QMenu* arp = AddMenu(menu_, Ui("PlayControls", "Arpeggiator"));
  // Copies the current settings, edits the copy and hands the whole back, so an entry changes its
  // own field and keeps the others, including those set from elsewhere since the menu was built.
  // The lambda captures only this, so the connections below can keep copies of it after this
  // method has returned.
  const auto change = [this](auto edit) {
    ArpSettings s = midi_.Player().Arp();
    edit(s);
    midi_.Player().SetArp(s);
  };
  arpOn_ = AddAction(arp, Ui("PlayControls", "An"));
  arpOn_->setCheckable(true);
  connect(arpOn_, &QAction::toggled, this,
          [change](bool on) { change([on](ArpSettings& s) { s.on = on; }); });
  arpLatch_ = AddAction(arp, Ui("PlayControls", "Halten (Latch)"));
  arpLatch_->setCheckable(true);
  connect(arpLatch_, &QAction::toggled, this,
          [change](bool on) { change([on](ArpSettings& s) { s.latch = on; }); });
  arp->addSeparator();
  auto* patterns = new QActionGroup(arp);
  const std::pair<ArpPattern, const char*> patternNames[] = {
      {ArpPattern::Up, QT_TRANSLATE_NOOP("PlayControls", "Aufwärts")},
      {ArpPattern::Down, QT_TRANSLATE_NOOP("PlayControls", "Abwärts")},
      {ArpPattern::UpDown, QT_TRANSLATE_NOOP("PlayControls", "Auf und ab")},
      {ArpPattern::Played, QT_TRANSLATE_NOOP("PlayControls", "Wie gespielt")},
      {ArpPattern::Random, QT_TRANSLATE_NOOP("PlayControls", "Zufällig")}};
  for (const auto& [pattern, text] : patternNames) {
    QAction* a = AddAction(arp, Ui("PlayControls", text));
    a->setCheckable(true);
    patterns->addAction(a);
    connect(a, &QAction::triggered, this,
            [change, p = pattern] { change([p](ArpSettings& s) { s.pattern = p; }); });
    arpPatterns_.emplace_back(a, pattern);
  }
  arp->addSeparator();
  auto* rates = new QActionGroup(arp);
  // Each rate is a pair (ms, division) in which one side is 0: {125, 0} is a fixed step of 125 ms,
  // {0, 16} follows the MIDI clock in sixteenths.
  const std::pair<std::pair<int, int>, const char*> rateNames[] = {
      {{250, 0}, "250 ms"},
      {{125, 0}, "125 ms"},
      {{100, 0}, "100 ms"},
      {{60, 0}, "60 ms"},
      {{0, 8}, QT_TRANSLATE_NOOP("PlayControls", "MIDI-Takt 1/8")},
      {{0, 16}, QT_TRANSLATE_NOOP("PlayControls", "MIDI-Takt 1/16")},
      {{0, 32}, QT_TRANSLATE_NOOP("PlayControls", "MIDI-Takt 1/32")}};
  for (const auto& [rate, text] : rateNames) {
    QAction* a = AddAction(arp, Ui("PlayControls", text));
    a->setCheckable(true);
    rates->addAction(a);
    connect(a, &QAction::triggered, this, [change, r = rate] {
      change([r](ArpSettings& s) {
        // A clock division leaves rateMs as it was. From 125 ms, choosing 1/16 gives rateMs 125
        // and division 16; choosing 100 ms afterwards gives rateMs 100 and division 0, which ends
        // the clock rate.
        if (r.second == 0) s.rateMs = r.first;
        s.division = r.second;
      });
    });
    arpRates_.emplace_back(a, rate);
  }
  arp->addSeparator();
  auto* octaves = new QActionGroup(arp);
  for (const int n : {1, 2, 3}) {
    QAction* a = n == 1
                     ? AddAction(arp, Ui("PlayControls", "1 Oktave"))
                     : AddAction(arp, Ui("PlayControls",
                                         n == 2 ? QT_TRANSLATE_NOOP("PlayControls", "2 Oktaven")
                                                : QT_TRANSLATE_NOOP("PlayControls", "3 Oktaven")));
    a->setCheckable(true);
    octaves->addAction(a);
    connect(a, &QAction::triggered, this,
            [change, n] { change([n](ArpSettings& s) { s.octaves = n; }); });
    arpOctaves_.emplace_back(a, n);
  }
  SyncPlayMenu();
}

// Sets every tick of the play and mode entries from the player. It runs when the menu is about to
// open, so between openings the ticks may lag behind the player.
void PlayControls::SyncPlayMenu() {
  // CC 65 and the script change these too: the menu shows what plays.
  const NotePlayer& p = midi_.Player();
  // These three entries act on toggled, which setChecked emits; unblocked, showing the state would
  // write it back to the player. The other entries act on triggered, which setChecked does not
  // emit, and need no blocker.
  const QSignalBlocker g(glide_), a(arpOn_), l(arpLatch_);
  glide_->setChecked(p.GlideOn());
  for (auto& [action, ms] : glideTimes_) action->setChecked(p.GlideMs() == ms);
  const ArpSettings& s = p.Arp();
  arpOn_->setChecked(s.on);
  arpLatch_->setChecked(s.latch);
  for (auto& [action, pattern] : arpPatterns_) action->setChecked(s.pattern == pattern);
  for (auto& [action, rate] : arpRates_) {
    // A nonzero division wins over rateMs. With rateMs 125 and division 16 only the 1/16 entry
    // matches; with division 0 the pair {125, 0} matches the 125 ms entry. A rate set elsewhere to
    // a value not listed, such as 90 ms, matches none.
    action->setChecked(s.division ? rate.second == s.division : rate == std::pair{s.rateMs, 0});
  }
  for (auto& [action, n] : arpOctaves_) action->setChecked(s.octaves == n);
  for (int m = 0; m < kVoiceModes; ++m) {
    modes_[static_cast<std::size_t>(m)]->setChecked(static_cast<int>(p.Mode()) == m);
  }
}

// Names the nearest note to each voice's chip value under the current tuning. With voices 0 and 2
// held the text names VCO1 and VCO3 with one separator between them.
std::string PlayControls::PlayedStatus() const {
  std::string text;
  for (int v = 0; v < 3; ++v) {
    const auto played = midi_.Player().PlayedOn(v);
    // A voice can have a played note that is no longer held; it is left out here.
    if (!played || !played->held) continue;
    text += (text.empty() ? "" : " \u00b7 ") + std::string("VCO") + std::to_string(v + 1) + " " +
            NearestNoteName(played->chipValue, midi_.Player().GetTuning());
  }
  return text.empty() ? text : tr("spielt %1").arg(QString::fromStdString(text)).toStdString();
}

// Renews all three frequency tooltips even when no note is left, so that they fall back to the
// sound's own frequency. The status line is left alone then, as an empty text would wipe whatever
// it shows.
void PlayControls::ShowPlayed() {
  for (const ControlId id : frequency_) ShowReadout(id, false);
  const std::string status = PlayedStatus();
  if (!status.empty()) Status(status, 2000);
}

void PlayControls::StartLearning(ControlId id) {
  const std::string name = panel_.Def(id).name;
  // The callback runs when a controller moves, after this method has returned, so it holds its own
  // copy of the name. It also disables the cancel entry, which is enabled only while learning
  // waits.
  midi_.Learn(name, [this, name](int cc) {
    cancelLearn_->setEnabled(false);
    Status(tr("%1: Regler CC %2").arg(QString::fromStdString(name)).arg(cc).toStdString(), 5000);
  });
  cancelLearn_->setEnabled(true);
  Status(tr("MIDI lernen: %1 - jetzt einen Regler bewegen")
             .arg(QString::fromStdString(name))
             .toStdString(),
         0);
}

// Picks the text by the control's name: the frequency suffix first, then the exact names, then the
// envelope suffixes. A name that fits none gives an empty message, which ShowReadout takes as
// nothing to show.
Message PlayControls::Readout(ControlId id) const {
  const std::string& name = panel_.Def(id).name;
  const int v = panel_.Value(id);
  if (EndsWith(name, "_F")) {
    // A note on the voice: what it plays over what the sound holds.
    for (int voice = 0; voice < 3; ++voice) {
      // For "VCO2_F" only voice 1 passes. If the player has no text for that voice, the loop runs
      // out and the panel's own value is shown below.
      if (id != frequency_[static_cast<std::size_t>(voice)]) continue;
      Message played = midi_.Player().PlayedText(voice);
      if (!played.Empty()) return played;
    }
    return FrequencyText(v, midi_.Player().GetTuning());
  }
  if (name == "Filter_Cutoff") return CutoffText(v);
  if (name == "LFO1Rate") return LfoRateText(v, panel_.Value(panel_.Get("LFO1PW")));
  if (name == "LFO1PW") return LfoWidthText(v);
  if (EndsWith(name, "_A")) return AttackText(v);
  if (EndsWith(name, "_D") || EndsWith(name, "_R")) return DecayReleaseText(v);
  if (EndsWith(name, "_S")) return SustainText(v);
  return {};
}

// The tooltip is set on every call, the status line only on request, so that background changes do
// not push out a message the user is reading.
void PlayControls::ShowReadout(ControlId id, bool inStatusLine) {
  const Message readout = Readout(id);
  if (readout.Empty()) return;
  const std::string text = Translated(readout).toStdString();
  window_.ControlWidget(id)->setToolTip(FromUtf8(text));
  if (inStatusLine) Status(panel_.Def(id).name + ": " + text);
}

namespace {
QString RefusalText(asid::Malformed why) {
  // There is no default, so a compiler that checks switches over enums can point out a new reason
  // without a text.
  switch (why) {
    case asid::Malformed::kMissingValues:
      return PlayControls::tr("weniger Werte, als die Masken ankündigen");
    case asid::Malformed::kExtraValues:
      return PlayControls::tr("mehr Werte, als die Masken ankündigen");
    case asid::Malformed::kTopBit:
      return PlayControls::tr("ein Byte mit gesetztem oberstem Bit");
    case asid::Malformed::kUnknownCommand:
      return PlayControls::tr("ein unbekannter ASID-Befehl");
    case asid::Malformed::kTooLong:
      return PlayControls::tr("länger als jede ASID-Nachricht");
    case asid::Malformed::kNotStarted:
      return PlayControls::tr("Registerdaten vor dem Start");
    case asid::Malformed::kNone:
      break;
  }
  return {};
}
}  // namespace

// Runs on each ASID onChange. Playing is asked before paused, and what is neither counts as ended.
void PlayControls::ShowAsid() {
  const AsidPlayer& in = midi_.Asid();
  QString text = in.Playing()  ? tr("ASID: spielt")
                 : in.Paused() ? tr("ASID: pausiert (das Panel hat den Chip)")
                               : tr("ASID: beendet");
  if (in.Count().refused > 0) {
    // Chained arg() calls fill the lowest marker left: the state goes to %1, the count to %2, the
    // reason to %3. The state text must hold no marker of its own, or the next arg() would fill
    // that one.
    text = tr("%1 · %2 Nachrichten verworfen (zuletzt: %3)")
               .arg(text)
               .arg(in.Count().refused)
               .arg(RefusalText(in.LastRefusal()));
  }
  // Long enough to be read; each stream event and refusal shows it again.
  Status(text.toStdString(), 10000);
}

void PlayControls::Status(const std::string& text, int ms) {
  window_.ShowNotice(text, ms);
}

void PlayControls::ReadPort() {
  bytes_.clear();
  port_->Drain(bytes_);
  // The flag covers just this call. Values changed within it reach the panel observer while it is
  // set, which puts the readout of a control moved by MIDI into the status line though its slider
  // is neither held nor focused.
  fromMidi_ = true;
  midi_.ReceivePortBytes(bytes_);
  fromMidi_ = false;
  for (const Message& notice : port_->TakeNotices()) {
    std::cerr << "sidpanel: " << notice << '\n';
    window_.ShowError("midi", notice);
  }
}

// Opens a popup over the slider of voice 0 to 2. It starts from the panel's register value,
// converted to Hz, not from a note the voice may be playing. At most one entry is open: an earlier
// one is closed first.
void PlayControls::OpenFrequencyEntry(int voice) {
  if (QLineEdit* open = FrequencyEntry()) open->close();
  const ControlId id = frequency_[static_cast<std::size_t>(voice)];
  QWidget* slider = window_.ControlWidget(id);
  auto* e = new QLineEdit;
  // The entry has no parent, so nothing else would delete it; it goes when it is closed, by
  // Return, by Escape or by a click outside the popup.
  e->setAttribute(Qt::WA_DeleteOnClose);
  e->setWindowFlags(Qt::Popup);
  e->setPlaceholderText(Untranslated("440 Hz, A4, 0x1d45"));
  const double hz = RegisterHz(panel_.Value(id), midi_.Player().GetTuning());
  e->setText(QString::number(hz, 'f', 2));
  e->selectAll();
  e->setToolTip(
      PlayControls::tr("Frequenz (440, 440 Hz), Note (A4, a#3) oder Registerwert (0x1d45)"));
  // A narrow slider still gets a usable field: a width of 30 gives 140, a width of 200 stays 200.
  e->setGeometry(QRect(slider->mapToGlobal(QPoint(0, 0)),
                       QSize(std::max(slider->width(), 140), e->sizeHint().height())));
  connect(e, &QLineEdit::returnPressed, this, [this, e, id] {
    Message error;
    const auto value =
        ParseFrequencyEntry(e->text().toStdString(), midi_.Player().GetTuning(), error);
    // An entry that cannot be parsed stays open with its text, so it can be corrected; the panel
    // value is not touched.
    if (!value) {
      Status(Translated(error).toStdString(), 5000);
      return;
    }
    // WA_DeleteOnClose deletes the widget later from the event loop, not inside close(), so this
    // lambda and its captured id are still valid in the lines after it.
    e->close();
    panel_.UserSetValue(id, *value);
    // Asked for explicitly, because the observer uses the status line only for a slider that is
    // held or focused, or for a change from MIDI.
    ShowReadout(id, true);
  });
  entry_ = e;
  e->show();
  e->setFocus();
}

// Sees every event of the application, so the type is tested before any cast to QKeyEvent. The
// order counts: Escape in the open entry, then Return on a frequency slider, then the piano keys.
// Returning true keeps the event from its target.
bool PlayControls::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Escape in the entry takes it back, and is no "Ende" there: the entry claims the key before
  // the window's shortcut can, then closes on it.
  if (entry_ && watched == entry_.data() &&
      (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->accept();
    // The ShortcutOverride pass only claims the key; the KeyPress that follows it closes the
    // entry.
    if (QLineEdit* entry = FrequencyEntry(); entry && type == QEvent::KeyPress) entry->close();
    return true;
  }
  if (type == QEvent::KeyPress) {
    for (int v = 0; v < 3; ++v) {
      if (watched != window_.ControlWidget(frequency_[static_cast<std::size_t>(v)])) continue;
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        OpenFrequencyEntry(v);
        return true;
      }
    }
  }
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) return PianoKey(event);
  if (type == QEvent::ApplicationDeactivate ||
      (type == QEvent::WindowDeactivate && watched == &window_)) {
    // No key-up will come for keys held now.
    keyboard_.ReleaseAll();
  }
  return false;
}

// Returns true when the key belongs to the piano and is used up, false to let the widget have it.
// Shift is not among the modifiers that rule a key out.
bool PlayControls::PianoKey(QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  // Only keys meant for the main window, and never while a text box takes the typing.
  QWidget* focus = QApplication::focusWidget();
  if (QApplication::activeWindow() != &window_) return false;
  if (qobject_cast<QLineEdit*>(focus)) return false;
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  // The scan code names the key's position, so the piano layout stays the same under any keyboard
  // layout; 0 means the position is not mapped.
  char c = KeyForScanCode(key->nativeScanCode());
  if (c == 0 && key->nativeScanCode() == 0 && key->text().size() == 1) {
    // Platforms without scan codes (offscreen): the character, read as on a US layout.
    c = static_cast<char>(key->text().at(0).toLower().toLatin1());
  }
  if (!ComputerKeyboard::IsPianoKey(c)) return false;
  // Repeats are swallowed for press and release alike: the note neither starts again nor ends
  // while the key is held, and the focused widget does not get the key either.
  if (key->isAutoRepeat()) return true;
  if (event->type() == QEvent::KeyPress) {
    keyboard_.KeyDown(c);
  } else {
    keyboard_.KeyUp(c);
  }
  return true;
}

}  // namespace sidpanel
