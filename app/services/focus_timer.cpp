/*
 * Turns focus session times into display texts and into a suggested card duration.
 */
#include "app/services/focus_timer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quorvel {

namespace {

QString twoDigits(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

QString formatClock(std::chrono::milliseconds duration) {
  // Part seconds are cut off, so 59,999 ms shows 00:59, and a negative duration shows 00:00.
  const qint64 s = std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
  const qint64 hours = s / 3600;
  const qint64 minutes = s / 60 % 60;
  const qint64 seconds = s % 60;
  if (hours == 0) return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
  return QString::number(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
}

QString formatSpent(qint64 seconds) {
  // Rounds to the nearest minute: 29 seconds is still under a minute, 30 gives 1 min and 90 gives
  // 2 min.
  const qint64 m = std::llround(double(seconds) / 60.0);
  if (m < 1) return QStringLiteral("minder dan een minuut");
  if (m < 60) return QString::number(m) + QStringLiteral(" min");
  if (m % 60 == 0) return QString::number(m / 60) + QStringLiteral(" u");
  return QString::number(m / 60) + QStringLiteral(" u ") + QString::number(m % 60) + QStringLiteral(" min");
}

std::optional<int> suggestDuration(std::optional<int> currentMinutes, qint64 elapsedSeconds) {
  // To the nearest five minutes: 1000 seconds is 16.7 minutes and gives 15. Under two and a half
  // minutes gives 0, so no suggestion.
  qint64 s = std::llround(double(elapsedSeconds) / 60.0 / 5.0) * 5;
  if (s < 5) return std::nullopt;
  s = std::min<qint64>(s, 1440);
  if (!currentMinutes) return int(s);
  const qint64 delta = std::llabs(s - *currentMinutes);
  // The change must be at least 10 minutes and a quarter of the plan: for 60 planned, 50 suggests
  // nothing but 45 does.
  if (delta >= 10 && double(delta) >= 0.25 * *currentMinutes) return int(s);
  return std::nullopt;
}

}  // namespace quorvel
