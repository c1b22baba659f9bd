// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/ui_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "base/message.h"

namespace sidpanel {

namespace {

// The entries kept on an object: its text and its tooltip.
constexpr const char* kTextContext = "sidpanelTextContext";
constexpr const char* kTextSource = "sidpanelTextSource";
constexpr const char* kTipContext = "sidpanelTipContext";
constexpr const char* kTipSource = "sidpanelTipSource";

// Keeps the context and source, not the translated text, so the same words can be looked up again
// in another language. A second call for the same keys replaces the first pair.
void Remember(QObject* object, const char* contextKey, const char* sourceKey, UiText text) {
  // The literals themselves, not copies: they live as long as the program.
  object->setProperty(contextKey, QByteArray::fromRawData(
                                      text.context, static_cast<qsizetype>(qstrlen(text.context))));
  object->setProperty(sourceKey, QByteArray::fromRawData(
                                     text.source, static_cast<qsizetype>(qstrlen(text.source))));
}

// Looks the pair up in the translators installed at the time of the call. Returns false and leaves
// `out` alone when nothing was remembered under the key.
bool Recall(const QObject* object, const char* contextKey, const char* sourceKey, QString& out) {
  const QVariant context = object->property(contextKey);
  if (!context.isValid()) return false;
  out = QCoreApplication::translate(context.toByteArray().constData(),
                                    object->property(sourceKey).toByteArray().constData());
  return true;
}

// The order matters: menus, labels, buttons and group boxes are widgets too, so the plain widget
// case, which sets the window title, has to come last.
void ShowText(QObject* object, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(object)) {
    action->setText(text);
  } else if (auto* menu = qobject_cast<QMenu*>(object)) {
    menu->setTitle(text);
  } else if (auto* label = qobject_cast<QLabel*>(object)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    button->setText(text);
  } else if (auto* box = qobject_cast<QGroupBox*>(object)) {
    box->setTitle(text);
  } else if (auto* widget = qobject_cast<QWidget*>(object)) {
    widget->setWindowTitle(text);
  }
}

void ShowTip(QObject* object, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(object)) {
    action->setToolTip(text);
    action->setStatusTip(text);
  } else if (auto* widget = qobject_cast<QWidget*>(object)) {
    widget->setToolTip(text);
  }
}

// Text and tooltip are kept apart, so an object may have either one. An object with neither keeps
// what it shows.
void Apply(QObject* object) {
  QString text;
  if (Recall(object, kTextContext, kTextSource, text)) ShowText(object, text);
  if (Recall(object, kTipContext, kTipSource, text)) ShowTip(object, text);
}

// Lives as a child of its owner and watches the window for the change of language.
class LanguageWatch final : public QObject {
 public:
  LanguageWatch(QObject& owner, std::function<void()> again)
      : QObject(&owner), again_(std::move(again)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sits on the window alone, so the same event reaching its children does not run
    // `again_` once more.
    if (event->type() == QEvent::LanguageChange) again_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> again_;
};

}  // namespace

void Say(QObject* object, UiText text) {
  Remember(object, kTextContext, kTextSource, text);
  ShowText(object, text.Text());
}

void SayToolTip(QObject* object, UiText text) {
  Remember(object, kTipContext, kTipSource, text);
  ShowTip(object, text.Text());
}

QAction* AddAction(QMenu* menu, UiText text) {
  // Created empty so that its text comes from Say, which also remembers it for Retranslate.
  QAction* action = menu->addAction(QString());
  Say(action, text);
  return action;
}

QMenu* AddMenu(QMenuBar* bar, UiText text) {
  QMenu* menu = bar->addMenu(QString());
  Say(menu, text);
  return menu;
}

QMenu* AddMenu(QMenu* menu, UiText text) {
  QMenu* sub = menu->addMenu(QString());
  Say(sub, text);
  return sub;
}

// A message without a wording is finished text and is passed on as it is. Parts are messages
// themselves, so each is translated by the same rules before it is put in.
QString Translated(const Message& message) {
  if (message.Wording() == nullptr) return QString::fromStdString(message.Text());
  const QString wording = QCoreApplication::translate(message.Context(), message.Wording());
  const std::vector<Message>& parts = message.Parts();
  QString out;
  out.reserve(wording.size());
  for (qsizetype i = 0; i < wording.size(); ++i) {
    const QChar c = wording[i];
    // One digit counts: "%12" is part 1 followed by "2". With parts A and B, "%2: %1" gives "B:
    // A"; with A alone, "%2" stays as written.
    if (c == u'%' && i + 1 < wording.size() && wording[i + 1] >= u'1' && wording[i + 1] <= u'9') {
      const auto n = static_cast<std::size_t>(wording[i + 1].unicode() - u'1');
      if (n < parts.size()) {
        // Goes to `out`, which is not scanned again, so a "%1" inside a part's own text is not
        // replaced.
        out += Translated(parts[n]);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

void Retranslate(QObject& root) {
  // findChildren reaches all descendants but not the root itself.
  Apply(&root);
  for (QObject* object : root.findChildren<QObject*>()) Apply(object);
}

void OnLanguageChange(QWidget& window, QObject& owner, std::function<void()> again) {
  // The watch belongs to `owner`, so `again` is no longer called once that is gone. Nothing runs
  // at registration: the first call comes with the next change of language.
  window.installEventFilter(new LanguageWatch(owner, std::move(again)));
}

}  // namespace sidpanel
