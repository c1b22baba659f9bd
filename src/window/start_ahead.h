// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Work the window's start would otherwise do in line before its first picture: reading the font
// configuration, which can run beside the toolkit's own start, and the menu bar's overflow icon,
// which is drawn only when the menus do not fit and so is read from its file when first drawn.

#include <QIcon>
#include <QProxyStyle>
#include <functional>
#include <thread>

namespace sidpanel {

// Reads the system's font configuration on a thread of its own from construction on. Wait()
// (or the destructor) returns once it is read, so the first text set up after it finds it ready.
// Thread: construct and wait on one thread.
class FontSetupAhead {
 public:
  FontSetupAhead();
  ~FontSetupAhead();
  FontSetupAhead(const FontSetupAhead&) = delete;
  FontSetupAhead& operator=(const FontSetupAhead&) = delete;
  void Wait();

 private:
  std::thread thread_;
};

// An icon that is made by `make` the first time it is drawn or measured, and is then that icon.
QIcon DeferredIcon(std::function<QIcon()> make);

// The application's style as it was, but with the tool bar and menu bar overflow icons deferred:
// a menu bar makes its overflow button at once, and reading that icon's file makes the toolkit
// look through every image format plugin it has.
class DeferredIconStyle final : public QProxyStyle {
 public:
  // Takes ownership of `base` (nullptr: the desktop's style).
  explicit DeferredIconStyle(QStyle* base);
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override;
};

// The style a widget's own style should be based on: the application's, seen through a
// DeferredIconStyle (whose own name is empty).
QString ApplicationStyleName();

}  // namespace sidpanel
