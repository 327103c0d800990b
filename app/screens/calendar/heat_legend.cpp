/*
 * Paints a one-line key to the day tints: a word, five swatches coloured by heatColor for levels 0
 * to 4, and a closing word. sizeHint adds up the same steps that paintEvent walks from left to
 * right, so a change to one must be made in the other. Font and colours are looked up at each
 * paint.
 */
#include "app/screens/calendar/heat_legend.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "app/screens/common/heat_color.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"

namespace quorvel {

namespace {

const QString kHeatLegendCalm = QStringLiteral("rustig");
const QString kHeatLegendFull = QStringLiteral("te vol");

}  // namespace

HeatLegend::HeatLegend(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("heat-legend"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize HeatLegend::sizeHint() const {
  const QFontMetricsF metrics(textFont(_m.text));
  // The swatches take 5 * (16 + 2 * 2) = 100 and the inset and gaps 4 + 2 * 4 = 12, so the width
  // is 112 plus both words.
  const double width = _m.inset + metrics.horizontalAdvance(kHeatLegendCalm) + 2 * _m.gap +
                       5 * (_m.swatchWidth + 2 * _m.swatchMargin) + metrics.horizontalAdvance(kHeatLegendFull);
  return {int(std::ceil(width)), int(std::ceil(std::max(metrics.height(), _m.swatchHeight)))};
}

void HeatLegend::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFont font = textFont(_m.text);
  const QFontMetricsF metrics(font);
  p.setFont(font);
  p.setPen(palette.muted);
  double x = _m.inset;
  const double calm = metrics.horizontalAdvance(kHeatLegendCalm);
  p.drawText(QRectF(x, 0, calm + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, kHeatLegendCalm);
  x += calm + _m.gap;
  const double top = (height() - _m.swatchHeight) / 2;
  for (int level = 0; level <= 4; ++level) {
    x += _m.swatchMargin;
    p.setPen(QPen(palette.line, _m.border));
    p.setBrush(heatColor(palette, level));
    // Drawn in by half the 0.5 border, so the stroke stays within the swatch's 16 by 10.
    p.drawRect(QRectF(x, top, _m.swatchWidth, _m.swatchHeight).adjusted(0.25, 0.25, -0.25, -0.25));
    x += _m.swatchWidth + _m.swatchMargin;
  }
  x += _m.gap;
  p.setPen(palette.muted);
  p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, kHeatLegendFull);
}

}  // namespace quorvel
