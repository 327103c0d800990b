/*
 * Draws a calendar event in two layers: a cached picture with the stripe and dashed outline, then
 * the icon, title, meta line and focus ring on top. The event's length in minutes decides which
 * parts appear, through itemHeight and eventParts. Title and meta share one run of line layouts,
 * so the title must be drawn first. setShown stores new content and asks for a repaint, and the
 * picture is renewed during painting when its inputs changed.
 */
#include "app/screens/today/timeline_event_box.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "app/screens/today/timeline_geometry.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/glass/kit_paint.h"

namespace quorvel {

TimelineEventBox::TimelineEventBox(const TimelineEventShown& shown, QWidget* parent)
    : TimelineTapItem(parent), _shown(shown) {
  setFocusPolicy(Qt::TabFocus);
  setObjectName(shown.key);
  setAccessibleName(shown.meta.isEmpty() ? shown.title : shown.title + QStringLiteral(", ") + shown.meta);
}

void TimelineEventBox::setShown(const TimelineEventShown& shown) {
  if (shown == _shown) return;
  _shown = shown;
  setAccessibleName(shown.meta.isEmpty() ? shown.title : shown.title + QStringLiteral(", ") + shown.meta);
  update();
}

// The calendar's stripe and the dashed outline, drawn once per size and colour.
const QImage& TimelineEventBox::face(const QColor& outline) {
  const qreal ratio = devicePixelRatioF();
  // Each input of the picture is checked here: both colours, the pixel size and the screen's
  // ratio. Something new drawn into it needs its own check, or an old picture stays.
  if (_face.isNull() || _faceOutline != outline || _faceStripe != _shown.color || _face.size() != size() * ratio ||
      _face.devicePixelRatio() != ratio) {
    _face = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    // Set before painting starts, so the painter below works in logical pixels on a picture of
    // size times ratio.
    _face.setDevicePixelRatio(ratio);
    _face.fill(Qt::transparent);
    _faceOutline = outline;
    _faceStripe = _shown.color;
    QPainter p(&_face);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, _m.radius, _m.radius);
    p.save();
    // Clipping the full rounded shape to its left 3 px gives the stripe the box's own rounded
    // corners.
    p.setClipRect(QRectF(0, 0, _m.stripe, box.height()));
    p.fillPath(shape, _shown.color);
    p.restore();
    // Dashes 4 px on, 4 px off along the outline, half a pixel inside it.
    QPen dashed(outline, 1);
    dashed.setDashPattern({_m.dash, _m.dash});
    // Qt's default square cap would lengthen each dash by half the pen's width at both ends,
    // giving 5 on and 3 off.
    dashed.setCapStyle(Qt::FlatCap);
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), _m.radius, _m.radius);
  }
  return _face;
}

void TimelineEventBox::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  // An hour is 56 - 1.5 = 54.5 px high: 5 px padding and a meta line, but one line each, as two
  // need 62.
  const EventParts parts = eventParts(itemHeight(_shown.end - _shown.start));
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  p.drawImage(QPointF(0, 0), face(withOpacity(palette.muted, _m.outlineOpacity)));

  const int lines = parts.twoLines ? 2 : 1;
  double y = parts.topPadding;
  const QRectF icon(_m.paddingLeft, y + (textPixelSize(_m.title) * _m.lineHeight - _m.iconSize) / 2, _m.iconSize,
                    _m.iconSize);
  paintIcon(p, icon, Icon::calendar, IconFace::regular, palette.muted);
  const double titleLeft = _m.paddingLeft + _m.iconSize + _m.iconGap;
  const double titleWidth = std::max(0.0, box.width() - titleLeft - _m.paddingRight);
  const QFont titleFont = textFont(_m.title);
  const double titleLine = textPixelSize(_m.title) * _m.lineHeight;
  p.setFont(titleFont);
  p.setPen(palette.ink);
  const QStringList& title = _titleFit.lines(_shown.title, titleFont, titleWidth, lines);
  const QFontMetricsF titleMetrics(titleFont);
  // Centres the glyphs in the line. With a line of 15, ascent 11 and descent 3 the baseline falls
  // at 11.5, so the text's top is at 0.5.
  const double titleTop = (titleLine + titleMetrics.ascent() - titleMetrics.descent()) / 2 - titleMetrics.ascent();
  std::size_t index = 0;
  for (const QString& line : title) {
    _lines.draw(p, index++, line, titleFont, QPointF(titleLeft, y + titleTop));
    y += titleLine;
  }
  // An empty title still takes up one line, so the meta line does not slide up beside the icon.
  if (title.isEmpty()) y += titleLine;

  if (parts.meta) {
    const QFont metaFont = textFont(_m.meta);
    const double metaLine = textPixelSize(_m.meta) * _m.lineHeight;
    const double metaWidth = std::max(0.0, box.width() - _m.paddingLeft - _m.paddingRight);
    p.setFont(metaFont);
    p.setPen(palette.muted);
    const QFontMetricsF metaMetrics(metaFont);
    const double metaTop = (metaLine + metaMetrics.ascent() - metaMetrics.descent()) / 2 - metaMetrics.ascent();
    for (const QString& line : _metaFit.lines(_shown.meta, metaFont, metaWidth, lines)) {
      _lines.draw(p, index++, line, metaFont, QPointF(_m.paddingLeft, y + metaTop));
      y += metaLine;
    }
  }

  if (showsFocusRing(this)) paintFocusRing(p, box, _m.radius, palette.accent);
}

}  // namespace quorvel
