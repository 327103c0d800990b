/*
 * Measures a text on demand and keeps the results, so repeated paints and size queries with the
 * same input cost a lookup. All three TextFit queries go through find, which tells them apart by
 * maxLines, where negative values mark the elided and wrapped modes. The references handed out
 * point into the cache and hold until the next query that adds or clears an entry.
 */
#include "app/widgets/text/text_fit.h"

#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

#include "app/widgets/text/clamped_label.h"

namespace quorvel {

namespace {

int gTextFitLayouts = 0;
// Layouts ask for a few widths in turn (the hint, the height for a width, the paint).
constexpr std::size_t kTextFitWidths = 4;
constexpr int kTextFitElided = -1;
constexpr int kTextFitWrapped = -2;

}  // namespace

int TextFit::layoutCount() { return gTextFitLayouts; }

const QStringList& TextFit::lines(const QString& text, const QFont& font, double width, int maxLines) {
  // Without this bound a negative maxLines could be taken for one of the two special modes.
  return find(text, font, width, std::max(0, maxLines)).lines;
}

const QString& TextFit::elided(const QString& text, const QFont& font, double width) {
  // An elided entry holds exactly one line, even for an empty text, so front() is valid.
  return find(text, font, width, kTextFitElided).lines.front();
}

double TextFit::wrappedHeight(const QString& text, const QFont& font, double width) {
  return find(text, font, width, kTextFitWrapped).height;
}

const TextFit::Entry& TextFit::find(const QString& text, const QFont& font, double width, int maxLines) {
  if (text != _text || font != _font) {
    _text = text;
    _font = font;
    _entries.clear();
  }
  for (const Entry& entry : _entries) {
    if (entry.width == width && entry.maxLines == maxLines) return entry;
  }
  // The entry added first goes, however recently it was used: a fifth width drops the first.
  if (_entries.size() >= kTextFitWidths) _entries.erase(_entries.begin());
  ++gTextFitLayouts;
  Entry entry{width, maxLines, {}};
  if (maxLines == kTextFitWrapped) {
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(width);
    entry.height = document.size().height();
  } else if (maxLines == kTextFitElided) {
    entry.lines.append(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
  } else {
    entry.lines = clampLines(text, font, width, maxLines);
  }
  _entries.push_back(std::move(entry));
  return _entries.back();
}

double TextAdvance::of(const QString& text, const QFont& font) {
  if (!_measured || text != _text || font != _font) {
    _advance = QFontMetricsF(font).horizontalAdvance(text);
    _text = text;
    _font = font;
    _measured = true;
  }
  return _advance;
}

}  // namespace quorvel
