#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/export.h"

namespace quorvel {

// One text fitted to a few widths: clamped to lines or elided on one, laid out once per (text,
// font, width) and kept until the text or the font changes. Paint code and height queries ask it
// as often as they like.
//
//   mutable TextFit _fit;
//   for (const QString& line : _fit.lines(_text, font(), width(), 2)) ...
class QUORVEL_EXPORT TextFit {
public:
  // clampLines(text, font, width, maxLines).
  const QStringList& lines(const QString& text, const QFont& font, double width, int maxLines);
  // `text` on one line, cut with an ellipsis where it is wider than `width`.
  const QString& elided(const QString& text, const QFont& font, double width);

  // The height of `text` wrapped at word boundaries or anywhere (a long link) at `width`, as a
  // document without margins lays it out.
  double wrappedHeight(const QString& text, const QFont& font, double width);

  // Texts laid out by every fit of the run: for tests, which count the layouts a paint causes.
  static int layoutCount();

private:
  struct Entry {
    double width;
    int maxLines;  // -1: elided, -2: wrapped
    QStringList lines;
    double height = 0;
  };

  const Entry& find(const QString& text, const QFont& font, double width, int maxLines);

  QString _text;
  QFont _font;
  std::vector<Entry> _entries;  // the newest last
};

// The advance of one text in one font, measured once until either changes: size hints, which
// layouts ask for again and again, need not shape their text each time.
class QUORVEL_EXPORT TextAdvance {
public:
  double of(const QString& text, const QFont& font);

private:
  QString _text;
  QFont _font;
  double _advance = 0;
  bool _measured = false;
};

}  // namespace quorvel
