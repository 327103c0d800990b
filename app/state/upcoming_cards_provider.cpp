#include "app/state/upcoming_cards_provider.h"

#include "app/state/repository_load.h"

namespace quorvel {

const NotifierProvider<UpcomingCardsNotifier> upcomingCardsProvider;

QCoro::Task<QList<UpcomingCard>> UpcomingCardsNotifier::build() {
  return loadFromRepository(ref(), &QuorvelRepository::fetchUpcoming);
}

QCoro::Task<void> UpcomingCardsNotifier::silentRefresh() {
  const auto self = keepAlive();
  QList<UpcomingCard> cards;
  try {
    cards = co_await build();
  } catch (...) {
    // A list that never loaded tells why it fails now, not why it failed first.
    if (const AsyncValue<QList<UpcomingCard>> shown = state(); shown.isError() && !shown.hasValue())
      setState(AsyncValue<QList<UpcomingCard>>::error(std::current_exception()));
    co_return;
  }
  setData(std::move(cards));
}

}  // namespace quorvel
