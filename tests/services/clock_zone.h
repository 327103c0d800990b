#pragma once

#include "tests/support/qstring_printer.h"

#include <QDateTime>
#include <QString>
#include <ostream>

// Tests run under TZ=Europe/Amsterdam and again under TZ=UTC; cases around the clock changes
// expect what the running zone does.
namespace quorvel::test {

inline bool amsterdamClock() {
  return QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::LocalTime).offsetFromUtc() == 3600 &&
         QDateTime(QDate(2026, 7, 15), QTime(12, 0), Qt::LocalTime).offsetFromUtc() == 7200;
}

// Local wall time; a skipped time is not asked for here.
inline QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

inline QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// The clock changes of 2026 in Europe/Amsterdam: forward on 29 March, back on 25 October.
inline const QDate kSpringForward(2026, 3, 29);
inline const QDate kFallBack(2026, 10, 25);

}  // namespace quorvel::test

// Readable failures for the Qt values the planning tests compare.
inline void PrintTo(const QDateTime& t, std::ostream* os) { *os << t.toString(Qt::ISODateWithMs).toStdString(); }
inline void PrintTo(const QDate& d, std::ostream* os) { *os << d.toString(Qt::ISODate).toStdString(); }
inline void PrintTo(const QTime& t, std::ostream* os) { *os << t.toString(Qt::ISODate).toStdString(); }
