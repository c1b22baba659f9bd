// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/glyph_lines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTransform>

namespace sidpanel {

namespace {
// Characters that the font draws one glyph each, with no shaping: Latin (with its accented
// letters), digits and the common punctuation. Combining marks and other scripts are laid out.
bool Plain(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u < 0x0250) || (u >= 0x2010 && u <= 0x2027);
}
}  // namespace

// The raw font and the ascent are taken once here. The cached lines and pair results rest on this
// font too, so another font needs another GlyphLines.
GlyphLines::GlyphLines(const QFont& font)
    : font_(font), raw_(QRawFont::fromFont(font)), ascent_(QFontMetricsF(font).ascent()) {}

// The key packs both UTF-16 units: "AV" (0x41, 0x56) becomes 0x00410056, and a lone "A"
// 0x00410000. Plain text holds no character 0, so the two kinds of key never meet.
bool GlyphLines::Unshaped(char16_t first, char16_t second) {
  const quint32 key = (static_cast<quint32>(first) << 16) | second;
  const auto known = pairs_.constFind(key);
  if (known != pairs_.constEnd()) return *known;
  QString pair{QChar(first)};
  if (second != 0) pair += QChar(second);
  QTextLayout layout(pair, font_);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  const QList<quint32> glyphs = raw_.glyphIndexesForString(pair);
  // A second run, other glyph numbers or a substituted font all mean that the layout did more than
  // look the glyphs up.
  bool same = runs.size() == 1 && runs[0].glyphIndexes() == glyphs && runs[0].rawFont() == raw_;
  if (same) {
    // Only the distance between the two glyphs counts, since the layout's first position has its
    // own origin; a single glyph has no distance to compare.
    const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    const QList<QPointF> positions = runs[0].positions();
    same = positions.size() == glyphs.size() &&
           (glyphs.size() < 2 || positions[1] - positions[0] == advances[0]);
  }
  pairs_.insert(key, same);
  return same;
}

bool GlyphLines::FromGlyphs(const QString& text) {
  return Find(text).glyphs;
}

// The reference holds only until the next call, which may insert a line or move a generation out.
const GlyphLines::Line& GlyphLines::Find(const QString& text) {
  auto it = lines_.find(text);
  if (it != lines_.end()) return *it;
  if (lines_.size() >= kKept) {
    // The lines drawn again within the last two generations stay; a stream of lines drawn once
    // (the write log's) passes through without pushing them out.
    older_ = std::move(lines_);
    lines_.clear();
  }
  if (auto old = older_.find(text); old != older_.end()) {
    Line kept = std::move(*old);
    older_.erase(old);
    return *lines_.insert(text, std::move(kept));
  }
  Line line;
  bool plain = raw_.isValid() && !text.isEmpty();
  for (const QChar c : text) plain = plain && Plain(c);
  // Neighbours are tested as overlapping pairs: "abc" asks for (a, b), (b, c) and (c, 0).
  for (qsizetype i = 0; plain && i < text.size(); ++i) {
    plain = Unshaped(text[i].unicode(), i + 1 < text.size() ? text[i + 1].unicode() : 0);
  }
  if (plain) {
    const QList<quint32> glyphs = raw_.glyphIndexesForString(text);
    // Glyph 0 is the font's mark for a missing character, where a layout would turn to another
    // font.
    for (const quint32 g : glyphs) plain = plain && g != 0;
    plain = plain && glyphs.size() == text.size();
    if (plain) {
      const QList<QPointF> advances =
          raw_.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
      QList<QPointF> positions;
      positions.reserve(glyphs.size());
      // Glyph positions lie on the baseline, so the line starts one ascent down and Draw can pass
      // its top left corner. Advances of 7 and 6 put the glyphs at x 0 and 7.
      QPointF at(0, ascent_);
      for (const QPointF& advance : advances) {
        positions.push_back(at);
        at += advance;
      }
      line.run.setRawFont(raw_);
      line.run.setGlyphIndexes(glyphs);
      line.run.setPositions(positions);
      line.glyphs = true;
    }
  }
  if (!line.glyphs) {
    line.layout.setText(text);
    // Without this, text that looks like markup could be taken as rich text.
    line.layout.setTextFormat(Qt::PlainText);
    line.layout.prepare(QTransform(), font_);
  }
  return *lines_.insert(text, line);
}

void GlyphLines::Draw(QPainter& p, int x, int y, const QString& text) {
  const Line& line = Find(text);
  if (line.glyphs) {
    p.drawGlyphRun(QPointF(x, y), line.run);
  } else {
    p.drawStaticText(x, y, line.layout);
  }
}

}  // namespace sidpanel
