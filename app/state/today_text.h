#pragma once

#include <QDateTime>
#include <QString>

namespace quorvel {

// The local date of `now` as year, month and day joined by "-", month and day with two digits:
// "2025-03-07". Device preferences that count for one day only carry it.
QString todayText(const QDateTime& now);

}  // namespace quorvel
