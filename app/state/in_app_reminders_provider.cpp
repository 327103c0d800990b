#include "app/state/in_app_reminders_provider.h"

#include <QSet>

namespace quorvel {

const NotifierProvider<InAppRemindersNotifier> inAppRemindersProvider;

void InAppRemindersNotifier::add(const QList<UpcomingCard>& reminders) {
  QList<UpcomingCard> next = state();
  QSet<QString> present;
  for (const UpcomingCard& entry : next) present.insert(entry.card().id());
  // Entries of one call are not compared with each other: the caller gives one per card.
  for (const UpcomingCard& entry : reminders) {
    if (!present.contains(entry.card().id())) next.append(entry);
  }
  setState(std::move(next));
}

void InAppRemindersNotifier::dismiss(const QString& cardId) {
  QList<UpcomingCard> next = state();
  next.removeIf([&](const UpcomingCard& entry) { return entry.card().id() == cardId; });
  setState(std::move(next));
}

}  // namespace quorvel
