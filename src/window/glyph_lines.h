// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Lines of plain text drawn straight from their glyphs. Laying a line out (shaping it, breaking
// it) costs far more than drawing it, and the view draws dozens of new lines in every frame while
// the sequencer runs. A line whose characters each have a glyph of the font's own and need no
// shaping (Latin text, digits, punctuation) is fully described by those glyphs and their advances,
// which the font gives at once; it is drawn with exactly the pixels of the laid-out line. Whether
// the font shapes a pair of characters in any way of its own (a ligature, a contextual form, a
// kerning of its own tables) is found once for each pair that comes, by laying the pair out; a
// line with such a pair, or with characters of other kinds, is laid out as before.

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QStaticText>
#include <QString>

class QPainter;

namespace sidpanel {

// Thread: the GUI thread.
class GlyphLines {
 public:
  explicit GlyphLines(const QFont& font);

  // Draws `text` with the top left of its line at (x, y), as QPainter::drawStaticText would. The
  // painter's font must be the one given here.
  void Draw(QPainter& p, int x, int y, const QString& text);

  // Whether `text` is drawn from its glyphs (or else laid out).
  bool FromGlyphs(const QString& text);

 private:
  struct Line {
    bool glyphs = false;
    QGlyphRun run;
    QStaticText layout;
  };
  const Line& Find(const QString& text);
  // Whether the pair (or the single character, with `second` 0) comes out of the layout as its
  // glyphs and advances.
  bool Unshaped(char16_t first, char16_t second);

  QFont font_;
  QRawFont raw_;
  qreal ascent_ = 0;
  // The lines drawn lately, by their text, up to a bound, and those of the generation before.
  static constexpr qsizetype kKept = 600;
  QHash<QString, Line> lines_;
  QHash<QString, Line> older_;
  QHash<quint32, bool> pairs_;
};

}  // namespace sidpanel
