#pragma once
// The window "Main": every frame and control of the control table drawn at its place, kept in step
// with the panel model, and the user's mouse and keyboard turned into the model's user actions.

#include <QMainWindow>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/error_relay.h"
#include "app/system.h"
#include "base/clock.h"
#include "base/port_io.h"
#include "panel/panel.h"

class QLabel;
class QMessageBox;
namespace sidpanel {

class CompactStyle;
class TickTimer;

// What the program hands the window besides the chip link: the relay of the errors of the parts
// made before it (shown in the window from the start), and a hook called with the system before
// start-up.
struct WindowRun {
  ErrorRelay* relay = nullptr;
  std::function<void(System&)> onSystem;
};

// Creates the application, the system (with the window's event pump and error sink) and the
// window; shows it and runs start-up. "Ende" ends the program once it has saved; closing the
// window, by the window manager or by destroying it, and SIGTERM, SIGINT or SIGHUP end it without
// saving, after silencing the chip. Returns the exit status (128 + N after signal N).
int RunWindow(int argc, char** argv, sidpanel::PortIo& io, sidpanel::Clock& clock,
              const std::filesystem::path& presetDir, const std::string& linkDescription,
              const WindowRun& extras = {});

// Twips (15 to the pixel at 96 dpi) to device-independent pixels.
constexpr int TwipsToPx(int twips) {
  return (twips + 7) / 15;
}

// Thread: the GUI thread, which must also be the panel's thread. The panel must outlive the window.
class MainWindow final : public QMainWindow {
 public:
  // linkDescription: which chip link is active, shown in the status line below the controls.
  explicit MainWindow(Panel& panel, const std::string& linkDescription = {},
                      QWidget* parent = nullptr);
  explicit MainWindow(System& system, const std::string& linkDescription = {},
                      QWidget* parent = nullptr)
      : MainWindow(system.panel(), linkDescription, parent) {}
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Posts the window's Load, so start-up runs from the event loop once the window is up.
  void PostLoad();

  // An error for the user: the status line shows the latest, a message box collects them all.
  void ShowError(const std::string& message);
  // An error of a kind ("port", "audio", ...) that may come again and again: the status line
  // shows each, the dialog only the first of its kind.
  void ShowError(const std::string& kind, const std::string& message);

  // The widget drawing a control (the client area for "Main"); nullptr for the timer.
  QWidget* ControlWidget(ControlId id) const { return widgets_[static_cast<std::size_t>(id)]; }
  // The area holding the controls, 13695 x 6885 twips; the status line lies below it.
  QWidget* Client() const { return client_; }
  // The timer driving a timer control (TLFO1); nullptr for every other control.
  TickTimer* Timer(ControlId id) const { return timers_[static_cast<std::size_t>(id)]; }
  QLabel* StatusMessage() const { return statusMessage_; }
  QLabel* StatusLink() const { return statusLink_; }
  QMessageBox* ErrorBox() const { return errorBox_; }

 private:
  void Build();
  QWidget* Create(ControlId id, QWidget* parent);
  void Connect(ControlId id);
  // Redraws one property of a control from the model, raising no model event.
  void Show(ControlId id, Prop prop);
  void ShowAll(ControlId id);

  Panel& panel_;
  CompactStyle* style_ = nullptr;
  QWidget* client_ = nullptr;
  QLabel* statusMessage_ = nullptr;
  QLabel* statusLink_ = nullptr;
  QMessageBox* errorBox_ = nullptr;
  std::vector<QWidget*> widgets_;
  std::vector<TickTimer*> timers_;
  std::vector<std::string> errors_;
  std::vector<std::string> kindsShown_;
  int observer_ = 0;
};

}  // namespace sidpanel
