#pragma once

#include "app/models/upcoming_card.h"
#include "app/services/auto_plan.h"
#include "app/services/snooze.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <vector>

namespace quorvel {

class MessageBar;
class ProviderContainer;

// Where the day's writes go. The writes below run to their end also when the view that started
// them is gone: they hold the holders they write through, reach the message bar only through its
// guard, and never touch a view.
struct DayWrites {
  ProviderContainer& state;
  QPointer<MessageBar> messages;
  QDateTime day;  // the day shown, at local midnight
  QDateTime now;  // the view's own current time
};

// At once on the day's agenda, then to the server, with the announced undo entry `label`.
QUORVEL_EXPORT QCoro::Task<void> scheduleOnDay(DayWrites writes, UpcomingCard card, int start, int minutes,
                                               QString label);
// Completes or reopens; a failure goes on to the caller.
QUORVEL_EXPORT QCoro::Task<void> toggleOnDay(DayWrites writes, UpcomingCard card);
// The confirmed plan, one card after the other, undone by one announced entry `label`.
QUORVEL_EXPORT QCoro::Task<void> applyDayPlan(DayWrites writes, QString label, std::vector<PlanMove> moves,
                                              std::vector<UpcomingCard> postponed);
// A card in the inbox at `minute` of the day for `minutes`, titled by what quick add leaves of
// `typed`; says "Toevoegen is niet gelukt." when that fails, and then gives false, so the caller
// can give the text back.
QUORVEL_EXPORT QCoro::Task<bool> addOnDay(DayWrites writes, int minute, int minutes, QString typed);

// A deadline list row's snooze, on the card's board holder (loaded afresh when it misses the card).
QUORVEL_EXPORT QCoro::Task<void> snoozeUpcoming(ProviderContainer& state, UpcomingCard card, Snooze choice);

}  // namespace quorvel
