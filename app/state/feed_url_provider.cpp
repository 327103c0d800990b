/*
 * Loads the calendar feed's address and lets it be replaced or removed. Both changes wait for the
 * server before touching the state, so a call that throws never reaches setData.
 */
#include "app/state/feed_url_provider.h"

#include "app/state/repository_load.h"

namespace quorvel {

const NotifierProvider<FeedUrlNotifier> feedUrlProvider;

QCoro::Task<std::optional<QString>> FeedUrlNotifier::build() {
  return loadFromRepository(ref(), &QuorvelRepository::fetchFeedUrl);
}

QCoro::Task<void> FeedUrlNotifier::create() {
  const auto self = keepAlive();
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  QString url = co_await repository->createFeedUrl();
  setData(std::move(url));
}

QCoro::Task<void> FeedUrlNotifier::remove() {
  const auto self = keepAlive();
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  co_await repository->deleteFeedUrl();
  // An empty optional is a loaded value here: there is no feed.
  setData(std::nullopt);
}

}  // namespace quorvel
