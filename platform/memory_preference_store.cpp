/*
 * Keeps preferences in a hash of variants and can act as a store that fails. The typed getters and
 * setters pass through get() and set(), which hold the failure switches and the type check. A
 * value keeps the type it was set with, and reading never converts it.
 */
#include "platform/memory_preference_store.h"

namespace quorvel {

// T and `type` must name the same type: one is checked, the other is taken out.
template <typename T>
std::optional<T> MemoryPreferenceStore::get(const QString& key, QMetaType::Type type) {
  if (failReads) throw PreferenceError(QStringLiteral("reading %1 failed").arg(key));
  const auto found = _values.constFind(key);
  if (found == _values.constEnd()) return std::nullopt;
  // After setInt(key, 1), getBool(key) throws here, although QVariant could convert the number.
  if (found->typeId() != type) throw PreferenceError(QStringLiteral("preference %1 is of another kind").arg(key));
  return found->value<T>();
}

void MemoryPreferenceStore::set(const QString& key, const QVariant& value) {
  if (failWrites) throw PreferenceError(QStringLiteral("writing %1 failed").arg(key));
  _values.insert(key, value);
}

std::optional<QString> MemoryPreferenceStore::getString(const QString& key) {
  return get<QString>(key, QMetaType::QString);
}

std::optional<QStringList> MemoryPreferenceStore::getStringList(const QString& key) {
  return get<QStringList>(key, QMetaType::QStringList);
}

std::optional<qint64> MemoryPreferenceStore::getInt(const QString& key) {
  return get<qint64>(key, QMetaType::LongLong);
}

std::optional<bool> MemoryPreferenceStore::getBool(const QString& key) { return get<bool>(key, QMetaType::Bool); }

void MemoryPreferenceStore::setString(const QString& key, const QString& value) { set(key, value); }

void MemoryPreferenceStore::setStringList(const QString& key, const QStringList& value) { set(key, value); }

// Stored as a LongLong, the type getInt() checks for; a plain int would be refused there.
void MemoryPreferenceStore::setInt(const QString& key, qint64 value) { set(key, QVariant::fromValue(value)); }

void MemoryPreferenceStore::setBool(const QString& key, bool value) { set(key, value); }

void MemoryPreferenceStore::remove(const QString& key) {
  // Removing counts as a write for the failure switch. A key that is not there is no error.
  if (failWrites) throw PreferenceError(QStringLiteral("removing %1 failed").arg(key));
  _values.remove(key);
}

}  // namespace quorvel
