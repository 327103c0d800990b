#include "platform/settings_preference_store.h"

namespace quorvel {

namespace {

// The text form of a single value, as INI keeps it on disk; QSettings' in-process cache may still
// hold the typed value that was written.
QString stored(const QVariant& value, const QString& key) {
  if (value.typeId() == QMetaType::QStringList || !value.canConvert<QString>()) {
    throw PreferenceError(QStringLiteral("preference %1 holds no single text").arg(key));
  }
  return value.toString();
}

}  // namespace

SettingsPreferenceStore::SettingsPreferenceStore(const QString& filePath) : _settings(filePath, QSettings::IniFormat) {}

QString SettingsPreferenceStore::defaultFilePath() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Sorvane"), QStringLiteral("Sorvane"))
      .fileName();
}

void SettingsPreferenceStore::check(const char* action) {
  if (_settings.status() != QSettings::NoError) {
    throw PreferenceError(
        QStringLiteral("cannot %1 the preference file %2").arg(QLatin1String(action), _settings.fileName()));
  }
}

std::optional<QVariant> SettingsPreferenceStore::value(const QString& key) {
  check("read");
  if (!_settings.contains(key)) return std::nullopt;
  return _settings.value(key);
}

void SettingsPreferenceStore::write(const QString& key, const QVariant& value) {
  check("write");
  _settings.setValue(key, value);
  _settings.sync();
  check("write");
}

std::optional<QString> SettingsPreferenceStore::getString(const QString& key) {
  const auto found = value(key);
  if (!found) return std::nullopt;
  return stored(*found, key);
}

std::optional<QStringList> SettingsPreferenceStore::getStringList(const QString& key) {
  const auto found = value(key);
  if (!found) return std::nullopt;
  // INI writes a list of one as a plain text and an empty list as an invalid value.
  if (!found->isValid()) return QStringList();
  if (found->typeId() == QMetaType::QStringList) return found->toStringList();
  // A list holding a text that INI has to mark ("@String(...)" for one with a NUL) reads back
  // as a list of values.
  if (found->typeId() == QMetaType::QVariantList) {
    QStringList texts;
    for (const QVariant& item : found->toList()) texts.append(stored(item, key));
    return texts;
  }
  return QStringList{stored(*found, key)};
}

std::optional<qint64> SettingsPreferenceStore::getInt(const QString& key) {
  const auto found = value(key);
  if (!found) return std::nullopt;
  bool ok = false;
  const qint64 number = stored(*found, key).toLongLong(&ok);
  if (!ok) throw PreferenceError(QStringLiteral("preference %1 holds no integer").arg(key));
  return number;
}

std::optional<bool> SettingsPreferenceStore::getBool(const QString& key) {
  const auto found = value(key);
  if (!found) return std::nullopt;
  const QString text = stored(*found, key);
  if (text == QLatin1String("true")) return true;
  if (text == QLatin1String("false")) return false;
  throw PreferenceError(QStringLiteral("preference %1 holds no flag").arg(key));
}

void SettingsPreferenceStore::setString(const QString& key, const QString& value) { write(key, value); }

void SettingsPreferenceStore::setStringList(const QString& key, const QStringList& value) { write(key, value); }

void SettingsPreferenceStore::setInt(const QString& key, qint64 value) { write(key, value); }

void SettingsPreferenceStore::setBool(const QString& key, bool value) { write(key, value); }

void SettingsPreferenceStore::remove(const QString& key) {
  check("write");
  _settings.remove(key);
  _settings.sync();
  check("write");
}

}  // namespace quorvel
