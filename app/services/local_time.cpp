#include "app/services/local_time.h"

#include <QTimeZone>
#include <algorithm>
#include <vector>

namespace quorvel {

namespace {

constexpr qint64 kDayMsecs = 86'400'000;
constexpr qint64 kEpochJulianDay = 2'440'588;  // 1 January 1970

qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// What Qt's local time (the C library) says; the slow path.
int libraryOffsetSecsAt(qint64 msecs) { return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime).offsetFromUtc(); }

// The system zone's offsets between its transitions, looked up by binary search.
class ZoneTable {
public:
  ZoneTable() { load(); }

  void load() {
    _at.clear();
    _offsets.clear();
    _daylight.clear();
    _cached = false;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid()) return;
    _from = QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    _until = QDateTime(QDate(2101, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const QTimeZone::OffsetData first = zone.offsetData(QDateTime::fromMSecsSinceEpoch(_from, Qt::UTC));
    _offsets.push_back(first.offsetFromUtc);
    _daylight.push_back(first.daylightTimeOffset != 0);
    qint64 last = _from - 1;
    for (;;) {
      QTimeZone::OffsetData next = zone.nextTransition(QDateTime::fromMSecsSinceEpoch(last, Qt::UTC));
      // Qt 6.4 finds nothing after the zone file's last transition itself; a millisecond later
      // it goes on with the zone's rule.
      if (!next.atUtc.isValid()) next = zone.nextTransition(QDateTime::fromMSecsSinceEpoch(last + 1, Qt::UTC));
      if (!next.atUtc.isValid()) break;
      const qint64 at = next.atUtc.toMSecsSinceEpoch();
      if (at <= last || at >= _until) break;
      _at.push_back(at);
      _offsets.push_back(next.offsetFromUtc);
      _daylight.push_back(next.daylightTimeOffset != 0);
      last = at;
    }
    _cached = true;
    if (!agreesWithLibrary()) {
      _cached = false;
      _at.clear();
    }
  }

  bool cached() const { return _cached; }

  int offsetSecsAt(qint64 msecs) const {
    if (!_cached || msecs < _from || msecs >= _until) return libraryOffsetSecsAt(msecs);
    return _offsets[index(msecs)];
  }

  bool daylightAt(qint64 msecs) const {
    if (!_cached || msecs < _from || msecs >= _until) {
      return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime).isDaylightTime();
    }
    return _daylight[index(msecs)];
  }

private:
  size_t index(qint64 msecs) const { return size_t(std::upper_bound(_at.begin(), _at.end(), msecs) - _at.begin()); }

  // Qt's zone data and the C library may read a zone differently (a TZ rule text, an empty TZ):
  // compare them on both sides of every transition of the years that matter and on sample days.
  bool agreesWithLibrary() const {
    const qint64 from = QDateTime(QDate(1990, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 to = QDateTime(QDate(2060, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    for (const qint64 at : _at) {
      if (at < from || at > to) continue;
      if (offsetSecsAt(at - 1) != libraryOffsetSecsAt(at - 1) || offsetSecsAt(at) != libraryOffsetSecsAt(at)) {
        return false;
      }
    }
    for (int year = 1990; year < 2060; year += 5) {
      for (const int month : {1, 7}) {
        const qint64 at = QDateTime(QDate(year, month, 15), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
        if (offsetSecsAt(at) != libraryOffsetSecsAt(at)) return false;
      }
    }
    return true;
  }

  std::vector<qint64> _at;    // transition instants, ascending
  std::vector<int> _offsets;  // _offsets[i] holds before _at[i]; the last one after every transition
  std::vector<bool> _daylight;
  qint64 _from = 0;  // the span the table covers; the library answers outside it
  qint64 _until = 0;
  bool _cached = false;
};

ZoneTable& zone() {
  static ZoneTable table;
  return table;
}

// The wall clock of an instant, as milliseconds of a UTC clock showing the same date and time.
qint64 wallOf(qint64 epochMsecs) { return epochMsecs + zone().offsetSecsAt(epochMsecs) * qint64(1000); }

// The instant of a wall time. A repeated one is its first occurrence unless `daylight` names the
// other; a skipped one is read with the offset from before the gap, which lands after it.
qint64 instantOfWall(qint64 wall, std::optional<bool> daylight) {
  // Offsets a day either side: one of them holds at the wall time unless the clock skips it.
  const int before = zone().offsetSecsAt(wall - kDayMsecs);
  const int after = zone().offsetSecsAt(wall + kDayMsecs);
  const qint64 first = wall - before * qint64(1000);
  if (before == after) return first;  // no clock change near
  const qint64 second = wall - after * qint64(1000);
  const bool firstHolds = wallOf(first) == wall;
  if (firstHolds && first != second && daylight && wallOf(second) == wall && zone().daylightAt(first) != *daylight &&
      zone().daylightAt(second) == *daylight) {
    return second;
  }
  if (firstHolds || wallOf(second) != wall) return first;
  return second;
}

}  // namespace

void refreshSystemZone() { zone().load(); }

qint64 instantMsecs(const QDateTime& t) {
  if (t.timeSpec() != Qt::LocalTime || !t.isValid() || !zone().cached()) return t.toMSecsSinceEpoch();
  const qint64 wall = (t.date().toJulianDay() - kEpochJulianDay) * kDayMsecs + t.time().msecsSinceStartOfDay();
  return instantOfWall(wall, t.isDaylightTime());
}

LocalWall localWallAt(qint64 epochMsecs) {
  const qint64 wall = wallOf(epochMsecs);
  const qint64 days = floorDiv(wall, kDayMsecs);
  return {QDate::fromJulianDay(days + kEpochJulianDay), int((wall - days * kDayMsecs) / 60'000)};
}

qint64 localInstantMsecs(QDate date, int minute) {
  const int days = int(floorDiv(minute, 1440));
  const int rest = minute - days * 1440;
  const qint64 wall = (date.toJulianDay() + days - kEpochJulianDay) * kDayMsecs + rest * qint64(60'000);
  return instantOfWall(wall, std::nullopt);
}

QDateTime localDateTime(QDate date, int minute) {
  return QDateTime::fromMSecsSinceEpoch(localInstantMsecs(date, minute), Qt::LocalTime);
}

std::optional<std::pair<int, int>> skippedWallMinutes(QDate date) {
  const auto [dayStart, dayEnd] = dayBoundsMsecs(date);
  const qint64 length = (dayEnd - dayStart) / 60'000;
  if (length >= 1440) return std::nullopt;
  const int gap = int(1440 - length);
  // Counted from noon the day before, wall minute m lies 720 + m minutes on until the gap ends,
  // and `gap` minutes fewer from there on: search for that end.
  const qint64 base = localInstantMsecs(date.addDays(-1), 720);
  const auto afterGap = [&](int m) { return localInstantMsecs(date, m) - base != (720 + qint64(m)) * 60'000; };
  int lo = 0;
  int hi = 1440;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (afterGap(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return std::pair{lo - gap, lo};
}

}  // namespace quorvel
