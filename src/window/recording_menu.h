// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// "Datei → Aufnahme" (Ctrl+R): starts and stops recording what the emulated board plays into the
// user's music folder as sidpanel-YYYYMMDD-HHMMSS.flac (or .wav, "Datei → Aufnahmeformat"), with
// the elapsed time and the peak level in the status line. With a real chip the entry says that
// only the emulated board can be recorded.

#include <QCoreApplication>
#include <QObject>
#include <filesystem>
#include <optional>
#include <string>

#include "window/main_window.h"

class QAction;
class QLabel;
class QTimer;

namespace sidpanel {

// Thread: the GUI thread. The window and the hooks' owner must outlive it.
class RecordingMenu final : public QObject {
  Q_DECLARE_TR_FUNCTIONS(RecordingMenu)

 public:
  // `folder`: where the recordings go (made when missing).
  RecordingMenu(MainWindow& window, const WindowRun& hooks, std::filesystem::path folder);
  ~RecordingMenu() override;  // stops a recording that runs

  QAction* RecordAction() const { return record_; }
  QAction* FlacAction() const { return flac_; }
  QAction* WavAction() const { return wav_; }
  QLabel* StatusLabel() const { return label_; }
  // The file being (or last) recorded.
  const std::filesystem::path& File() const { return file_; }
  void Toggle();
  // Looks at the recording: the status line, and a recording that ended by itself.
  void Poll();

 private:
  void ShowRefusal();
  void Stop();

  MainWindow& window_;
  const WindowRun& hooks_;
  std::filesystem::path folder_, file_;
  QAction* record_ = nullptr;
  Failure refused_;  // why recording cannot be, as the hook said
  QAction* flac_ = nullptr;
  QAction* wav_ = nullptr;
  QLabel* label_ = nullptr;
  QTimer* timer_ = nullptr;
  bool running_ = false;
};

}  // namespace sidpanel
