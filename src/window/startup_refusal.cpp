// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/startup_refusal.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <cstdlib>

#include "app/exit_signals.h"
#include "window/language.h"
#include "window/ui_text.h"

namespace sidpanel {

std::unique_ptr<QMessageBox> StartupRefusalBox(const Message& message,
                                               const std::string& language) {
  // The language the window would have spoken: the dialog is the first of it one sees.
  const std::optional<Language> asked =
      language.empty() ? SavedLanguage() : LanguageFromCode(language);
  UseLanguage(asked.value_or(Language::German));
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, Untranslated("sidpanel"),
                                           Translated(message), QMessageBox::Ok);
  box->setObjectName(QStringLiteral("startupRefusal"));
  return box;
}

void ShowStartupRefusal(int argc, char** argv, const Message& message,
                        const std::string& language) {
  // Qt aborts the program when it finds no display; standard error has the message already.
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM")) return;
  QApplication app(argc, argv);
  const std::unique_ptr<QMessageBox> box = StartupRefusalBox(message, language);
  // A signal ends the program here as everywhere else.
  if (ExitSignals::Fd() >= 0) {
    auto* notifier = new QSocketNotifier(ExitSignals::Fd(), QSocketNotifier::Read, box.get());
    QObject::connect(notifier, &QSocketNotifier::activated, box.get(),
                     [shown = box.get()] { shown->reject(); });
  }
  if (ExitSignals::Pending() == 0) box->exec();
}

}  // namespace sidpanel
