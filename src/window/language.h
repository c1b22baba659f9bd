// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The window's language: German (the panel's own) or English. The catalogues are built into the
// program; the choice is kept in the settings file beside the controller map, and the command
// line's choice wins over it for one run.

#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/message.h"

namespace sidpanel {

class MainWindow;

enum class Language { German, English };

// "de" or "en"; anything else is no language.
std::optional<Language> LanguageFromCode(std::string_view code);
const char* LanguageCode(Language language);

// $XDG_CONFIG_HOME/sidpanel/sidpanel.conf (~/.config when unset).
std::filesystem::path SettingsFile();
// The language kept in the settings; none when there is no setting or it names no language.
std::optional<Language> SavedLanguage();
// Keeps `language` for the next start; the reason when the settings cannot be written.
Failure SaveLanguage(Language language);

// Loads the catalogues of `language` into the application, replacing those loaded before: the
// window's own texts and the toolkit's (standard buttons, file dialogs). Call after the
// application exists and before the window is made. False when the built-in catalogue is missing.
bool UseLanguage(Language language);
Language CurrentLanguage();

// `source` under `context` in the built-in catalogue of `language`, without an application or
// the window (the command line's help uses it); `source` itself when the catalogue lacks it.
std::string CatalogueText(Language language, const char* context, const char* source);
// A core message in `language` the same way, each part looked up too.
std::string CatalogueText(Language language, const Message& message);

// A caption of the panel as the window shows it: the core's text in the current language.
// Texts the catalogues do not know (numbers, the ports found) are shown as they are.
QString CaptionText(const std::string& caption);

// The "Sprache / Language" menu: Deutsch or English, taken at once and kept for the next start.
void AddLanguageMenu(MainWindow& window);

}  // namespace sidpanel
