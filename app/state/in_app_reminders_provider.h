#pragma once

#include "app/models/upcoming_card.h"
#include "platform/provider_container.h"

#include <QList>
#include <QString>

namespace quorvel {

// The reminder banners of the window, in the order in which they arrived; one card has at most
// one. Emptied by the root frame at every sign-in change.
class InAppRemindersNotifier : public Notifier<QList<UpcomingCard>> {
public:
  QList<UpcomingCard> build() override { return {}; }

  // Appends the entries whose card has no banner yet.
  void add(const QList<UpcomingCard>& reminders);
  // Removes every banner of the card.
  void dismiss(const QString& cardId);
};

extern const NotifierProvider<InAppRemindersNotifier> inAppRemindersProvider;

}  // namespace quorvel
