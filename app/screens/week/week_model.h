#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "app/models/availability.h"
#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "app/services/capacity.h"
#include "app/services/day_layout.h"
#include "app/state/card_details.h"
#include "platform/export.h"

// What the week view shows and writes that follows from its observed values, so the view itself
// only lays out, paints and wires the drag. Days are local midnights made by adding calendar days.
namespace quorvel {

struct WeekMetrics {
  double gap = 8;  // between neighbouring columns
  double minColumn = 128;
};

// The columns' width and whether their row scrolls sideways in `available` pixels.
struct WeekColumns {
  double width = 0;
  bool scrolls = false;
  bool operator==(const WeekColumns&) const = default;
};
QUORVEL_EXPORT WeekColumns weekColumns(double available, const WeekMetrics& m = {});

// The seven days, Monday to Sunday, of the week that holds the date.
QUORVEL_EXPORT std::array<QDateTime, 7> weekDays(const QDateTime& date);

// The date seven calendar days on per step (back for a negative n), at local midnight.
QUORVEL_EXPORT QDateTime weekStep(const QDateTime& date, int n);

// "14 – 20 dec.", or "28 dec. – 3 jan." across months and years.
QUORVEL_EXPORT QString weekLabel(const QDateTime& weekStart);

// A column's day with everything its chips and load bar show.
struct WeekColumn {
  QDateTime day;
  bool isToday = false;
  DayAgenda agenda;
  DayLoad load;
  std::vector<const CalEvent*> events;  // all-day ones, then timed ones; they point into the week's events
};
// `events` is the week's events read once; the column points into the list it was made from.
QUORVEL_EXPORT WeekColumn weekColumnFor(const std::vector<UpcomingCard>& dayCards, const QDateTime& day,
                                        const QDateTime& now, const Availability& availability,
                                        const EventDays& events);

// The load bar's fill (0 to 1; 0 on a day off and once the day is over) and its level for the
// colour; `danger` when the day is planned beyond its time.
struct LoadBarFill {
  double fraction = 0;
  bool danger = false;
  int level = 1;
  bool operator==(const LoadBarFill&) const = default;
};
QUORVEL_EXPORT LoadBarFill loadBarFill(const DayLoad& load);

// The line of a column without chips: "Geen tijd voor taken" on a day off, else "Niets gepland".
QUORVEL_EXPORT QString emptyColumnText(const DayLoad& load);

// A card chip's first line on the column of `day`: "Te laat", the start with its duration
// ("10:00 · 45 min"), the due time, or nothing.
struct CardChipLine {
  bool late = false;
  QString text;  // empty: no first line
  bool operator==(const CardChipLine&) const = default;
};
QUORVEL_EXPORT CardChipLine cardChipLine(const UpcomingCard& card, const QDateTime& day);
// Whether that line has text, without making it.
QUORVEL_EXPORT bool hasCardChipLine(const UpcomingCard& card, const QDateTime& day);

// A card may be dragged when it is open and its board is not only viewed.
QUORVEL_EXPORT bool canDragCard(const UpcomingCard& card);

// Whether the card already stands on the day: its start, or its due date without a start, lies in
// the day's local window. A column takes a dragged card only when this is false.
QUORVEL_EXPORT bool isOnDay(const UpcomingCard& card, const QDateTime& day);

// The fields a drop on `day` writes and the ones its undo writes back. The start keeps its time of
// day; the due date moves when there is no start or when it would lie before the new start.
struct CardDayMove {
  std::optional<QDateTime> start;  // none: the start stays
  std::optional<QDateTime> due;    // none: the due date stays
  CardDetails apply;
  CardDetails undo;   // a due date the move created is cleared
  QString undoLabel;  // "Verplaatst naar woensdag"
};
QUORVEL_EXPORT CardDayMove cardDayMove(const UpcomingCard& card, const QDateTime& day);

}  // namespace quorvel
