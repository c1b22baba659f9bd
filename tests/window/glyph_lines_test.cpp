// SPDX-License-Identifier: GPL-2.0-or-later
// Lines drawn from their glyphs must look exactly like the same lines laid out: pixel for pixel, in
// the view's fixed-pitch font and in the window's own, with the texts the view shows.

#include "window/glyph_lines.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <functional>

namespace sidpanel {
namespace {

QImage Drawn(const QFont& font, const std::function<void(QPainter&)>& draw) {
  QImage image(700, 24, QImage::Format_RGB32);
  image.fill(QColor(16, 20, 24));
  QPainter p(&image);
  p.setFont(font);
  p.setPen(QColor(220, 230, 240));
  draw(p);
  return image;
}

TEST(GlyphLinesTest, DrawTheSamePixelsAsTheLaidOutLine) {
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(8);
  QFont sans = QApplication::font();
  sans.setPointSize(8);
  const QString texts[] = {
      QStringLiteral(" 4  V1 Control            41  Pulse, Gate an"),
      QStringLiteral("    12.345 s  24  1F  Modus/Lautstärke"),
      QStringLiteral("Stimme 2  C#4  277.2 Hz  Hüllkurve 255"),
      QStringLiteral("Letzte Schreibzugriffe (1234567 insgesamt)"),
      QStringLiteral("Emulation: eine Kopie · äöüß ÄÖÜ – „Test“ …"),
      QStringLiteral("WAVAW Tj fi ffl ,.;:!?"),
  };
  for (const QFont& font : {fixed, sans}) {
    SCOPED_TRACE(font.family().toStdString());
    GlyphLines lines(font);
    for (const QString& text : texts) {
      SCOPED_TRACE(text.toStdString());
      for (const int x : {0, 3, 17}) {
        const QImage laidOut = Drawn(font, [&](QPainter& p) {
          QStaticText layout(text);
          layout.setTextFormat(Qt::PlainText);
          layout.prepare(QTransform(), font);
          p.drawStaticText(x, 2, layout);
        });
        const QImage glyphs = Drawn(font, [&](QPainter& p) { lines.Draw(p, x, 2, text); });
        EXPECT_TRUE(glyphs == laidOut)
            << "at x " << x << (lines.FromGlyphs(text) ? "" : " (laid out)");
      }
    }
    // The view's own lines take the quick way.
    EXPECT_TRUE(lines.FromGlyphs(texts[0]));
    EXPECT_TRUE(lines.FromGlyphs(texts[1]));
  }
}

}  // namespace
}  // namespace sidpanel
