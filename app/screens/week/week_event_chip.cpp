/*
 * Turns a calendar event into one string and shows it as an outlined chip whose height follows its
 * width. The string is built when an event is set and then kept, so measuring and painting a chip
 * work from the same text. The static height needs no chip, which lets a list size rows that have
 * no widget; it shares its measuring function with heightForWidth, so the two agree.
 */
#include "app/screens/week/week_event_chip.h"

#include "app/screens/week/week_chip_lines.h"

#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/outside_text.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr WeekChipMetrics kWeekEventChip;

QString weekEventChipText(const CalEvent& event) {
  // The title is outside text: after the time it must not turn the line's direction.
  if (event.allDay()) return isolatedName(event.title());
  return clockText(localMinute(event.start())) + QStringLiteral(" ") + isolatedName(event.title());
}

QFont weekEventChipFont() { return textFont(kWeekEventChip.eventText); }

// Padding above and below plus one font height per wrapped line, rounded up so a fraction of a
// pixel is not lost. At least one line counts, even for empty text.
int weekEventChipHeight(const QString& text, int width) {
  const WeekChipMetrics& m = kWeekEventChip;
  const QFont font = weekEventChipFont();
  const double textWidth = std::max(1.0, width - 2 * m.padding);
  const int lines = std::max(1, weekChipLineCount(text, font, textWidth, m.eventLines));
  return int(std::ceil(2 * m.padding + lines * QFontMetricsF(font).height()));
}

}  // namespace

WeekEventChip::WeekEventChip(const CalEvent& event, QWidget* parent)
    : WeekChip(keyOf(event), parent), _event(event), _text(weekEventChipText(event)) {
  setToolTip(event.title());
  setAccessibleName(_text);
}

QString WeekEventChip::keyOf(const CalEvent& event) {
  return QStringLiteral("week-event-") + event.calendarId() + QStringLiteral("-") + event.uid();
}

void WeekEventChip::setEvent(const CalEvent& event) {
  _event = event;
  // A chip taken again for another event answers to that event's key.
  const QString key = keyOf(event);
  if (objectName() != key) setObjectName(key);
  const QString text = weekEventChipText(event);
  setToolTip(event.title());
  // Equal text means equal height and an equal picture, so layout and paint are skipped. The
  // record, key and tooltip are already the new event's by now.
  if (text == _text) return;
  _text = text;
  setAccessibleName(_text);
  updateGeometry();
  update();
}

int WeekEventChip::heightForWidth(int width) const { return weekEventChipHeight(_text, width); }

int WeekEventChip::heightOf(const CalEvent& event, int width) {
  return weekEventChipHeight(weekEventChipText(event), width);
}

QSize WeekEventChip::sizeHint() const {
  // One line: the height for the real width comes from heightForWidth.
  return {kWeekEventChip.previewWidth,
          int(std::ceil(2 * kWeekEventChip.padding + QFontMetricsF(weekEventChipFont()).height()))};
}

void WeekEventChip::paintBody(QPainter& p, const AppPalette& palette) {
  const WeekChipMetrics& m = kWeekEventChip;
  paintWeekChipShape(p, QRectF(rect()), {.outline = palette.line});
  const QFont font = weekEventChipFont();
  const QFontMetricsF metrics(font);
  const double textWidth = std::max(1.0, width() - 2 * m.padding);
  p.setPen(palette.muted);
  // Font, text width and line limit match those in weekEventChipHeight; otherwise the text could
  // wrap to more lines than the height has room for.
  _laidOut.draw(p, m.padding, m.padding, _text, font, textWidth, m.eventLines, metrics.height());
}

}  // namespace quorvel
