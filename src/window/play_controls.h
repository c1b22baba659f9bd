// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Playing the window: the computer keyboard as a piano, MIDI from a port, "MIDI lernen" on a
// control's context menu, the "MIDI" menu, value readouts a musician can read (tooltips and the
// status line) and the frequency entry of the voices' frequency sliders. All of it sits around the
// specified layout: nothing of it moves a control.

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <array>
#include <string>
#include <vector>

#include "midi/computer_keyboard.h"
#include "midi/midi_input.h"
#include "midi/midi_port.h"
#include "panel/panel.h"

class QAction;
class QLineEdit;
class QMenu;
class QSocketNotifier;
class QSlider;
class QTimer;

namespace sidpanel {
class TickTimer;
}

namespace sidpanel {

class MainWindow;

// Thread: the GUI thread, which is the panel's. The window, the MIDI input and the port (if any)
// must outlive it.
class PlayControls final : public QObject {
  Q_DECLARE_TR_FUNCTIONS(PlayControls)

 public:
  PlayControls(MainWindow& window, Panel& panel, MidiInput& midi, MidiPort* port);
  ~PlayControls() override;
  // MIDI from outside opened after the window (null: none); only while no port was given.
  void AttachPort(MidiPort* port);

  ComputerKeyboard& Keyboard() { return keyboard_; }
  QMenu* Menu() const { return menu_; }
  QAction* ClockSyncAction() const { return clockSync_; }
  QAction* ModeAction(VoiceMode mode) const { return modes_[static_cast<std::size_t>(mode)]; }
  QAction* GlideAction() const { return glide_; }
  QAction* ArpAction() const { return arpOn_; }
  // "Zustand senden" (the ASID board gets the whole state again); null without an ASID link.
  QAction* SendStateAction() const { return sendState_; }
  // The performance controls of an ASID stream from the input: voice v (0-2) muted, the filter
  // held at the panel's values.
  QAction* AsidMuteAction(int voice) const { return asidMute_[static_cast<std::size_t>(voice)]; }
  QAction* AsidFilterAction() const { return asidFilter_; }
  // What the status line says of the notes playing now, empty when none plays.
  std::string PlayedStatus() const;
  // The open frequency entry, nullptr when none is open.
  QLineEdit* FrequencyEntry() const { return qobject_cast<QLineEdit*>(entry_.data()); }
  void OpenFrequencyEntry(int voice);
  // What a control's readout says now; empty for controls without one.
  Message Readout(ControlId id) const;
  // The context menu a right-click opened last, while it is open.
  QMenu* ContextMenu() const { return contextMenu_; }
  // "MIDI lernen" for a control, as its context menu does.
  void StartLearning(ControlId id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void ShowReadout(ControlId id, bool inStatusLine);
  void ReadPort();
  bool PianoKey(QEvent* event);
  void Status(const std::string& text, int ms = 3000);
  void BuildPlayMenu();
  void SyncPlayMenu();
  void ShowPlayed();
  void ShowAsid();

  MainWindow& window_;
  Panel& panel_;
  MidiInput& midi_;
  MidiPort* port_;
  ComputerKeyboard keyboard_;
  QSocketNotifier* notifier_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* clockSync_ = nullptr;
  QAction* cancelLearn_ = nullptr;
  QAction* sendState_ = nullptr;
  std::array<QAction*, 3> asidMute_{};
  QAction* asidFilter_ = nullptr;
  QTimer* asidQuiet_ = nullptr;
  std::array<QAction*, kVoiceModes> modes_{};
  QAction* glide_ = nullptr;
  QAction* arpOn_ = nullptr;
  QAction* arpLatch_ = nullptr;
  std::vector<std::pair<QAction*, int>> glideTimes_;
  std::vector<std::pair<QAction*, ArpPattern>> arpPatterns_;
  std::vector<std::pair<QAction*, std::pair<int, int>>> arpRates_;  // (ms, division)
  std::vector<std::pair<QAction*, int>> arpOctaves_;
  TickTimer* playTimer_ = nullptr;
  // Held as a QObject: the event filter sees the entry's events while it is being destroyed, when
  // it is no longer a QLineEdit, and a QPointer of the subclass would cast it as one.
  QPointer<QObject> entry_;
  QPointer<QMenu> contextMenu_;
  std::array<ControlId, 3> frequency_{};
  std::vector<ControlId> readouts_;
  std::vector<std::uint8_t> bytes_;
  int observer_ = 0;
  bool fromMidi_ = false;  // the values changing now come from MIDI
};

}  // namespace sidpanel
