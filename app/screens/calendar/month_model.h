#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "app/models/availability.h"
#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "app/services/capacity.h"
#include "app/services/day_layout.h"
#include "platform/export.h"

// What the month calendar shows that follows from its observed values, computed once per build
// of the cards or events; a tap on a cell only asks it for the selected day. Days are local
// midnights made by adding calendar days to a valid date.
namespace quorvel {

// The first day of the month that holds the date, and of the month n months on.
QUORVEL_EXPORT QDateTime monthOf(const QDateTime& day);
QUORVEL_EXPORT QDateTime shiftMonth(const QDateTime& month, int n);

// The Monday-first weeks that show the month: from the Monday on or before its first day to the
// day after the last cell; the events of exactly this range are observed.
struct MonthGridRange {
  QDateTime start;
  QDateTime end;
  int rows = 0;  // 4 to 6
};
QUORVEL_EXPORT MonthGridRange monthGridRange(const QDateTime& month);

// The day of the cell in row r and column c (each from 0); neighbouring months fill the edges.
QUORVEL_EXPORT QDateTime monthCellDay(const QDateTime& month, int row, int column);

struct MonthMetrics {
  double wideFrom = 96;  // cell width from which chips are shown instead of dots
  double wideHeight = 92;
  double narrowAspect = 1.05;
};
struct MonthCellSize {
  double width = 0;
  double height = 0;
  bool wide = false;
  bool operator==(const MonthCellSize&) const = default;
};
QUORVEL_EXPORT MonthCellSize monthCellSize(double gridWidth, const MonthMetrics& m = {});

// "cell-2026-2-1-level-3".
QUORVEL_EXPORT QString monthCellKey(const QDateTime& day, int level);
// "December 2026".
QUORVEL_EXPORT QString monthTitle(const QDateTime& month);
// "Woensdag 16 december".
QUORVEL_EXPORT QString monthAgendaTitle(const QDateTime& day);

// A wide cell's chips: the first two cards and the number of the others ("+3").
struct MonthChips {
  std::vector<const UpcomingCard*> cards;
  int more = 0;
};
QUORVEL_EXPORT MonthChips monthChips(const std::vector<const UpcomingCard*>& cards);
// A narrow cell's dots, and the event dots: the first four.
inline constexpr int kMonthDots = 4;

// An agenda row's time: the local start, or the due date without a start, as "HH:mm" when it has a
// time of day; else empty.
QUORVEL_EXPORT QString monthTimeLabel(const UpcomingCard& card);

// The local date a card is filed on: that of its start, or of its due date without a start; none
// for a card with neither, which no day shows.
QUORVEL_EXPORT std::optional<QDate> monthCardDate(const UpcomingCard& card);

struct MonthInput {
  QDateTime month;                           // the first day of the month shown
  QDateTime now;                             // taken once per build
  const std::vector<UpcomingCard>& cards;    // the calendar list
  const std::vector<CalEvent>& events;       // the grid range's events; empty while they load or failed
  std::optional<Availability> availability;  // none while it loads: 09:00 to 21:00 every day
};

// Refers to the input's lists, which must outlive it.
class QUORVEL_EXPORT MonthModel {
public:
  explicit MonthModel(const MonthInput& input);
  MonthModel(const MonthModel&) = delete;
  MonthModel& operator=(const MonthModel&) = delete;

  const MonthGridRange& range() const { return _range; }
  // The day's own cards in the calendar list's order; an overdue card stays on its own date.
  const std::vector<const UpcomingCard*>& cardsOn(const QDateTime& day) const;
  // Made once for the grid's cells; other days (a selection outside the grid) when asked. Today's
  // load counts every open card of the list, so what is overdue weighs on today.
  DayLoad loadOf(const QDateTime& day) const;
  // All-day events, then timed ones; they point into the input's events.
  std::vector<const CalEvent*> eventsOf(const QDateTime& day) const;
  // The same for a day outside the grid, with the events of a window of its own.
  DayLoad loadOf(const QDateTime& day, const EventDays& events) const;
  static std::vector<const CalEvent*> eventsOf(const QDateTime& day, const EventDays& events);

private:
  DayLoad computeLoad(const QDateTime& day, const EventDays& events) const;

  QDateTime _now;
  const std::vector<UpcomingCard>& _cards;
  Availability _availability;
  EventDays _events;
  MonthGridRange _range;
  QHash<qint64, std::vector<const UpcomingCard*>> _byDay;  // by Julian day
  std::vector<DayLoad> _cellLoads;                         // by cell, from the range's start
};

}  // namespace quorvel
