#include "app/state/calendar_cards_provider.h"

#include "app/state/repository_provider.h"

namespace quorvel {

const NotifierProvider<CalendarCardsNotifier> calendarCardsProvider;

QCoro::Task<QList<UpcomingCard>> CalendarCardsNotifier::build() {
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  QList<UpcomingCard> cards = co_await repository->fetchCalendar();
  co_return cards;
}

}  // namespace quorvel
