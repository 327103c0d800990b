/*
 * Keeps the notification settings in memory and mirrors them to the preference store. Loading
 * falls back to the default value by value, and publishes one complete set only after every read
 * has succeeded, so a store that throws halfway leaves nothing half loaded. Updating goes the
 * other way round: the new value is published first and written afterwards.
 */
#include "app/state/notification_prefs_provider.h"

#include "platform/preference_store_provider.h"

#include <algorithm>
#include <limits>

namespace quorvel {

namespace {

const QString briefingKey = QStringLiteral("notify_briefing");
const QString briefingAtKey = QStringLiteral("notify_briefing_at");
const QString startLeadKey = QStringLiteral("notify_start_lead");
const QString closeDayKey = QStringLiteral("notify_close_day");
const QString closeDayAtKey = QStringLiteral("notify_close_day_at");

// A minute of the day runs from 0 (00:00) to 1439 (23:59); a missing value, -1 or 1440 gives the
// fallback. The range check comes before the cast, so the narrowing to int cannot lose anything.
int minuteOfDay(std::optional<qint64> stored, int fallback) {
  return stored && *stored >= 0 && *stored <= 1439 ? static_cast<int>(*stored) : fallback;
}

}  // namespace

const NotifierProvider<NotificationPrefsNotifier> notificationPrefsProvider;

NotificationPrefs NotificationPrefsNotifier::build() {
  _load();
  return NotificationPrefs();
}

void NotificationPrefsNotifier::_load() {
  const NotificationPrefs::Fields defaults;
  NotificationPrefs::Fields loaded;
  try {
    const auto store = ref().read(preferenceStoreProvider);
    const std::optional<qint64> lead = store->getInt(startLeadKey);
    // Three stored states stay distinct: no key means the default lead, 0 or less means no lead at
    // all, and a positive number is the lead itself.
    if (!lead) {
      loaded.startLead = defaults.startLead;
    } else if (*lead <= 0) {
      loaded.startLead = std::nullopt;
    } else {
      // Clamped while still 64 bits wide: 3000000000 becomes 2147483647 instead of wrapping in the
      // cast.
      loaded.startLead = static_cast<int>(std::min<qint64>(*lead, std::numeric_limits<int>::max()));
    }
    loaded.briefing = store->getBool(briefingKey).value_or(defaults.briefing);
    loaded.briefingMinute = minuteOfDay(store->getInt(briefingAtKey), defaults.briefingMinute);
    loaded.closeDay = store->getBool(closeDayKey).value_or(defaults.closeDay);
    loaded.closeMinute = minuteOfDay(store->getInt(closeDayAtKey), defaults.closeMinute);
  } catch (const std::exception&) {
    return;  // an unreadable store keeps the defaults
  }
  setState(NotificationPrefs(loaded));
}

QCoro::Task<void> NotificationPrefsNotifier::update(NotificationPrefs prefs) {
  if (!mounted()) co_return;
  setState(prefs);
  try {
    const auto store = ref().read(preferenceStoreProvider);
    store->setBool(briefingKey, prefs.briefing());
    store->setInt(briefingAtKey, prefs.briefingMinute());
    // No lead is written as 0, which loading turns back into none; leaving the key out would bring
    // the default back.
    store->setInt(startLeadKey, prefs.startLead().value_or(0));
    store->setBool(closeDayKey, prefs.closeDay());
    store->setInt(closeDayAtKey, prefs.closeMinute());
  } catch (const std::exception&) {
    // the rest stays unwritten; the value keeps `prefs` for this run
  }
}

}  // namespace quorvel
