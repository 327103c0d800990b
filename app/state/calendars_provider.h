#pragma once

#include "app/models/calendar_source.h"
#include "platform/provider_container.h"

#include <QList>
#include <QString>

namespace quorvel {

// The user's linked calendar feeds. Every change of them discards the events of every window.
class CalendarsNotifier : public AsyncNotifier<QList<CalendarSource>> {
public:
  QCoro::Task<QList<CalendarSource>> build() override;

  // Subscribes to the iCal address (the caller trims it) and appends the new source.
  QCoro::Task<void> add(QString url);
  QCoro::Task<void> remove(QString id);
  // Has the server fetch the feed now; the returned source takes the old one's place.
  QCoro::Task<void> refresh(QString id);
  // Shows the flag at once and goes back to the previous list when the server refuses it.
  QCoro::Task<void> setEnabled(QString id, bool enabled);

private:
  // The current value after a server call: none counts as an empty list; a holder that failed
  // with no earlier data raises its failure.
  QList<CalendarSource> currentOrEmpty() const;
  void _eventsChanged();
};

extern const NotifierProvider<CalendarsNotifier> calendarsProvider;

}  // namespace quorvel
