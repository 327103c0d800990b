/*
 * Breaks a text into a limited number of lines, with an ellipsis at the end if not all of it fits,
 * and paints such lines as a label. The label's height depends on its width, so layouts ask
 * heightForWidth(), which counts the lines at that width. The text's width and the line height are
 * kept between calls and renewed when the text or the font changes.
 */
#include "app/widgets/clamped_label.h"

#include "app/theme/app_palette.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quorvel {

QStringList clampLines(const QString& text, const QFont& font, double width, int maxLines) {
  QStringList lines;
  // No lines at all in these cases; heightForWidth() still counts at least one, so an empty label
  // keeps its height.
  if (text.isEmpty() || width <= 0 || maxLines <= 0) return lines;
  const QFontMetricsF metrics(font);
  QTextLayout layout(text, font);
  QTextOption option;
  // Breaks inside a word only when the word alone is wider than the line.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // The last line allowed takes all the remaining text, not just its own share, so that
    // elidedText() can tell whether something is cut off. With maxLines 2 this happens once one
    // line is stored. simplified() turns line breaks in the rest into spaces.
    if (lines.size() == maxLines - 1) {
      lines.append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
      break;
    }
    lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines;
}

ClampedLabel::ClampedLabel(const QString& text, const QFont& font, Tone tone, int maxLines, QWidget* parent)
    : QWidget(parent), _text(text), _tone(tone), _maxLines(maxLines) {
  setFont(font);
  _lineSpacing = QFontMetricsF(this->font()).lineSpacing();
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAccessibleName(text);
}

void ClampedLabel::setText(const QString& text) {
  if (text == _text) return;
  _text = text;
  // A negative width means not measured yet; sizeHint() measures at its next call.
  _textWidth = -1;
  setAccessibleName(text);
  updateGeometry();
  update();
}

void ClampedLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    _lineSpacing = QFontMetricsF(font()).lineSpacing();
    _textWidth = -1;
    updateGeometry();
  }
  QWidget::changeEvent(event);
}

QSize ClampedLabel::sizeHint() const {
  if (_textWidth < 0) _textWidth = QFontMetricsF(font()).horizontalAdvance(_text);
  // Rounded up, so a text of 80.2 asks for 81 and is not wrapped at its own preferred width.
  const int width = int(std::ceil(_textWidth));
  return {width, heightForWidth(width)};
}

QSize ClampedLabel::minimumSizeHint() const { return {0, int(std::ceil(_lineSpacing))}; }

int ClampedLabel::heightForWidth(int width) const {
  const int lines = std::max<int>(1, static_cast<int>(_fit.lines(_text, font(), width, _maxLines).size()));
  // Rounds the sum, not each line: three lines of 15.4 make 47, not 48. paintEvent() steps by the
  // same unrounded height.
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
