#include "app/screens/week/week_chip.h"

#include "app/theme/app_palette.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/text/clamped_label.h"

#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextLayout>

#include <cmath>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

constexpr WeekChipMetrics kWeekChip;
// Sizes times colours seen at once stay far below this; beyond it the cache starts over.
constexpr qsizetype kWeekChipShapeCache = 256;

struct WeekChipShapeKey {
  QSize size;
  qreal dpr;
  QRgb fill, outline, stripe;
  bool operator==(const WeekChipShapeKey&) const = default;
};

size_t qHash(const WeekChipShapeKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.size.width(), key.size.height(), key.dpr, key.fill, key.outline, key.stripe);
}

QRgb weekChipShapeRgb(const QColor& color) { return color.isValid() ? color.rgba() : 0; }

void drawWeekChipShape(QPainter& p, const QRectF& box, const WeekChipShape& shape) {
  const double r = kWeekChip.radius;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  if (shape.fill.isValid()) {
    p.setBrush(shape.fill);
    p.drawRoundedRect(box, r, r);
  }
  if (shape.stripe.isValid()) {
    // The stripe inside the rounded shape: the shape again, clipped to the stripe's width.
    p.setClipRect(QRectF(box.left(), box.top(), kWeekChip.stripe, box.height()), Qt::IntersectClip);
    p.setBrush(shape.stripe);
    p.drawRoundedRect(box, r, r);
    p.setClipping(false);
  }
  if (shape.outline.isValid()) {
    // A ring filled, not a stroke: the stroker is the slow part of an outlined rounded rect.
    QPainterPath ring;
    ring.addRoundedRect(box, r, r);
    ring.addRoundedRect(box.adjusted(1, 1, -1, -1), r - 1, r - 1);
    p.fillPath(ring, shape.outline);
  }
  p.restore();
}

}  // namespace

void paintWeekChipShape(QPainter& p, const QRectF& box, const WeekChipShape& shape) {
  const QSize size(int(box.width()), int(box.height()));
  const bool whole = box.width() == size.width() && box.height() == size.height() && !size.isEmpty();
  if (!whole || !p.device() || p.transform().type() > QTransform::TxTranslate) {
    drawWeekChipShape(p, box, shape);
    return;
  }
  static QHash<WeekChipShapeKey, QPixmap> cache;
  const qreal dpr = p.device()->devicePixelRatioF();
  const WeekChipShapeKey key{size, dpr, weekChipShapeRgb(shape.fill), weekChipShapeRgb(shape.outline),
                             weekChipShapeRgb(shape.stripe)};
  auto found = cache.constFind(key);
  if (found == cache.constEnd()) {
    if (cache.size() >= kWeekChipShapeCache) cache.clear();
    QPixmap pixmap(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawWeekChipShape(painter, QRectF(QPointF(0, 0), QSizeF(size)), shape);
    painter.end();
    found = cache.insert(key, pixmap);
  }
  p.drawPixmap(box.topLeft(), *found);
}

void WeekChipText::fit(const QString& text, const QFont& font, double width, int maxLines) {
  if (text == _text && font == _font && width == _width && maxLines == _maxLines) return;
  _text = text;
  _font = font;
  _width = width;
  _maxLines = maxLines;
  _lines.clear();
  // A word wider than the narrow chip is cut with a mark, never broken in two without one.
  _strings = clampLines(text, font, width, maxLines, LongWords::cut);
  QTextOption option;
  // From the start edge as a drawn string would stand, whatever the text's own direction.
  option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  option.setWrapMode(QTextOption::NoWrap);
  for (const QString& shown : _strings) {
    QTextLayout layout(shown, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setPosition(QPointF(0, 0));
    layout.endLayout();
    _lines.push_back(line.isValid() ? line.glyphRuns() : QList<QGlyphRun>());
  }
}

void WeekChipText::draw(QPainter& p, double left, double top, const QString& text, const QFont& font, double width,
                        int maxLines, double lineHeight) {
  fit(text, font, width, maxLines);
  double y = top;
  if (font.strikeOut()) {
    // Glyph runs leave out the font's decoration; a completed card's title is struck through.
    p.setFont(font);
    const double ascent = QFontMetricsF(font).ascent();
    for (const QString& line : _strings) {
      p.drawText(QPointF(left, y + ascent), line);
      y += lineHeight;
    }
    return;
  }
  for (const QList<QGlyphRun>& runs : _lines) {
    for (const QGlyphRun& run : runs) p.drawGlyphRun(QPointF(left, y), run);
    y += lineHeight;
  }
}

WeekChip::WeekChip(const QString& key, QWidget* parent) : QWidget(parent) {
  setObjectName(key);
  // Tab reaches it; a click does not leave a ring behind.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleRole(this, QAccessible::ListItem);
  setAccessiblePressable(this);
  // Preferred, not Fixed: a fixed height would cap the height for the width at the hint.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void WeekChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const AppPalette& palette = AppPalette::of(this);
  paintBody(p, palette);
  if (showsFocusRing(this)) {
    p.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(p, QRectF(rect()), kWeekChip.radius, palette.accent);
  }
}

void WeekChip::mousePressEvent(QMouseEvent* event) {
  _pressed = _handlesTaps && event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

void WeekChip::mouseReleaseEvent(QMouseEvent* event) {
  const bool tap = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  _pressed = false;
  if (tap && opensOnTap()) emit opened();
  QWidget::mouseReleaseEvent(event);
}

void WeekChip::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    emit opened();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace quorvel
