/*
 * Declares a preference store whose whole state is one hash and two public switches. The switches
 * are looked at on each call, so a test can flip them between calls.
 */
#pragma once

#include "platform/preference_store.h"

#include <QHash>
#include <QVariant>

namespace quorvel {

// Preferences in memory, for tests. Reads and writes can be made to fail.
class MemoryPreferenceStore final : public PreferenceStore {
public:
  // Getters then throw PreferenceError even for a missing key.
  bool failReads = false;
  // Setters and remove() then throw before the hash is touched, so stored values stay.
  bool failWrites = false;

  std::optional<QString> getString(const QString& key) override;
  std::optional<QStringList> getStringList(const QString& key) override;
  std::optional<qint64> getInt(const QString& key) override;
  std::optional<bool> getBool(const QString& key) override;

  void setString(const QString& key, const QString& value) override;
  void setStringList(const QString& key, const QStringList& value) override;
  void setInt(const QString& key, qint64 value) override;
  void setBool(const QString& key, bool value) override;
  void remove(const QString& key) override;

  // Ignores failReads and the value's type.
  bool contains(const QString& key) const { return _values.contains(key); }

private:
  template <typename T>
  std::optional<T> get(const QString& key, QMetaType::Type type);
  void set(const QString& key, const QVariant& value);

  QHash<QString, QVariant> _values;
};

}  // namespace quorvel
