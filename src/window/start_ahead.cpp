// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/start_ahead.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>

namespace sidpanel {

FontSetupAhead::FontSetupAhead() {
  // The toolkit reads the same configuration on its first text; the library keeps one, whichever
  // thread reads it first, so this only moves the reading earlier.
  thread_ = std::thread([] { FcInit(); });
}

FontSetupAhead::~FontSetupAhead() {
  Wait();
}

void FontSetupAhead::Wait() {
  if (thread_.joinable()) thread_.join();
}

namespace {

class DeferredEngine final : public QIconEngine {
 public:
  explicit DeferredEngine(std::shared_ptr<std::function<QIcon()>> make) : make_(std::move(make)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Real().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Real().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Real().availableSizes(mode, state);
  }
  QString iconName() override { return Real().name(); }
  // Asked while a button is laid out: answered without making the icon, which is never null for
  // the icons deferred here.
  bool isNull() override { return real_ ? real_->isNull() : false; }
  QIconEngine* clone() const override {
    auto* copy = new DeferredEngine(make_);
    copy->real_ = real_;
    return copy;
  }
  QString key() const override { return QStringLiteral("sidpanel-deferred"); }

 private:
  const QIcon& Real() {
    if (!real_) real_ = (*make_)();
    return *real_;
  }

  std::shared_ptr<std::function<QIcon()>> make_;
  std::optional<QIcon> real_;
};

}  // namespace

QIcon DeferredIcon(std::function<QIcon()> make) {
  return QIcon(new DeferredEngine(std::make_shared<std::function<QIcon()>>(std::move(make))));
}

DeferredIconStyle::DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                      const QWidget* widget) const {
  if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton) {
    return QProxyStyle::standardIcon(icon, option, widget);
  }
  // The icon may outlive the widget and the option: what it depends on is taken now.
  const Qt::LayoutDirection direction =
      widget ? widget->layoutDirection() : qApp->layoutDirection();
  const QPointer<QStyle> base(const_cast<QStyle*>(baseStyle()));
  return DeferredIcon([base, icon, direction] {
    QStyleOption from;
    from.direction = direction;
    const QStyle* style = base ? base.data() : QApplication::style();
    return style->standardIcon(icon, &from, nullptr);
  });
}

QString ApplicationStyleName() {
  const QStyle* style = QApplication::style();
  if (const auto* deferred = dynamic_cast<const DeferredIconStyle*>(style)) {
    style = deferred->baseStyle();
  }
  return style->name();
}

}  // namespace sidpanel
