/*
 * Paints the text itself on one line, fitted anew to the contents width at each paint; the ignored
 * width policy and zero minimum width let a layout make the label narrower than its text.
 */
#include "app/widgets/text/elided_label.h"

#include <QPainter>

namespace quorvel {

ElidedLabel::ElidedLabel(const QString& text, TextStyle style, Tone tone, QWidget* parent)
    : PlainLabel(text, style, tone, parent) {
  setWordWrap(false);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidedLabel::shownText() const { return _fit.elided(text(), font(), contentsRect().width()); }

QSize ElidedLabel::minimumSizeHint() const { return {0, PlainLabel::minimumSizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  p.setPen(palette().color(foregroundRole()));
  p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}

}  // namespace quorvel
