#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace quorvel {

// A store that cannot be read or written, or a stored value of another kind than asked for.
class PreferenceError : public std::runtime_error {
public:
  explicit PreferenceError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// The device's key-value preferences. A missing key reads as none; every failure raises
// PreferenceError, which the holders catch to keep their defaults.
class PreferenceStore {
public:
  virtual ~PreferenceStore() = default;

  virtual std::optional<QString> getString(const QString& key) = 0;
  virtual std::optional<QStringList> getStringList(const QString& key) = 0;
  virtual std::optional<qint64> getInt(const QString& key) = 0;
  virtual std::optional<bool> getBool(const QString& key) = 0;

  virtual void setString(const QString& key, const QString& value) = 0;
  virtual void setStringList(const QString& key, const QStringList& value) = 0;
  virtual void setInt(const QString& key, qint64 value) = 0;
  virtual void setBool(const QString& key, bool value) = 0;
  virtual void remove(const QString& key) = 0;
};

}  // namespace quorvel
