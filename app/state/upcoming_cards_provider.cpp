#include "app/state/upcoming_cards_provider.h"

#include "app/state/repository_provider.h"

namespace quorvel {

const NotifierProvider<UpcomingCardsNotifier> upcomingCardsProvider;

QCoro::Task<QList<UpcomingCard>> UpcomingCardsNotifier::build() {
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  QList<UpcomingCard> cards = co_await repository->fetchUpcoming();
  co_return cards;
}

QCoro::Task<void> UpcomingCardsNotifier::silentRefresh() {
  const auto self = keepAlive();
  QList<UpcomingCard> cards;
  try {
    const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
    cards = co_await repository->fetchUpcoming();
  } catch (...) {
    co_return;
  }
  setData(std::move(cards));
}

}  // namespace quorvel
