/*
 * Breaks text into a limited number of lines and paints it as a label whose height follows its
 * width. The label takes its lines from one cached fit for both measuring and painting, so the
 * height it asks for matches what it draws. Text, font and line height changes each refresh the
 * measures they affect and then ask the layout for a new size.
 */
#include "app/widgets/text/clamped_label.h"

#include "app/theme/app_palette.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quorvel {

QStringList clampLines(const QString& text, const QFont& font, double width, int maxLines, LongWords longWords) {
  QStringList lines;
  if (text.isEmpty() || width <= 0 || maxLines <= 0) return lines;
  const QFontMetricsF metrics(font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Each line laid out from where the one before it ended, so a cut word can leave out its rest.
  qsizetype at = 0;
  while (at < text.size() && lines.size() < maxLines) {
    const QString rest = text.mid(at);
    QTextLayout layout(rest, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // At least one character, so that the loop moves on even when the width holds none.
    const qsizetype length = std::max(1, line.textLength());
    layout.endLayout();
    if (lines.size() == maxLines - 1) {
      // The last line allowed gets all the remaining text, its runs of white space made single
      // spaces; the ellipsis appears only if that is too wide.
      lines.append(metrics.elidedText(rest.simplified(), Qt::ElideRight, width));
      break;
    }
    qsizetype taken = length;
    QString shown = rest.left(length).trimmed();
    if (longWords == LongWords::cut && length < rest.size()) {
      QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, rest);
      breaks.setPosition(length);
      // The layout breaks inside a word only when the word alone is too wide. If 8 of a word's 20
      // letters fit, `taken` runs to the next break after the word, the word is shown cut to the
      // width, and the next line starts with the following word.
      if (!breaks.isAtBoundary()) {
        // Broken inside a word: the word cut with a mark instead, and the line after it starts anew.
        taken = std::max<qsizetype>(breaks.toNextBoundary(), length);
        if (taken < 0) taken = rest.size();
        shown = metrics.elidedText(rest.left(taken).trimmed(), Qt::ElideRight, width);
      }
    }
    lines.append(shown);
    at += taken;
  }
  return lines;
}

ClampedLabel::ClampedLabel(const QString& text, const QFont& font, Tone tone, int maxLines, QWidget* parent)
    : QWidget(parent), _text(text), _tone(tone), _maxLines(maxLines) {
  setFont(font);
  // Called directly because setFont() sends no change event when the font stays the same.
  measureLines();
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAccessibleName(text);
}

void ClampedLabel::setText(const QString& text) {
  if (text == _text) return;
  _text = text;
  // Forces sizeHint() to measure the new text; a stale width would size the label for the old one.
  _textWidth = -1;
  setAccessibleName(text);
  updateGeometry();
  update();
}

void ClampedLabel::setLineHeight(double factor) {
  _lineHeight = factor;
  measureLines();
  updateGeometry();
  update();
}

void ClampedLabel::measureLines() {
  // A factor of 1.5 on a 16 pixel font gives 24. QFontInfo supplies pixels even for a font set in
  // points.
  _lineSpacing = _lineHeight > 0 ? _lineHeight * QFontInfo(font()).pixelSize() : QFontMetricsF(font()).lineSpacing();
}

void ClampedLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    measureLines();
    _textWidth = -1;
    updateGeometry();
  }
  QWidget::changeEvent(event);
}

QSize ClampedLabel::sizeHint() const {
  // The preferred width is that of the whole text on one line, measured once and kept until text
  // or font changes.
  if (_textWidth < 0) _textWidth = QFontMetricsF(font()).horizontalAdvance(_text);
  const int width = int(std::ceil(_textWidth));
  return {width, heightForWidth(width)};
}

QSize ClampedLabel::minimumSizeHint() const { return {0, int(std::ceil(_lineSpacing))}; }

int ClampedLabel::heightForWidth(int width) const {
  // Empty text still counts as one line, so the label keeps its height.
  const int lines = std::max<int>(1, static_cast<int>(_fit.lines(_text, font(), width, _maxLines).size()));
  return int(std::ceil(lines * _lineSpacing));
}

void ClampedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  p.setPen(toneColor(AppPalette::of(this), _tone));
  const double lineHeight = _lineSpacing;
  double y = 0;
  for (const QString& line : shownLines()) {
    p.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += lineHeight;
  }
}

}  // namespace quorvel
