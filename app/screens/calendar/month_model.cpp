/*
 * Works out which days a month's grid covers and what each of them shows, from lists of cards and
 * events. The free functions count in QDate and turn the result into a local midnight as the last
 * step, so a day of 23 or 25 hours doesn't shift a cell. The model's constructor first files the
 * cards by date and then computes one load per cell with that index. Afterwards cardsOn and loadOf
 * mostly look things up, and the pointers handed out lead into the input's lists.
 */
#include "app/screens/calendar/month_model.h"

#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/record_facts.h"

namespace quorvel {

namespace {

QDate monthModelFirst(const QDateTime& month) {
  const QDate date = month.date();
  return date.addDays(1 - date.day());
}

QString monthModelCapitalised(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

const std::vector<const UpcomingCard*> kMonthModelNoCards;

}  // namespace

QDateTime monthOf(const QDateTime& day) { return localMidnight(monthModelFirst(day)); }

QDateTime shiftMonth(const QDateTime& month, int n) { return localMidnight(monthModelFirst(month).addMonths(n)); }

MonthGridRange monthGridRange(const QDateTime& month) {
  const QDate first = monthModelFirst(month);
  const int w = first.dayOfWeek();
  // w - 1 cells lie before the first day, and adding 6 rounds up: 31 days from a Sunday give (31 +
  // 6 + 6) / 7 = 6 rows, 28 days from a Monday (28 + 0 + 6) / 7 = 4.
  const int rows = (first.daysInMonth() + w - 1 + 6) / 7;
  const QDate start = first.addDays(1 - w);
  return {localMidnight(start), localMidnight(start.addDays(7 * rows)), rows};
}

QDateTime monthCellDay(const QDateTime& month, int row, int column) {
  const QDate first = monthModelFirst(month);
  return localMidnight(first.addDays(row * 7 + column - (first.dayOfWeek() - 1)));
}

MonthCellSize monthCellSize(double gridWidth, const MonthMetrics& m) {
  const double width = gridWidth / 7;
  const bool wide = width >= m.wideFrom;
  return {width, wide ? m.wideHeight : width * m.narrowAspect, wide};
}

QString monthCellKey(const QDateTime& day, int level) {
  const QDate d = day.date();
  return QStringLiteral("cell-%1-%2-%3-level-%4").arg(d.year()).arg(d.month()).arg(d.day()).arg(level);
}

QString monthTitle(const QDateTime& month) {
  return monthModelCapitalised(formatDutch(month, QStringLiteral("MMMM yyyy")));
}

QString monthAgendaTitle(const QDateTime& day) {
  return monthModelCapitalised(formatDutch(day, QStringLiteral("EEEE d MMMM")));
}

MonthChips monthChips(const std::vector<const UpcomingCard*>& cards) {
  MonthChips chips;
  const size_t shown = std::min<size_t>(2, cards.size());
  chips.cards.assign(cards.begin(), cards.begin() + qsizetype(shown));
  chips.more = int(cards.size() - shown);
  return chips;
}

QString monthTimeLabel(const UpcomingCard& card) {
  // The due date counts only without a start: a start without a time of day gives an empty label,
  // even when the due date has one.
  const auto& moment = startOf(card) ? startOf(card) : dueOf(card);
  if (!moment || !hasTimeOfDay(*moment)) return QString();
  return clockText(localMinute(*moment));
}

std::optional<QDate> monthCardDate(const UpcomingCard& card) {
  // A deadline at midnight counts from 09:00 of the same date, so the local date decides alone.
  const auto& moment = startOf(card) ? startOf(card) : dueOf(card);
  if (!moment) return std::nullopt;
  return localDate(*moment);
}

MonthModel::MonthModel(const MonthInput& input)
    : _now(input.now),
      _cards(input.cards),
      _availability(input.availability.value_or(defaultAvailability())),
      _events(input.events),
      _range(monthGridRange(input.month)) {
  _byDay.reserve(qsizetype(input.cards.size()) / 4 + 1);
  for (const UpcomingCard& card : input.cards) {
    // Pushing in list order keeps each day's cards in that order; a card without a date is left
    // out of the index.
    if (const auto date = monthCardDate(card)) _byDay[date->toJulianDay()].push_back(&card);
  }
  const QDate start = _range.start.date();
  _cellLoads.reserve(size_t(_range.rows) * 7);
  // Must stay last: computeLoad reads _byDay through cardsOn, and an unfilled index would leave
  // the cells other than today's without cards.
  for (int i = 0; i < _range.rows * 7; ++i) _cellLoads.push_back(computeLoad(localMidnight(start.addDays(i)), _events));
}

const std::vector<const UpcomingCard*>& MonthModel::cardsOn(const QDateTime& day) const {
  const auto it = _byDay.constFind(day.date().toJulianDay());
  return it == _byDay.cend() ? kMonthModelNoCards : *it;
}

DayLoad MonthModel::loadOf(const QDateTime& day) const {
  // Doubles as the index: with a range from 30 November, 16 December is cell 16. Days before the
  // range come out negative and are computed instead.
  const qint64 cell = _range.start.date().daysTo(day.date());
  if (cell >= 0 && cell < qint64(_cellLoads.size())) return _cellLoads[size_t(cell)];
  return computeLoad(localMidnight(day.date()), _events);
}

DayLoad MonthModel::loadOf(const QDateTime& day, const EventDays& events) const {
  return computeLoad(localMidnight(day.date()), events);
}

DayLoad MonthModel::computeLoad(const QDateTime& day, const EventDays& events) const {
  // Today is the date of _now, fixed when the model was made, so the cells' loads stay as they are
  // past midnight until a new model is built.
  if (day.date() == localDate(_now)) return loadForDay(_cards, day, _availability, events.busyIntervals(day), _now);
  return loadForGroupedDay(cardsOn(day), day, _availability, events.busyIntervals(day), _now);
}

std::vector<const CalEvent*> MonthModel::eventsOf(const QDateTime& day) const { return eventsOf(day, _events); }

std::vector<const CalEvent*> MonthModel::eventsOf(const QDateTime& day, const EventDays& events) {
  const QDateTime midnight = localMidnight(day.date());
  std::vector<const CalEvent*> shown = events.allDayOn(midnight);
  const std::vector<const CalEvent*> timed = events.timedOn(midnight);
  shown.insert(shown.end(), timed.begin(), timed.end());
  return shown;
}

}  // namespace quorvel
