#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <cstddef>

namespace quorvel {

// How the key of a holder family is compared and hashed. The default uses == and qHash, which
// value records provide next to their fields.
template <typename K>
struct ProviderKey {
  static bool equal(const K& a, const K& b) { return a == b; }
  static std::size_t hash(const K& key) {
    using ::qHash;  // Qt's own, also when quorvel declares a qHash of its own
    return qHash(key);
  }
};

// Two date-times are one key when they have the same time spec and name the same instant: a
// local 14:00 and the same instant in UTC are two keys. Local ones compare by their wall clock
// reading, which Qt holds: their instant is the C library's mktime, which stats the zone file on
// every call when TZ is unset. The one reading a night the clock goes back shows twice is one key.
template <>
struct ProviderKey<QDateTime> {
  static bool equal(const QDateTime& a, const QDateTime& b) {
    if (a.isValid() != b.isValid()) return false;
    if (!a.isValid()) return true;
    if (a.timeSpec() != b.timeSpec()) return false;
    if (a.timeSpec() == Qt::LocalTime) return a.date() == b.date() && a.time() == b.time();
    return a.toMSecsSinceEpoch() == b.toMSecsSinceEpoch();
  }
  static std::size_t hash(const QDateTime& key) {
    if (!key.isValid()) return 0;
    if (key.timeSpec() == Qt::LocalTime) {
      return qHashMulti(0, key.date().toJulianDay(), key.time().msecsSinceStartOfDay(), int(Qt::LocalTime));
    }
    return qHashMulti(0, key.toMSecsSinceEpoch(), static_cast<int>(key.timeSpec()));
  }
};

template <typename K>
bool keysEqual(const K& a, const K& b) {
  return ProviderKey<K>::equal(a, b);
}

template <typename K>
std::size_t keyHash(const K& key) {
  return ProviderKey<K>::hash(key);
}

}  // namespace quorvel
