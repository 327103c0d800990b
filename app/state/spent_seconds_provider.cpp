/*
 * Reads and records focus time through the repository. A write whose outcome is unclear is settled
 * by looking the period up on the server, matched by card and approximate start.
 */
#include "app/state/spent_seconds_provider.h"

#include "app/models/review_data.h"
#include "app/state/checked_write.h"
#include "app/state/repository_load.h"

#include <cstdlib>

namespace quorvel {

const FutureProviderFamily<int, QString> spentSecondsProvider(repositoryLoad(&QuorvelRepository::fetchSpentSeconds),
                                                              Lifetime::autoDispose);

QCoro::Task<int> fetchSpentSeconds(ProviderContainer& state, QString cardId) {
  const auto repository = state.read(repositoryProvider);
  co_return co_await repository->fetchSpentSeconds(cardId);
}

QCoro::Task<std::optional<int>> heldFocusPeriod(ProviderContainer& state, QString cardId, QDateTime start) {
  const auto repository = state.read(repositoryProvider);
  // Asks for one second either side: a start of 12:00:00 searches 11:59:59 to 12:00:01.
  const ReviewData periods = co_await repository->fetchReview(start.addSecs(-1), start.addSecs(1));
  for (const ReviewSession& period : periods.sessions()) {
    // A start sent as 12:00:00.700 and kept as 12:00:00 is 700 ms off and matches; a full second
    // does not.
    if (period.cardId() == cardId && std::abs(period.startedAt().msecsTo(start)) < 1000) co_return period.seconds();
  }
  co_return std::nullopt;
}

QCoro::Task<void> addFocusPeriod(ProviderContainer& state, QString cardId, QDateTime start, int seconds) {
  const auto repository = state.read(repositoryProvider);
  co_await checkedWrite([repository, cardId, start,
                         seconds]() -> QCoro::Task<void> { co_await repository->addSession(cardId, start, seconds); },
                        [&state, cardId, start]() -> QCoro::Task<bool> {
                          // The length is not compared, so a period of another length at that
                          // start also counts. The check uses `state` by reference, so the
                          // container must outlive the task.
                          const std::optional<int> held = co_await heldFocusPeriod(state, cardId, start);
                          co_return held.has_value();
                        });
}

}  // namespace quorvel
