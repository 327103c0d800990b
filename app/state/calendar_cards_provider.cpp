#include "app/state/calendar_cards_provider.h"

#include "app/state/repository_load.h"

namespace quorvel {

const NotifierProvider<CalendarCardsNotifier> calendarCardsProvider;

QCoro::Task<QList<UpcomingCard>> CalendarCardsNotifier::build() {
  return loadFromRepository(ref(), &QuorvelRepository::fetchCalendar);
}

}  // namespace quorvel
