// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The window "Main": every frame and control of the control table drawn at its place, kept in step
// with the panel model, and the user's mouse and keyboard turned into the model's user actions.

#include <QCoreApplication>
#include <QMainWindow>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/error_relay.h"
#include "app/system.h"
#include "base/clock.h"
#include "base/port_io.h"
#include "panel/panel.h"
#include "view/view_inputs.h"

class QAction;
class QLabel;
class QTimer;
class QMenu;
class QMessageBox;
namespace sidpanel {

class CompactStyle;
class MidiPort;
struct MidiSettings;
class TickTimer;

// What the program hands the window besides the chip link: the relay of the errors of the parts
// made before it (shown in the window from the start), and a hook called with the system before
// start-up.
struct WindowRun {
  ErrorRelay* relay = nullptr;
  std::function<void(System&)> onSystem;
  // The live sound: its whole status (the tooltip), the same in brief (the status line), and news
  // to tell the user (a device lost or back); all called on the GUI thread a few times a second,
  // any may be empty.
  std::function<Message()> liveStatus;
  std::function<Message()> liveBrief;
  std::function<std::vector<Message>()> liveNews;
  // "de" or "en" from the command line; empty: the language kept in the settings, else German.
  std::string language;
  // A session manager's requests: readable `sessionFd` (-1: none) calls `onSessionWake` with the
  // system on the GUI thread.
  int sessionFd = -1;
  std::function<void(System&)> onSessionWake;
  // Recording what the emulated board plays ("Datei → Aufnahme"): why it cannot be (empty
  // function or nothing returned: it can), starting into a new file (FLAC, else WAV; the reason
  // when it failed), how it is going, and stopping it. All on the GUI thread.
  struct Recording {
    bool active = false;
    double seconds = 0;
    float peak = 0;
    Message error;
  };
  std::function<Failure()> recordRefused;
  std::function<Failure(const std::filesystem::path&, bool flac)> recordStart;
  std::function<Recording()> recordNow;
  std::function<Recording()> recordStop;
  // What takes longer to open than the window to show (a sound server's clients: MIDI from
  // outside, the live sound): opened once the window is on the screen, before start-up's port
  // detection; returns the MIDI port (null: none), which then takes the place of `midiPort`.
  std::function<MidiPort*()> openLate;
};

// Creates the application, the system (with the window's event pump and error sink) and the
// window; shows it and runs start-up. "Ende" ends the program once it has saved; closing the
// window, by the window manager or by destroying it, and SIGTERM, SIGINT or SIGHUP end it without
// saving, after silencing the chip. Returns the exit status (128 + N after signal N).
// soundsDescription names the sound directory in the status line; notices are what start-up
// found before the window existed (a sound directory that does not exist), shown as errors are.
// `midi` (the command line's playing settings) and `midiPort` (MIDI from outside) may be null.
// `view`: what the view window ("Ansicht", F2) shows; without it there is no view.
int RunWindow(int argc, char** argv, sidpanel::PortIo& io, sidpanel::Clock& clock,
              const std::filesystem::path& presetDir, const Message& linkDescription,
              const Message& soundsDescription = {}, const std::vector<Message>& notices = {},
              const MidiSettings* midi = nullptr, MidiPort* midiPort = nullptr,
              const sidpanel::ViewInputs* view = nullptr, const WindowRun* extras = nullptr);

// Twips (15 to the pixel at 96 dpi) to device-independent pixels.
constexpr int TwipsToPx(int twips) {
  return (twips + 7) / 15;
}

// Thread: the GUI thread, which must also be the panel's thread. The panel must outlive the window.
class MainWindow final : public QMainWindow {
  Q_DECLARE_TR_FUNCTIONS(MainWindow)

 public:
  // linkDescription: which chip link is active, shown in the status line below the controls.
  explicit MainWindow(Panel& panel, const Message& linkDescription = {}, QWidget* parent = nullptr);
  // With the system, the LFO's timer also knows which ticks only count, and does not wake the
  // thread for each of them (TickTimer::quietAhead).
  explicit MainWindow(System& system, const Message& linkDescription = {},
                      QWidget* parent = nullptr);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Makes the window exactly as large as its menu bar (if it has one), the client area and the
  // status line, so the controls keep their places and sizes whatever is added around them.
  void FitToClient();

  // Posts the window's Load, so start-up runs from the event loop once the window is up.
  void PostLoad();

  // An error for the user: the status line shows the latest, a message box collects them all.
  // A core message is shown in the window's language, and again in another when it changes.
  void ShowError(const Message& message);
  // An error of a kind ("port", "audio", ...) that may come again and again: the status line
  // shows each, the dialog only the first of its kind.
  void ShowError(const std::string& kind, const Message& message);
  // A passing notice (a readout while a control moves, a hint): the status line shows it for ms
  // milliseconds in the place of the latest error, which then comes back.
  void ShowNotice(const std::string& text, int ms);
  // What the status line's message shows now: a notice while one lasts, else the latest error.
  QString StatusText() const;

  // Follows the chip link while the window is open: whenever `describe` (asked twice a second)
  // says something new (a MIDI output unplugged, a port that failed), the link line shows it and
  // the user is told once, as an error of the kind "link".
  void FollowLink(std::function<Message()> describe);
  // The link line's text, set without telling anybody (the link itself did not change).
  void SetLinkDescription(const Message& description);

  // The sound directory in use, shown in the status line and the about box.
  void SetSoundsDescription(const Message& description);
  QLabel* StatusSounds() const { return statusSounds_; }
  // The "Hilfe" menu's "Über sidpanel", and the box it opens (nullptr until first opened).
  QAction* AboutAction() const { return aboutAction_; }
  QMessageBox* AboutBox() const { return aboutBox_; }

  // The widget drawing a control (the client area for "Main"); nullptr for the timer.
  QWidget* ControlWidget(ControlId id) const { return widgets_[static_cast<std::size_t>(id)]; }
  // The area holding the controls, 13695 x 6885 twips; the status line lies below it.
  QWidget* Client() const { return client_; }
  // The timer driving a timer control (TLFO1); nullptr for every other control.
  TickTimer* Timer(ControlId id) const { return timers_[static_cast<std::size_t>(id)]; }
  // The LFO's timer (TLFO1's), looked at on every tick and every paint.
  TickTimer* LfoTimer() const { return lfoTimer_; }
  QLabel* StatusMessage() const { return statusMessage_; }
  QLabel* StatusLink() const { return statusLink_; }
  QMessageBox* ErrorBox() const { return errorBox_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  // A change of language sets every text again: captions, menus, status line and dialogs.
  void changeEvent(QEvent* event) override;

 private:
  void Build();
  void BuildHelpMenu();
  void ShowAbout();
  void AboutText();
  void Retranslate();
  void ShowLink();
  void ShowLatestError();
  QWidget* Create(ControlId id, QWidget* parent);
  void Connect(ControlId id);
  // Redraws one property of a control from the model, raising no model event.
  void Show(ControlId id, Prop prop);
  void ShowAll(ControlId id);
  // Puts the check box whose unchecking is held back into the state the model has.
  void ReleaseHeldBox();
  // Paints what changed, when a paint was kept back and its frame's time has come (or the ticks
  // have stopped).
  void PaintIfDue();

  Panel& panel_;
  CompactStyle* style_ = nullptr;
  QWidget* client_ = nullptr;
  QLabel* statusMessage_ = nullptr;
  QLabel* statusLink_ = nullptr;
  QMessageBox* errorBox_ = nullptr;
  QString errorText_;  // the latest error as the status line shows it
  Message latestError_;
  Message linkText_;
  QTimer* noticeTimer_ = nullptr;
  QLabel* statusSounds_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  QAction* aboutAction_ = nullptr;
  QMessageBox* aboutBox_ = nullptr;
  Message soundsDescription_;
  std::vector<QWidget*> widgets_;
  std::vector<TickTimer*> timers_;
  TickTimer* lfoTimer_ = nullptr;  // one of timers_, once built
  std::vector<Message> errors_;
  std::vector<std::string> kindsShown_;
  int observer_ = 0;
  // Showing a sound, the panel unchecks every checked box and checks it again at once. Drawn as it
  // comes, each such box would be drawn again unchanged at every step of the sequencer; so the
  // unchecking is held back until the model's next word, which is mostly the checking again, and
  // is given to the box at the latest before the window paints or takes its next event.
  const SoundMapping* mapping_ = nullptr;
  ControlId heldBox_ = -1;
  bool releasePosted_ = false;
  // While the LFO ticks, the window paints at most once a frame, right after a tick.
  static constexpr std::int64_t kFrameNs = 16'666'667;
  std::int64_t lastPaintNs_ = 0;
  bool paintDue_ = false;
};

}  // namespace sidpanel
