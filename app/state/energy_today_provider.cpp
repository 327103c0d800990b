/*
 * Remembers the energy level picked for today in the preference store. Reading falls back to the
 * default when the stored text is missing, malformed or from another day, and setting changes the
 * live value before storing it with today's date.
 */
#include "app/state/energy_today_provider.h"

#include "app/state/today_text.h"
#include "platform/clock.h"
#include "platform/preference_store_provider.h"

namespace quorvel {

namespace {

const QString energyKey = QStringLiteral("energy_today");

}  // namespace

const NotifierProvider<EnergyToday> energyTodayProvider;

int EnergyToday::build() {
  try {
    const auto text = ref().read(preferenceStoreProvider)->getString(energyKey);
    if (!text) return defaultLevel;
    const QStringList parts = text->split(QLatin1Char('|'));
    if (parts.size() != 2 || parts[0] != todayText(ref().read(clockProvider)())) return defaultLevel;
    bool ok = false;
    // Text that is no number clears ok; a stored 7 parses but lies outside 1 to 3. Both end as the
    // default.
    const int level = parts[1].toInt(&ok, 10);
    return ok && level >= 1 && level <= 3 ? level : defaultLevel;
  } catch (const std::exception&) {
    return defaultLevel;
  }
}

void EnergyToday::set(int level) {
  if (!mounted()) return;
  setState(level);
  try {
    const QString today = todayText(ref().read(clockProvider)());
    ref().read(preferenceStoreProvider)->setString(energyKey, today + QLatin1Char('|') + QString::number(level));
  } catch (const std::exception&) {
  }
}

}  // namespace quorvel
