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
#include <vector>

#include "settings/settings_file.h"
#include "window/main_window.h"
#include "window/ui_text.h"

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

Failure SaveLanguage(Language language) {
  std::error_code ec;
  std::filesystem::create_directories(SettingsFile().parent_path(), ec);
  QSettings settings = Settings();
  settings.setValue(kLanguageKey, QString::fromLatin1(LanguageCode(language)));
  settings.sync();
  if (settings.status() == QSettings::NoError) return std::nullopt;
  const QString file = QString::fromStdString(SettingsFile().string());
  return (ec ? QCoreApplication::translate("Language", "%1 kann nicht geschrieben werden: %2")
                   .arg(file, QString::fromStdString(ec.message()))
             : QCoreApplication::translate("Language", "%1 kann nicht geschrieben werden")
                   .arg(file))
      .toStdString();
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

std::string CatalogueText(Language language, const char* context, const char* source) {
  QTranslator catalogue;
  const QString file =
      QStringLiteral(":/i18n/sidpanel_%1.qm").arg(QLatin1String(LanguageCode(language)));
  if (catalogue.load(file)) {
    const QString text = catalogue.translate(context, source);
    if (!text.isNull()) return text.toStdString();
  }
  return source;
}

std::string CatalogueText(Language language, const Message& message) {
  if (message.Wording() == nullptr) return message.Text();
  std::vector<std::string> parts;
  for (const Message& part : message.Parts()) parts.push_back(CatalogueText(language, part));
  return FillWording(CatalogueText(language, message.Context(), message.Wording()), parts);
}

Language CurrentLanguage() {
  return current;
}

QString CaptionText(const std::string& caption) {
  // A port's button: its name, then what detection found (" Emulation (stumm)"), which the
  // catalogue knows apart from the name.
  const std::size_t found = caption.find(":  ");
  if (found != std::string::npos) {
    const std::string name = caption.substr(0, found + 2);
    const std::string what = caption.substr(found + 2);
    return QString::fromStdString(name) + QCoreApplication::translate("Caption", what.c_str());
  }
  return QCoreApplication::translate("Caption", caption.c_str());
}

void AddLanguageMenu(MainWindow& window) {
  // The menu names itself in both languages, so that it can be found in either.
  QMenu* menu = window.menuBar()->addMenu(Untranslated("Sprache / Language"));
  menu->setObjectName(QStringLiteral("menuLanguage"));
  auto* group = new QActionGroup(menu);
  for (const Language language : {Language::German, Language::English}) {
    // Each language is named in itself.
    QAction* action =
        menu->addAction(Untranslated(language == Language::German ? "Deutsch" : "English"));
    action->setObjectName(QStringLiteral("actionLanguage_") +
                          QString::fromLatin1(LanguageCode(language)));
    action->setCheckable(true);
    action->setChecked(language == CurrentLanguage());
    group->addAction(action);
    QObject::connect(action, &QAction::triggered, &window, [&window, language] {
      // The whole window takes the language at once; it is kept for the next start too.
      if (language != CurrentLanguage()) UseLanguage(language);
      const Failure failed = SaveLanguage(language);
      if (!failed) return;
      auto* box = new QMessageBox(QMessageBox::Warning, Untranslated("Sprache / Language"),
                                  Translated(*failed), QMessageBox::Ok, &window);
      box->setObjectName(QStringLiteral("languageNotice"));
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->setWindowModality(Qt::NonModal);
      box->show();
    });
  }
}

}  // namespace sidpanel
