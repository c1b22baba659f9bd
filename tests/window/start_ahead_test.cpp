// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/start_ahead.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QToolButton>
#include <memory>

namespace sidpanel {
namespace {

QImage Drawn(const QIcon& icon, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  icon.paint(&p, QRect(QPoint(0, 0), size));
  p.end();
  // A comparison of two empty pictures would show nothing.
  bool drawn = false;
  for (int y = 0; y < size.height() && !drawn; ++y) {
    for (int x = 0; x < size.width() && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) != 0;
  }
  EXPECT_TRUE(drawn);
  return image;
}

TEST(DeferredIconTest, IsMadeWhenFirstUsedThenOnceAndDrawsAsTheIconItStandsFor) {
  const QIcon real = QApplication::style()->standardIcon(QStyle::SP_DialogOkButton);
  int made = 0;
  QIcon deferred = DeferredIcon([&] {
    ++made;
    return real;
  });
  // Given to a button and laid out: not made yet.
  QToolButton button;
  button.setIcon(deferred);
  button.adjustSize();
  EXPECT_FALSE(deferred.isNull());
  EXPECT_EQ(made, 0);

  const QSize size(16, 16);
  EXPECT_EQ(Drawn(deferred, size), Drawn(real, size));
  EXPECT_EQ(deferred.pixmap(size).toImage(), real.pixmap(size).toImage());
  EXPECT_EQ(deferred.actualSize(QSize(64, 64)), real.actualSize(QSize(64, 64)));
  const QIcon copy = deferred;  // shares the made icon
  EXPECT_EQ(copy.pixmap(size).toImage(), real.pixmap(size).toImage());
  EXPECT_EQ(made, 1);
}

// The style every window widget gets at start: the menu bar's overflow icon waits until it is
// drawn, and is then the base style's own; other icons come straight from the base style.
TEST(DeferredIconStyleTest, TheOverflowIconsAreTheBaseStylesOwnAndOtherIconsPassThrough) {
  const QString before = QApplication::style()->name();
  auto* style = new DeferredIconStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setStyle(style);
  EXPECT_EQ(ApplicationStyleName().toLower(), QStringLiteral("fusion"));
  std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
  const QSize size(16, 16);
  for (QStyle::StandardPixmap icon :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
        QStyle::SP_DialogOkButton}) {
    SCOPED_TRACE(icon);
    EXPECT_EQ(Drawn(style->standardIcon(icon, nullptr, nullptr), size),
              Drawn(plain->standardIcon(icon, nullptr, nullptr), size));
  }
  {
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("Menu"));
    window.show();
    auto* extension = window.menuBar()->findChild<QToolButton*>();
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(Drawn(extension->icon(), size),
              Drawn(plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), size));
  }
  QApplication::setStyle(QStyleFactory::create(before));
}

}  // namespace
}  // namespace sidpanel
