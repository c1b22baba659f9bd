// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/language.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTranslator>
#include <memory>

#include "settings/settings_file.h"
#include "window/main_window.h"

namespace sidpanel {

namespace {

const QString kLanguageKey = QStringLiteral("window/language");

Language current = Language::German;

// The toolkit's standard buttons that the window's dialogs use, for systems without the toolkit's
// own catalogue: with these in ours, "Schließen" or "Close" is never left to chance.
[[maybe_unused]] const char* const kStandardButtons[] = {
    QT_TRANSLATE_NOOP("QPlatformTheme", "OK"),    QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "Close"), QT_TRANSLATE_NOOP("QPlatformTheme", "Save"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "&Yes"),  QT_TRANSLATE_NOOP("QPlatformTheme", "&No")};

// Installed for the life of the program; replaced when another language is chosen.
std::unique_ptr<QTranslator>& OwnCatalogue() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}
std::unique_ptr<QTranslator>& ToolkitCatalogue() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

QSettings Settings() {
  return QSettings(QString::fromStdString(SettingsFile().string()), QSettings::IniFormat);
}

}  // namespace

std::optional<Language> LanguageFromCode(std::string_view code) {
  if (code == "de") return Language::German;
  if (code == "en") return Language::English;
  return std::nullopt;
}

const char* LanguageCode(Language language) {
  return language == Language::English ? "en" : "de";
}

std::filesystem::path SettingsFile() {
  return SettingsDir() / "sidpanel.conf";
}

std::optional<Language> SavedLanguage() {
  const QString code = Settings().value(kLanguageKey).toString();
  return LanguageFromCode(code.toStdString());
}

bool SaveLanguage(Language language, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(SettingsFile().parent_path(), ec);
  QSettings settings = Settings();
  settings.setValue(kLanguageKey, QString::fromLatin1(LanguageCode(language)));
  settings.sync();
  if (settings.status() == QSettings::NoError) return true;
  if (error) {
    *error = "cannot write " + SettingsFile().string() +
             (ec ? ": " + ec.message() : std::string(": not writable"));
  }
  return false;
}

bool UseLanguage(Language language) {
  for (auto* slot : {&OwnCatalogue(), &ToolkitCatalogue()}) {
    if (*slot) QCoreApplication::removeTranslator(slot->get());
    slot->reset();
  }
  current = language;
  const QString code = QString::fromLatin1(LanguageCode(language));
  auto own = std::make_unique<QTranslator>();
  const bool loaded = own->load(QStringLiteral(":/i18n/sidpanel_") + code + QStringLiteral(".qm"));
  if (loaded) {
    QCoreApplication::installTranslator(own.get());
    OwnCatalogue() = std::move(own);
  }
  // The toolkit's catalogue translates its file dialogs; where the system has none, our own
  // catalogue still covers the standard buttons the window uses.
  auto toolkit = std::make_unique<QTranslator>();
  if (toolkit->load(QStringLiteral("qtbase_") + code,
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(toolkit.get());
    ToolkitCatalogue() = std::move(toolkit);
  }
  return loaded;
}

Language CurrentLanguage() {
  return current;
}

QString CaptionText(const std::string& caption) {
  return QCoreApplication::translate("Caption", caption.c_str());
}

void AddLanguageMenu(MainWindow& window) {
  // The menu names itself in both languages, so that it can be found in either.
  QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Sprache / Language"));
  menu->setObjectName(QStringLiteral("menuLanguage"));
  auto* group = new QActionGroup(menu);
  for (const Language language : {Language::German, Language::English}) {
    // Each language is named in itself.
    QAction* action = menu->addAction(language == Language::German ? QStringLiteral("Deutsch")
                                                                   : QStringLiteral("English"));
    action->setObjectName(QStringLiteral("actionLanguage_") +
                          QString::fromLatin1(LanguageCode(language)));
    action->setCheckable(true);
    action->setChecked(language == CurrentLanguage());
    group->addAction(action);
    QObject::connect(action, &QAction::triggered, &window, [&window, language] {
      std::string error;
      QString text;
      if (!SaveLanguage(language, &error)) {
        text = QString::fromStdString(error);
      } else if (language == CurrentLanguage()) {
        return;
      } else {
        // The window's menus and dialogs are made once; the new language takes over with them
        // at the next start rather than leaving a window of two languages now.
        text = language == Language::German
                   ? QStringLiteral("Deutsch gilt ab dem nächsten Start von sidpanel.")
                   : QStringLiteral("English takes effect the next time sidpanel starts.");
      }
      auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Sprache / Language"),
                                  text, QMessageBox::Ok, &window);
      box->setObjectName(QStringLiteral("languageNotice"));
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->setWindowModality(Qt::NonModal);
      box->show();
    });
  }
}

}  // namespace sidpanel
