/*
 * Paints a whole number and its suffix, with a Tween supplying the value in between. The first
 * show starts the count from 0, and later changes go on from the value then reached. Each step
 * renews the size hint and accessible name, while the tween itself asks for the repaint; painting
 * and measuring both round the tween's value and must agree on the digit cells.
 */
#include "app/widgets/motion/rolling_number.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/widgets/motion/tween.h"

namespace quorvel {

namespace {

// The widest figure of the font: every figure gets that cell.
double figureWidth(const QFontMetricsF& metrics) {
  double widest = 0;
  for (char16_t d = u'0'; d <= u'9'; ++d) widest = std::max(widest, metrics.horizontalAdvance(QChar(d)));
  return widest;
}

}  // namespace

RollingNumber::RollingNumber(int value, const QFont& font, QString suffix, std::chrono::milliseconds duration,
                             std::optional<QColor> color, QWidget* parent)
    : QWidget(parent),
      _value(value),
      _font(font),
      _suffix(std::move(suffix)),
      _duration(duration),
      _color(std::move(color)),
      _shown(new Tween(this, 0.0)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(_shown, &Tween::changed, this, [this] {
    // Counting down from 1000 to 5, the hint narrows as digits drop away.
    updateGeometry();
    setAccessibleName(text());
  });
  setAccessibleName(text());
}

void RollingNumber::setValue(int value) {
  if (value == _value) return;
  _value = value;
  // Before the first show only the target is stored; showEvent counts to it later.
  if (_started) _shown->to(double(value), _duration, motion::easeOutCubic());
  updateGeometry();
}

long RollingNumber::shownNumber() const { return displayed(_shown->value()); }

long RollingNumber::displayed(double value) { return std::lround(value); }

QString RollingNumber::text() const { return textOf(shownNumber()); }

QString RollingNumber::textOf(long number) const { return QString::number(number) + _suffix; }

double RollingNumber::textWidth(const QString& text) const {
  const QFontMetricsF metrics(_font);
  const double cell = figureWidth(metrics);
  double width = 0;
  // The suffix is cut off and measured whole, as paintEvent draws it: digits inside it get no
  // cell.
  for (const QChar ch : text.left(text.size() - _suffix.size()))
    width += ch.isDigit() ? cell : metrics.horizontalAdvance(ch);
  return width + metrics.horizontalAdvance(_suffix);
}

QSize RollingNumber::sizeHint() const {
  // As wide as the wider of the number on screen and the one it counts to.
  const double width = std::max(textWidth(text()), textWidth(textOf(_value)));
  // QFontInfo gives pixels even for a font set in points; factor 1.5 at 20 pixels gives 30.
  const double height = _lineHeight > 0 ? _lineHeight * QFontInfo(_font).pixelSize() : QFontMetricsF(_font).height();
  return {int(std::ceil(width)), int(std::ceil(height))};
}

void RollingNumber::setLineHeight(double factor) {
  _lineHeight = factor;
  updateGeometry();
  update();
}

void RollingNumber::showEvent(QShowEvent*) {
  // Shown again, the number doesn't count from 0 a second time.
  if (_started) return;
  _started = true;
  _shown->run(0.0, double(_value), _duration, motion::easeOutCubic());
}

void RollingNumber::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(_font);
  p.setPen(_color.value_or(AppPalette::of(this).ink));
  const QFontMetricsF metrics(_font);
  const double cell = figureWidth(metrics);
  // Centres the line: height 30, font height 20 and ascent 15 put the baseline at 20.
  const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
  double x = 0;
  for (const QChar ch : QString::number(shownNumber())) {
    const double advance = ch.isDigit() ? cell : metrics.horizontalAdvance(ch);
    // A digit 6 wide in a cell of 10 starts 2 in.
    const double inset = ch.isDigit() ? (cell - metrics.horizontalAdvance(ch)) / 2 : 0;
    p.drawText(QPointF(x + inset, baseline), QString(ch));
    x += advance;
  }
  p.drawText(QPointF(x, baseline), _suffix);
}

}  // namespace quorvel
