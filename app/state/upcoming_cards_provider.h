#pragma once

#include "app/models/upcoming_card.h"
#include "platform/provider_container.h"

#include <QList>

namespace quorvel {

// The cards with dates across all boards; the server chooses which and for what period.
class UpcomingCardsNotifier : public AsyncNotifier<QList<UpcomingCard>> {
public:
  QCoro::Task<QList<UpcomingCard>> build() override;

  // Replaces the value with a fresh fetch, also while writes are in flight, so every observer
  // hears of it. Never fails: a failed fetch keeps the value.
  QCoro::Task<void> silentRefresh();
};

extern const NotifierProvider<UpcomingCardsNotifier> upcomingCardsProvider;

}  // namespace quorvel
