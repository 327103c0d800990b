/*
 * Pure calculations for the day's hour grid, without widgets or kept state. firstMinuteFor picks
 * the minute at the grid's top, and the other functions take it as `first` to turn minutes into
 * pixels and pointer positions back into minutes. A drag runs through beginDrag, then applyPointer
 * for each pointer position, then finishDrag, with the TimelineDrag carrying the state between
 * them. The last functions build the texts shown in the boxes.
 */
#include "app/screens/today/timeline_geometry.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "app/models/format_duration.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/minute_window.h"
#include "app/services/outside_text.h"
#include "app/services/record_facts.h"

namespace quorvel {

namespace {

// Rounds down for negative values too, where plain division goes toward zero: -30 by 60 gives -1,
// not 0.
int timelineGeometryFloorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

}  // namespace

int firstMinuteFor(const std::vector<PlacedBlock>& blocks, const std::vector<PlacedEvent>& events,
                   const std::vector<UpcomingCard>& deadlines, const QDateTime& day) {
  int first = 360;
  const auto take = [&first](int start) {
    // A start at 290 (04:50) moves the top to 240. A start at or after the present top changes
    // nothing.
    if (start < first) first = timelineGeometryFloorDiv(start, 60) * 60;
  };
  for (const PlacedBlock& b : blocks) take(b.start);
  for (const PlacedEvent& e : events) take(e.start);
  for (const UpcomingCard& d : deadlines) {
    if (const auto& due = dueOf(d)) take(minuteOfDay(*due, day));
  }
  // A start before the day, such as -30, rounds to -60 and is held at midnight here.
  return std::max(first, 0);
}

double minuteY(int minute, int first, const TimelineMetrics& m) { return (minute - first) / 60.0 * m.hourHeight; }

double gridHeight(int first, const TimelineMetrics& m) { return minuteY(kGridEnd, first, m); }

ColumnSpan columnSpan(int column, int columns, double width, const TimelineMetrics& m) {
  const double inner = width - m.gutter - m.rightMargin;
  const double each = inner / std::max(columns, 1);
  // At width 400 with two columns, 348 px remain, 174 each: column 1 starts at 220 and is 171
  // wide, the gap taken off its right.
  return {column * each + m.gutter, each - m.columnGap};
}

double itemHeight(int minutes, const TimelineMetrics& m) {
  // A quarter hour would be 14 - 1.5 = 12.5 px, so it is drawn at the minimum of 18 and reaches
  // past its real end.
  return std::max(m.minItemHeight, minutes / 60.0 * m.hourHeight - m.itemTrim);
}

BlockParts blockParts(double height, bool editable, bool highPriority, int placedStart, const TimelineMetrics& m) {
  BlockParts parts;
  parts.topPadding = height >= m.roomyHeight ? 5 : 1;
  parts.check = editable && height >= m.checkHeight;
  parts.priorityMark = highPriority && height >= m.checkHeight;
  parts.meta = height >= m.metaHeight;
  parts.twoLineTitle = height >= m.twoLineHeight;
  parts.resizeZone = editable && placedStart + 15 <= kGridEnd;
  // The top 11 px stay free for moving: a height of 18 leaves 7 px for resizing, and from 33 on
  // the full 22.
  if (parts.resizeZone) parts.resizeHeight = std::clamp(height - m.moveRoom, 0.0, m.resizeZone);
  parts.grip = parts.resizeZone && height >= m.gripHeight;
  return parts;
}

EventParts eventParts(double height, const TimelineMetrics& m) {
  return {height >= m.roomyHeight ? 5.0 : 1.0, height >= m.twoLineHeight, height >= m.metaHeight};
}

std::vector<ShadeBand> shadeBands(int first, std::optional<AvailabilityWindow> window) {
  // Without a window there is no time for tasks, so the whole grid is shaded.
  if (!window) return {{first, kGridEnd}};
  std::vector<ShadeBand> bands;
  // A window that ends before the grid begins shades from the grid's top, never above it.
  if (first < window->start) bands.push_back({first, std::min(window->start, kGridEnd)});
  if (window->end < kGridEnd) bands.push_back({std::max(window->end, first), kGridEnd});
  return bands;
}

int pointerMinute(double y, int first, const TimelineMetrics& m) {
  return first + int(std::lround(y / m.hourHeight * 60));
}

int tapMinute(double y, int first, const TimelineMetrics& m) {
  const int minute = first + int(std::floor(y / m.hourHeight * 60));
  // With first 360, y = 100 is minute 467, which rounds down to 465 (07:45). A tap at the very
  // bottom gives 1425.
  return boundTo(timelineGeometryFloorDiv(minute, 15) * 15, first, kLatestNewCardMinute);
}

std::optional<int> nowLineMinute(const QDateTime& day, const QDateTime& now, int first) {
  const LocalWall wall = localWall(now);
  if (wall.date != day.date() || wall.minute < first) return std::nullopt;
  return wall.minute;
}

double startOffset(int first, bool isToday, const QDateTime& now, double maxOffset, const TimelineMetrics& m) {
  const int target = isToday ? localMinute(now) - 90 : 480;
  // The upper bound is raised to 0 because std::clamp needs its limits in order, also when the
  // content is shorter than the view.
  return std::clamp(minuteY(target, first, m), 0.0, std::max(maxOffset, 0.0));
}

TimelineDrag beginDrag(const PlacedBlock& block, bool resize, int pointerMinute) {
  // Grabbing a 600 to 660 block at 615 stores 15 for a move. Grabbing it at 655 for a resize
  // stores -5, so the edge does not jump to the pointer.
  return {block.card ? idOf(*block.card) : QString(), resize, pointerMinute - (resize ? block.end : block.start),
          block.start, block.end - block.start};
}

void applyPointer(TimelineDrag& drag, const PlacedBlock& block, int pointerMinute, int first) {
  // The new start or end itself is snapped, not the distance moved.
  const int t = snapMinutes(pointerMinute - drag.grab);
  if (!drag.resize) {
    // The latest start depends on the drawn length: 60 minutes can start no later than 1380.
    drag.start = boundTo(t, first, kGridEnd - drag.minutes);
    return;
  }
  const int lo = block.start + 15;
  if (lo > kGridEnd) return;  // no 15 minutes left before midnight: the length stays
  drag.minutes = boundTo(t, lo, kGridEnd) - block.start;
}

std::optional<BlockChange> finishDrag(const TimelineDrag& drag, const PlacedBlock& block) {
  if (drag.start == block.start && drag.minutes == block.end - block.start) return std::nullopt;
  if (drag.resize) return BlockChange{block.start, drag.minutes};
  // A two-hour card at 23:00 is drawn as 60 minutes; moved to 22:00 it still reports 120.
  return BlockChange{drag.start, block.card ? durationOf(*block.card) : drag.minutes};
}

QString blockMeta(const UpcomingCard& card, const TimelineDrag* dragged) {
  if (dragged) return clockText(dragged->start) + QStringLiteral(" – ") + clockText(dragged->start + dragged->minutes);
  // The card's own length: a block cut off at midnight is only the part that fits the day.
  QStringList parts{isolatedName(card.boardName()), formatDuration(durationOf(card))};
  const QuorvelCard& c = card.card();
  if (c.checklistTotal() > 0) parts << QStringLiteral("%1/%2").arg(c.checklistDone()).arg(c.checklistTotal());
  return parts.join(QStringLiteral(" · "));
}

QString eventMeta(const CalEvent& event) {
  QStringList parts{isolatedName(event.calendarName()), formatDutch(toLocal(event.start()), QStringLiteral("HH:mm")) +
                                                            QStringLiteral(" – ") +
                                                            formatDutch(toLocal(event.end()), QStringLiteral("HH:mm"))};
  if (event.location()) parts << isolatedName(*event.location());
  return parts.join(QStringLiteral(" · "));
}

QString deadlineText(const UpcomingCard& card) {
  const auto& due = dueOf(card);
  // The due time is optional, so it is read only when present; otherwise the time part is empty.
  const QString time = due ? formatDutch(toLocal(*due), QStringLiteral("HH:mm")) : QString();
  return time + QStringLiteral(" · ") + isolatedName(titleOf(card));
}

}  // namespace quorvel
