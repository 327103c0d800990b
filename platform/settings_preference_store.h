#pragma once

#include "platform/preference_store.h"

#include <QSettings>

namespace quorvel {

// Preferences in one INI file through QSettings. Every write is flushed at once, so a failure
// shows at the call that caused it. INI keeps no types: integers and flags are read back from
// their text, and a text that is not one fails the read.
class SettingsPreferenceStore final : public PreferenceStore {
public:
  explicit SettingsPreferenceStore(const QString& filePath);

  // The user's own preference file: organisation and application "Sorvane".
  static QString defaultFilePath();

  std::optional<QString> getString(const QString& key) override;
  std::optional<QStringList> getStringList(const QString& key) override;
  std::optional<qint64> getInt(const QString& key) override;
  std::optional<bool> getBool(const QString& key) override;

  void setString(const QString& key, const QString& value) override;
  void setStringList(const QString& key, const QStringList& value) override;
  void setInt(const QString& key, qint64 value) override;
  void setBool(const QString& key, bool value) override;
  void remove(const QString& key) override;

private:
  std::optional<QVariant> value(const QString& key);
  void write(const QString& key, const QVariant& value);
  void check(const char* action);

  QSettings _settings;
};

}  // namespace quorvel
