/*
 * Loads and saves a set of reminder keys as one string list in the preference store, turning a
 * null store or a thrown standard exception into no result or no write.
 */
#include "app/services/fired_reminders.h"

#include <QStringList>

namespace quorvel {

namespace {

const QString firedRemindersKey = QStringLiteral("reminders_fired");

}  // namespace

std::optional<QSet<QString>> readFiredReminders(PreferenceStore* store) {
  if (!store) return std::nullopt;
  try {
    // A list that was never stored reads as an empty set, which callers can tell apart from none.
    const QStringList keys = store->getStringList(firedRemindersKey).value_or(QStringList());
    return QSet<QString>(keys.begin(), keys.end());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void writeFiredReminders(PreferenceStore* store, const QSet<QString>& keys) {
  if (!store) return;
  try {
    store->setStringList(firedRemindersKey, QStringList(keys.begin(), keys.end()));
  } catch (const std::exception&) {
  }
}

}  // namespace quorvel
