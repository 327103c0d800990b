#pragma once

#include "app/models/upcoming_card.h"
#include "platform/provider_container.h"

#include <QList>

namespace quorvel {

// The cards of the calendar screen; the server chooses the period. Discarding it loads again.
class CalendarCardsNotifier : public AsyncNotifier<QList<UpcomingCard>> {
public:
  QCoro::Task<QList<UpcomingCard>> build() override;
};

extern const NotifierProvider<CalendarCardsNotifier> calendarCardsProvider;

}  // namespace quorvel
