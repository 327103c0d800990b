/*
 * Loads the calendar's cards through the shared repository loader and records how many were left
 * out before returning the readable ones, so the count belongs to the same load.
 */
#include "app/state/calendar_cards_provider.h"

#include "app/state/repository_load.h"

namespace quorvel {

const NotifierProvider<CalendarCardsNotifier> calendarCardsProvider;

QCoro::Task<QList<UpcomingCard>> CalendarCardsNotifier::build() {
  const auto self = keepAlive();
  ReadableRecords<UpcomingCard> read = co_await loadFromRepository(ref(), &QuorvelRepository::fetchCalendarRecords);
  _unreadable = read.leftOut;
  co_return std::move(read.records);
}

}  // namespace quorvel
