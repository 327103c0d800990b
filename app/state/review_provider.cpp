/*
 * Loads the review for a day by letting weekRange turn the day into the two ends that the
 * repository call takes.
 */
#include "app/state/review_provider.h"

#include "app/services/date_utils.h"
#include "app/state/repository_load.h"

namespace quorvel {

const FutureProviderFamily<ReviewData, QDateTime> reviewProvider(
    [](Ref& ref, const QDateTime& day) -> QCoro::Task<ReviewData> {
      const std::pair<QDateTime, QDateTime> week = weekRange(day);
      return loadFromRepository(ref, &QuorvelRepository::fetchReview, week.first, week.second);
    },
    Lifetime::autoDispose);

}  // namespace quorvel
