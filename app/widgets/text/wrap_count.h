#pragma once

#include "platform/export.h"

#include <QChar>
#include <QFont>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace quorvel {

// How many lines a plain text takes in one font, wrapped at word boundaries (or anywhere in a word
// too long for a line) as QTextLayout wraps it, worked out from the widths of its words: each word
// is shaped once per font, and thousands of titles share their words. It answers only where the
// words tell for sure: text of Latin letters, digits, spaces and a few marks whose break points it
// knows, and no line that ends within a hair of the width. Otherwise the caller lays the text out.
class QUORVEL_EXPORT WrapCount {
public:
  explicit WrapCount(const QFont& font);

  const QFont& font() const { return _font; }
  // 1 to `maxLines` + 1 (more than `maxLines`); none where only a layout can tell.
  std::optional<int> lines(const QString& text, double width, int maxLines);
  // The height of each of those lines, as QTextLine gives it.
  double lineHeight() const { return _lineHeight; }

  // Words shaped by every count of the run: for tests.
  static int shapedCount();

private:
  struct Glyph {
    bool known = false;
    bool inFont = false;
    double kernBeforeSpace = 0;  // what a following space adds beyond the two advances
    double kernAfterSpace = 0;   // what a space before it adds
    double overhang = 0;         // ink beyond its advance at the end of a word
  };

  const Glyph& glyph(QChar c);
  double advance(QStringView text);

  QFont _font;
  double _lineHeight = 0;
  double _space = 0;
  std::vector<Glyph> _glyphs;     // by code point, below the end of Latin Extended-B
  QHash<QString, double> _words;  // advances
};

}  // namespace quorvel
