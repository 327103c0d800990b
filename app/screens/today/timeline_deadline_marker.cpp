#include "app/screens/today/timeline_deadline_marker.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"

namespace quorvel {

TimelineDeadlineMarker::TimelineDeadlineMarker(const TimelineDeadlineShown& shown, QWidget* parent)
    : QWidget(parent), _shown(shown) {
  setCursor(Qt::PointingHandCursor);
  setObjectName(QStringLiteral("deadline-") + shown.id);
  setAccessibleName(shown.text);
}

void TimelineDeadlineMarker::setShown(const TimelineDeadlineShown& shown) {
  if (shown == _shown) return;
  _shown = shown;
  setAccessibleName(shown.text);
  update();
}

void TimelineDeadlineMarker::mousePressEvent(QMouseEvent* event) {
  event->accept();
  _pressed = event->button() == Qt::LeftButton;
}

void TimelineDeadlineMarker::mouseReleaseEvent(QMouseEvent* event) {
  const bool tap = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  _pressed = false;
  if (tap) emit tapped();
}

void TimelineDeadlineMarker::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(0, 0, width(), _m.border), withOpacity(palette.accent, _m.borderOpacity));
  const double top = _m.border + _m.rowGap;
  paintIcon(p, QRectF(0, top, _m.iconSize, _m.iconSize), Icon::flag, IconFace::fill, palette.accent);
  const QFont font = familyFont(sansFamily(), _m.textSize);
  const double left = _m.iconSize + _m.iconGap;
  const double width = std::max(0.0, this->width() - left);
  p.setFont(font);
  p.setPen(palette.accent);
  p.drawText(QRectF(left, top, width, _m.iconSize), Qt::AlignLeft | Qt::AlignVCenter,
             _fit.elided(_shown.text, font, width));
}

}  // namespace quorvel
