#pragma once

#include <QDateTime>
#include <QString>

#include "platform/export.h"

// The "Vandaag" page's header title and the weekday names the day view shows.
namespace quorvel {

enum class TodayView { day, week, list };

// The full Dutch weekday of the timestamp's own date, first letter in upper case ("Zaterdag").
QUORVEL_EXPORT QString weekdayTitle(const QDateTime& day);

// "Vandaag" for the list, "Week" for the week; for the day the distance in calendar days from
// now's local date to the shown date: "Vandaag", "Morgen", "Gisteren", else the weekday.
QUORVEL_EXPORT QString todayTitle(TodayView view, const QDateTime& shown, const QDateTime& now);

}  // namespace quorvel
