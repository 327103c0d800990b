#pragma once

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/models/availability.h"
#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "app/services/capacity.h"
#include "app/services/day_layout.h"
#include "app/services/focus.h"
#include "app/services/minute_window.h"
#include "platform/export.h"

// Everything the day view shows that follows from its observed values, computed in one pass per
// build, so the view itself only lays out and wires actions.
namespace quorvel {

// What the day view observes at one build. The lists are referred to, not copied: they must
// outlive the model made from them.
struct DayViewInput {
  QDateTime date;                             // the day shown, at local midnight
  QDateTime now;                              // the view's own current time
  const std::vector<UpcomingCard>& dayCards;  // the day's agenda cards
  const std::vector<CalEvent>& events;        // the events window; empty while it loads or failed
  const std::vector<UpcomingCard>& upcoming;  // empty while it loads or failed
  std::optional<Availability> availability;   // none while it loads: 09:00 to 21:00 every day
  int energy = 2;
  bool briefingFolded = false;
  // Ids of the day's cards the view showed open before: one that has left the day and is still
  // among the open upcoming cards was moved away, not ticked.
  const QSet<QString>* openSeen = nullptr;
};

struct OverloadWarning {
  QString message;
  std::optional<QDateTime> day;  // the day a tap shows; none for the day itself, which has no tap
};

// Move-only: the layout points into the agenda's cards and the input's events.
struct DayModel {
  DayModel() = default;
  DayModel(DayModel&&) = default;
  DayModel& operator=(DayModel&&) = default;
  DayModel(const DayModel&) = delete;
  DayModel& operator=(const DayModel&) = delete;

  bool isToday = false;
  DayAgenda agenda;
  DayLayout layout;
  Availability availability;
  std::optional<AvailabilityWindow> window;  // none on a day off
  std::vector<MinuteInterval> busy;
  DayLoad load;
  bool evening = false;
  QDateTime tomorrow;
  std::optional<DayLoad> tomorrowLoad;  // only in the evening
  std::vector<FocusPick> focusPicks;    // only on today
  bool picksNeedTime = false;           // a pick without a start or starting before now
  int doneToday = 0;
  std::optional<OverloadWarning> overload;
  std::vector<const CalEvent*> allDay;
  QString summary;
  bool arcDone = false;      // nothing open and at least one scheduled card
  bool arcAllTicked = true;  // no card seen open on the day has left it for another day
  int firstMinute = 360;
  QString dayLabel;  // "EEEE d MMMM"
};

QUORVEL_EXPORT DayModel dayModelFor(const DayViewInput& input);

// The local midnight n calendar days after the day (before it for a negative n).
QUORVEL_EXPORT QDateTime stepDay(const QDateTime& day, int n);

// The events window of the day view: its day's local midnight to the local midnight 9 days on.
QUORVEL_EXPORT std::pair<QDateTime, QDateTime> eventsRange(const QDateTime& day);

// "3 taken · 1 u 15 gepland · 1 deadline", or "Niets gepland".
QUORVEL_EXPORT QString daySummary(const DayAgenda& agenda);

// On today from the later of 18:00 and the window's end (a day off ends at 0).
QUORVEL_EXPORT bool isEvening(const QDateTime& day, const QDateTime& now, std::optional<AvailabilityWindow> window);

// The day's own over-full warning while the briefing is folded, else the first over-full day of
// the seven that follow, by `loadOf`.
QUORVEL_EXPORT std::optional<OverloadWarning> overloadWarning(const QDateTime& day, const QDateTime& now,
                                                              const DayLoad& dayLoad, bool briefingFolded,
                                                              const std::function<DayLoad(const QDateTime&)>& loadOf);

// The ids of the day's open cards: the scheduled ones and the due ones.
QUORVEL_EXPORT QSet<QString> openCardIds(const DayAgenda& agenda);

// The day's cards completed on now's local date.
QUORVEL_EXPORT int doneOn(const std::vector<UpcomingCard>& dayCards, const QDateTime& now);

// The date picker's first selection: the day, kept inside the picker's range.
QUORVEL_EXPORT QDate pickerStartDate(const QDateTime& day);
inline const QDate kPickerFirstDate(2020, 1, 1);
inline const QDate kPickerLastDate(2100, 1, 1);

}  // namespace quorvel
