#pragma once

#include "app/models/upcoming_card.h"
#include "platform/provider_container.h"

#include <QList>

namespace quorvel {

// The cards of the calendar screen; the server chooses the period. Discarding it loads again.
class CalendarCardsNotifier : public AsyncNotifier<QList<UpcomingCard>> {
public:
  QCoro::Task<QList<UpcomingCard>> build() override;

  // How many cards of the value's load could not be read; set before the value is.
  int unreadable() const { return _unreadable; }

private:
  int _unreadable = 0;
};

extern const NotifierProvider<CalendarCardsNotifier> calendarCardsProvider;

}  // namespace quorvel
