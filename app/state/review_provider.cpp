#include "app/state/review_provider.h"

#include "app/services/date_utils.h"
#include "app/state/repository_provider.h"

namespace quorvel {

const FutureProviderFamily<ReviewData, QDateTime> reviewProvider(
    [](Ref& ref, const QDateTime& day) -> QCoro::Task<ReviewData> {
      const std::pair<QDateTime, QDateTime> week = weekRange(day);
      const std::shared_ptr<QuorvelRepository> repository = ref.read(repositoryProvider);
      ReviewData review = co_await repository->fetchReview(week.first, week.second);
      co_return review;
    },
    Lifetime::autoDispose);

}  // namespace quorvel
