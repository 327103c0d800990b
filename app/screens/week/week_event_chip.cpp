#include "app/screens/week/week_event_chip.h"

#include "app/screens/week/week_card_chip.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/kit_paint.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace quorvel {

namespace {

constexpr WeekChipMetrics kWeekEventChip;

QString weekEventChipText(const CalEvent& event) {
  if (event.allDay()) return event.title();
  return clockText(localMinute(event.start())) + QStringLiteral(" ") + event.title();
}

QFont weekEventChipFont() { return textFont(TextStyle::label, kWeekEventChip.eventText); }

}  // namespace

WeekEventChip::WeekEventChip(const CalEvent& event, QWidget* parent)
    : QWidget(parent), _event(event), _text(weekEventChipText(event)) {
  setObjectName(keyOf(event));
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setToolTip(event.title());
}

QString WeekEventChip::keyOf(const CalEvent& event) {
  return QStringLiteral("week-event-") + event.calendarId() + QStringLiteral("-") + event.uid();
}

void WeekEventChip::setEvent(const CalEvent& event) {
  _event = event;
  const QString text = weekEventChipText(event);
  setToolTip(event.title());
  if (text == _text) return;
  _text = text;
  updateGeometry();
  update();
}

int WeekEventChip::heightForWidth(int width) const {
  const WeekChipMetrics& m = kWeekEventChip;
  const QFont font = weekEventChipFont();
  const double textWidth = std::max(1.0, width - 2 * m.padding);
  const int lines = std::max<int>(1, int(_fit.lines(_text, font, textWidth, m.eventLines).size()));
  return int(std::ceil(2 * m.padding + lines * QFontMetricsF(font).height()));
}

QSize WeekEventChip::sizeHint() const {
  // One line: the height for the real width comes from heightForWidth.
  return {kWeekEventChip.previewWidth,
          int(std::ceil(2 * kWeekEventChip.padding + QFontMetricsF(weekEventChipFont()).height()))};
}

void WeekEventChip::paintEvent(QPaintEvent*) {
  const WeekChipMetrics& m = kWeekEventChip;
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(palette.line, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(box, m.radius, m.radius);
  const QFont font = weekEventChipFont();
  const QFontMetricsF metrics(font);
  const double textWidth = std::max(1.0, width() - 2 * m.padding);
  p.setFont(font);
  p.setPen(palette.muted);
  double y = m.padding;
  for (const QString& line : _fit.lines(_text, font, textWidth, m.eventLines)) {
    p.drawText(QPointF(m.padding, y + metrics.ascent()), line);
    y += metrics.height();
  }
  if (hasFocus()) paintFocusRing(p, box, m.radius, palette.accent);
}

void WeekEventChip::mousePressEvent(QMouseEvent* event) {
  _pressed = event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

void WeekEventChip::mouseReleaseEvent(QMouseEvent* event) {
  const bool tap = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  _pressed = false;
  if (tap) emit opened();
  QWidget::mouseReleaseEvent(event);
}

void WeekEventChip::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    emit opened();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace quorvel
