/*
 * Turns the lists a day view observes into the DayModel it draws. The agenda split from the day's
 * cards comes first, because the layout, texts and arc state are read from it; the events are
 * indexed once and give the layout, the busy time and the loads. Loads of other days go through
 * one local function, used by both the evening's look at tomorrow and the over-full warning. The
 * smaller functions take the day and the current time as arguments and keep no state between
 * calls.
 */
#include "app/screens/today/day_view_model.h"

#include <QStringList>
#include <algorithm>
#include <array>

#include "app/screens/today/timeline_geometry.h"
#include "app/screens/today/today_title.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/record_facts.h"

namespace quorvel {

namespace {

// The cards that start or are due on each of the eight days after `date`, by their distance.
std::array<std::vector<const UpcomingCard*>, 9> upcomingByDayAhead(const std::vector<UpcomingCard>& cards,
                                                                   const QDateTime& date) {
  std::array<std::vector<const UpcomingCard*>, 9> ahead;
  const QDate first = date.date();
  for (const UpcomingCard& card : cards) {
    // Remembers the day this card was already filed under. A card that starts and is due 3 days
    // ahead is listed once, so its work isn't counted twice; one that starts on day 2 and is due
    // on day 5 is in both lists.
    int taken = -1;
    for (const auto* at : {&startOf(card), &dueOf(card)}) {
      if (!*at) continue;
      const int offset = calendarDays(first, localDate(**at));
      // Slot 0 stays empty, so the distance itself is the index, from 1 to 8. The lower bound also
      // keeps a negative distance from reaching the cast to size_t.
      if (offset >= 1 && offset < int(ahead.size()) && offset != taken) {
        ahead[size_t(offset)].push_back(&card);
        taken = offset;
      }
    }
  }
  return ahead;
}

}  // namespace

QSet<QString> openCardIds(const DayAgenda& agenda) {
  QSet<QString> ids;
  for (const UpcomingCard& card : agenda.scheduled)
    if (!card.card().completed()) ids.insert(card.card().id());
  // A card that is both scheduled and due yields one id, as the set drops duplicates.
  for (const UpcomingCard& card : agenda.due) ids.insert(card.card().id());
  return ids;
}

// Steps by calendar date, not by 24 hours, so the result is still a midnight across a clock
// change, when a day lasts 23 or 25 hours.
QDateTime stepDay(const QDateTime& day, int n) { return localMidnight(day.date().addDays(n)); }

std::pair<QDateTime, QDateTime> eventsRange(const QDateTime& day) { return {stepDay(day, 0), stepDay(day, 9)}; }

QString daySummary(const DayAgenda& agenda) {
  QStringList parts;
  if (agenda.openCount == 1) parts << QStringLiteral("1 taak");
  if (agenda.openCount > 1) parts << QStringLiteral("%1 taken").arg(agenda.openCount);
  if (agenda.plannedMinutes > 0) parts << formatPlanned(agenda.plannedMinutes) + QStringLiteral(" gepland");
  if (agenda.dueCount == 1) parts << QStringLiteral("1 deadline");
  if (agenda.dueCount > 1) parts << QStringLiteral("%1 deadlines").arg(agenda.dueCount);
  // Zero counts add no part: 3 open cards, no planned minutes and 1 deadline give "3 taken · 1
  // deadline".
  return parts.isEmpty() ? QStringLiteral("Niets gepland") : parts.join(QStringLiteral(" · "));
}

bool isEvening(const QDateTime& day, const QDateTime& now, std::optional<AvailabilityWindow> window) {
  const LocalWall wall = localWall(now);
  if (wall.date != day.date()) return false;
  // Minutes since midnight: with a window ending at 1260 (21:00), 18:30 is 1110 and not yet
  // evening. Without a window the 1080 decides.
  return wall.minute >= std::max(1080, window ? window->end : 0);
}

std::optional<OverloadWarning> overloadWarning(const QDateTime& day, const QDateTime& now, const DayLoad& dayLoad,
                                               bool briefingFolded,
                                               const std::function<DayLoad(const QDateTime&)>& loadOf) {
  const auto load = [](const DayLoad& l) {
    return formatPlanned(l.work()) + QStringLiteral(" te doen, ") + formatPlanned(l.availableMinutes) +
           QStringLiteral(" beschikbaar.");
  };
  // With the briefing unfolded, an over-full shown day is passed over and the search below still
  // runs.
  if (dayLoad.overBy() > 0 && briefingFolded) {
    const QString name = day.date() == localDate(now) ? QStringLiteral("Vandaag") : weekdayTitle(day);
    return OverloadWarning{name + QStringLiteral(" is te vol: ") + load(dayLoad) + QStringLiteral(" Schuif er ") +
                               formatPlanned(dayLoad.overBy()) + QStringLiteral(" door."),
                           std::nullopt};
  }
  // Loads are computed one day at a time and the search stops at the nearest over-full day.
  for (int i = 1; i <= 7; ++i) {
    const QDateTime next = stepDay(day, i);
    const DayLoad l = loadOf(next);
    if (l.overBy() >= 1) return OverloadWarning{weekdayTitle(next) + QStringLiteral(" is te vol: ") + load(l), next};
  }
  return std::nullopt;
}

// Counts by the moment of completion, not by the day shown, so another day's page also counts its
// cards ticked today.
int doneOn(const std::vector<UpcomingCard>& dayCards, const QDateTime& now) {
  const QDate today = localDate(now);
  return int(std::count_if(dayCards.begin(), dayCards.end(), [&](const UpcomingCard& c) {
    const auto& at = c.card().completedAt();
    return at && localDate(*at) == today;
  }));
}

QDate pickerStartDate(const QDateTime& day) { return std::clamp(day.date(), kPickerFirstDate, kPickerLastDate); }

DayModel dayModelFor(const DayViewInput& input) {
  DayModel model;
  const QDateTime& date = input.date;
  const QDateTime now = toLocal(input.now);
  model.isToday = date.date() == now.date();
  model.agenda = splitAgenda(input.dayCards, date, now);
  // The events of the nine days are read once for the layout and every load below.
  const EventDays events(input.events);
  // The layout points into model.agenda.scheduled, so that list must not change after this. Moving
  // the model keeps the pointers valid, since a moved vector hands over its elements in place.
  model.layout = layoutDay(model.agenda.scheduled, events, date);
  model.availability = input.availability.value_or(defaultAvailability());
  model.window = model.availability.forDay(date);
  model.busy = events.busyIntervals(date);
  model.load = loadForDay(input.dayCards, date, model.availability, model.busy, now);
  model.evening = isEvening(date, now, model.window);
  model.tomorrow = stepDay(date, 1);
  // The days ahead read only the upcoming cards that start or are due on them, each card's dates
  // converted once; today alone also counts what is overdue, so it reads them all.
  const std::array<std::vector<const UpcomingCard*>, 9> ahead = upcomingByDayAhead(input.upcoming, date);
  const auto loadOf = [&](const QDateTime& day) {
    const int offset = calendarDays(date.date(), day.date());
    // The test for today comes first because today can lie within the range: with yesterday shown
    // it is at distance 1, yet needs the whole list for its overdue cards.
    if (day.date() == now.date() || offset < 1 || offset >= int(ahead.size())) {
      return loadForDay(input.upcoming, day, model.availability, events.busyIntervals(day), now);
    }
    return loadForGroupedDay(ahead[size_t(offset)], day, model.availability, events.busyIntervals(day), now);
  };
  if (model.evening) model.tomorrowLoad = loadOf(model.tomorrow);
  // Needs model.load, set above, for the free time that is left.
  if (model.isToday) model.focusPicks = pickFocus(input.upcoming, now, input.energy, model.load.free());
  model.picksNeedTime = std::any_of(model.focusPicks.begin(), model.focusPicks.end(), [&](const FocusPick& p) {
    const auto& start = startOf(p.card);
    // Compares instants, so a pick starting exactly now needs no new time.
    return !start || instantMsecs(*start) < instantMsecs(now);
  });
  model.doneToday = doneOn(input.dayCards, now);
  model.overload = overloadWarning(date, now, model.load, input.briefingFolded, loadOf);
  model.allDay = events.allDayOn(date);
  model.summary = daySummary(model.agenda);
  // A day with only due cards and no scheduled ones never counts as done.
  model.arcDone = model.agenda.openCount == 0 && !model.agenda.scheduled.empty();
  if (input.openSeen) {
    // Gone from the day yet still open elsewhere: moved away. A ticked card leaves the upcoming
    // cards too (an overdue one also leaves the day once ticked).
    QSet<QString> onDay, stillOpen;
    for (const UpcomingCard& card : input.dayCards) onDay.insert(card.card().id());
    for (const UpcomingCard& card : input.upcoming)
      if (!card.card().completed()) stillOpen.insert(card.card().id());
    // If A and B were seen open and B is now gone from the day, B still open among the upcoming
    // cards makes this false; B absent there counts as ticked.
    model.arcAllTicked = std::none_of(input.openSeen->begin(), input.openSeen->end(),
                                      [&](const QString& id) { return !onDay.contains(id) && stillOpen.contains(id); });
  }
  model.firstMinute = firstMinuteFor(model.layout.blocks, model.layout.events, model.agenda.dueTimed, date);
  model.dayLabel = formatDutch(date, QStringLiteral("EEEE d MMMM"));
  return model;
}

}  // namespace quorvel
