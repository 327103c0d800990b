/*
 * Works out what a week shows and what moving a card to another day changes, as free functions
 * that keep no state. weekColumnFor gathers one day's cards, events and load into a column; that
 * load is what loadBarFill and emptyColumnText read. For cards, the start goes before the due
 * date: in the chip's line, in the day a card belongs to and in a move.
 */
#include "app/screens/week/week_model.h"

#include <algorithm>

#include "app/models/board_role.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/record_facts.h"
#include "app/services/snooze.h"

namespace quorvel {

namespace {

// Whether the moment's local date is the day's date, so a zone that skips midnight keeps its day.
bool weekModelLiesOn(const QDateTime& moment, const QDateTime& day) {
  const auto [start, end] = dayBoundsMsecs(day.date());
  const qint64 at = instantMsecs(moment);
  return at >= start && at < end;
}

enum class WeekModelLine { none, start, late, due };

// The order decides: a card that starts on this day shows its start even when its due date has
// passed. Late is measured against the start of `day`, not the present moment, so a card due at
// 9:00 on the day itself shows that time all day.
WeekModelLine weekModelLineKind(const UpcomingCard& card, const QDateTime& day) {
  const auto& start = startOf(card);
  const auto& due = dueOf(card);
  if (start && weekModelLiesOn(*start, day)) return WeekModelLine::start;
  if (due && instantMsecs(*due) < dayBoundsMsecs(day.date()).first) return WeekModelLine::late;
  if (due && hasTimeOfDay(*due)) return WeekModelLine::due;
  return WeekModelLine::none;
}

}  // namespace

WeekColumns weekColumns(double available, const WeekMetrics& m) {
  const double gaps = 6 * m.gap;
  // With 760 available, a gap of 10 and a minimum of 120, the share is (760 - 60) / 7 = 100, so
  // columns get 120 and the row needs 900: it overflows. The 1e-9 absorbs rounding when an exact
  // fit is multiplied back.
  const double width = std::max(m.minColumn, (available - gaps) / 7);
  return {width, 7 * width + gaps > available + 1e-9};
}

std::array<QDateTime, 7> weekDays(const QDateTime& date) {
  const QDate monday = weekStartOf(date).date();
  std::array<QDateTime, 7> days;
  // Steps by calendar date, so a day of 23 or 25 hours at a clock change does not shift the later
  // midnights.
  for (int i = 0; i < 7; ++i) days[size_t(i)] = localMidnight(monday.addDays(i));
  return days;
}

QDateTime weekStep(const QDateTime& date, int n) { return localMidnight(date.date().addDays(7 * qint64(n))); }

QString weekLabel(const QDateTime& weekStart) {
  const QDate start = weekStart.date();
  const QDate sunday = start.addDays(6);
  const QString left =
      formatDutch(weekStart, start.month() == sunday.month() ? QStringLiteral("d") : QStringLiteral("d MMM"));
  return left + QStringLiteral(" – ") + formatDutch(localMidnight(sunday), QStringLiteral("d MMM"));
}

WeekColumn weekColumnFor(const std::vector<UpcomingCard>& dayCards, const QDateTime& day, const QDateTime& now,
                         const Availability& availability, const EventDays& events) {
  WeekColumn column;
  column.day = localMidnight(day.date());
  column.isToday = day.date() == localDate(now);
  column.agenda = splitAgenda(dayCards, column.day, now);
  column.load = loadForDay(dayCards, column.day, availability, events.busyIntervals(column.day), now);
  column.events = events.allDayOn(column.day);
  const std::vector<const CalEvent*> timed = events.timedOn(column.day);
  // All-day events come first, then the timed ones. These are pointers into the events behind
  // `events`, which must outlive the column.
  column.events.insert(column.events.end(), timed.begin(), timed.end());
  return column;
}

LoadBarFill loadBarFill(const DayLoad& load) {
  LoadBarFill fill;
  // Without a window or once the day is over, the fraction keeps its default. Otherwise a ratio of
  // 1.4 fills the bar to 1.0, and `danger` tells the excess.
  if (!load.noWindow && !load.dayOver) fill.fraction = std::min(1.0, load.ratio());
  fill.danger = load.overBy() >= 1;
  fill.level = std::max(1, load.level());
  return fill;
}

QString emptyColumnText(const DayLoad& load) {
  return load.noWindow ? QStringLiteral("Geen tijd voor taken") : QStringLiteral("Niets gepland");
}

CardChipLine cardChipLine(const UpcomingCard& card, const QDateTime& day) {
  switch (weekModelLineKind(card, day)) {
    case WeekModelLine::start:
      return {false, clockText(localMinute(*startOf(card))) + QStringLiteral(" · ") + formatPlanned(durationOf(card))};
    case WeekModelLine::late:
      return {true, QStringLiteral("Te laat")};
    case WeekModelLine::due:
      return {false, clockText(localMinute(*dueOf(card)))};
    case WeekModelLine::none:
      break;
  }
  return {};
}

bool hasCardChipLine(const UpcomingCard& card, const QDateTime& day) {
  return weekModelLineKind(card, day) != WeekModelLine::none;
}

bool canDragCard(const UpcomingCard& card) { return !isDone(card) && card.role() != BoardRole::viewer; }

bool isOnDay(const UpcomingCard& card, const QDateTime& day) {
  // The due date counts only without a start: a card starting Tuesday and due Friday is on Tuesday
  // alone.
  const auto& reference = startOf(card) ? startOf(card) : dueOf(card);
  return reference && weekModelLiesOn(*reference, day);
}

CardDayMove cardDayMove(const UpcomingCard& card, const QDateTime& day) {
  const auto& oldStart = startOf(card);
  const auto& oldDue = dueOf(card);
  CardDayMove move;
  if (oldStart) move.start = onDayLike(day, oldStart);
  // A due date moves along if there is no start, or if it would fall before the new start. For a
  // card from Monday to Wednesday, a move to Tuesday leaves the due date alone; a move to Thursday
  // takes it along.
  if (!oldStart || (oldDue && instantMsecs(*oldDue) < instantMsecs(*move.start))) move.due = onDayLike(day, oldDue);
  if (move.start) {
    move.apply.startAt = Maybe<QDateTime>(move.start);
    move.undo.startAt = Maybe<QDateTime>(oldStart);
  }
  if (move.due) {
    move.apply.dueDate = move.due;
    if (oldDue) {
      move.undo.dueDate = oldDue;
    } else {
      // The card had no due date, so undoing must remove the one this move gives it.
      move.undo.clearDueDate = true;
    }
  }
  move.undoLabel = QStringLiteral("Verplaatst naar ") + formatDutch(day, QStringLiteral("EEEE")).toLower();
  return move;
}

}  // namespace quorvel
