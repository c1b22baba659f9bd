// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Window texts that follow the language: each is set from the catalogue and remembered on its
// object, so that a change of language sets it again without rebuilding menus and dialogs.

#include <QCoreApplication>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

namespace sidpanel {

class Message;

// A core message in the current language: its wording from the catalogue (as it is when the
// catalogue lacks it), the parts filled in, each translated the same way.
QString Translated(const Message& message);

// One entry of the catalogue. Both texts must live as long as the program (string literals):
// the objects showing them keep the pointers. The build gathers the entries from Ui(…) calls.
struct UiText {
  const char* context = nullptr;
  const char* source = nullptr;
  QString Text() const { return QCoreApplication::translate(context, source); }
};
constexpr UiText Ui(const char* context, const char* source) {
  return {context, source};
}

// Shows `text` on `object` (an action's text, a menu's title, a label's or button's text, any
// other widget's window title) now and again whenever the language changes.
void Say(QObject* object, UiText text);
// The same for the tooltip, and for the status tip of an action.
void SayToolTip(QObject* object, UiText text);
QAction* AddAction(QMenu* menu, UiText text);
QMenu* AddMenu(QMenuBar* bar, UiText text);
QMenu* AddMenu(QMenu* menu, UiText text);

// Sets every text remembered on `root` and the objects below it again, in the current language.
void Retranslate(QObject& root);

// Calls `again` whenever `window` (a top-level widget) learns that the language changed, for as
// long as `owner` lives: for texts made of parts (a template and what fills it).
void OnLanguageChange(QWidget& window, QObject& owner, std::function<void()> again);

// A text that is the same in every language (a format's name, the program's name): said so, for
// the check that finds window texts that bypass the catalogue.
inline QString Untranslated(const char* text) {
  return QString::fromUtf8(text);
}

}  // namespace sidpanel
