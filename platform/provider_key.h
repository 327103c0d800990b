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
  static std::size_t hash(const K& key) { return qHash(key); }
};

// Two date-times are one key when they have the same milliseconds and the same time spec: a local
// 14:00 and the same instant in UTC are two keys.
template <>
struct ProviderKey<QDateTime> {
  static bool equal(const QDateTime& a, const QDateTime& b) {
    if (a.isValid() != b.isValid()) return false;
    if (!a.isValid()) return true;
    return a.toMSecsSinceEpoch() == b.toMSecsSinceEpoch() && a.timeSpec() == b.timeSpec();
  }
  static std::size_t hash(const QDateTime& key) {
    if (!key.isValid()) return 0;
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
