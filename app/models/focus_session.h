#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <optional>

namespace quorvel {

// The one running or paused focus timer. Each change returns a new session.
class FocusSession {
public:
  struct Fields {
    QString cardId;
    QDateTime startedAt;                    // local
    qint64 accumulatedMs = 0;               // running time before the current stretch, at least 0
    std::optional<QDateTime> runningSince;  // local; none while paused
  };

  explicit FocusSession(Fields fields) : _fields(std::move(fields)) {}

  static FocusSession start(const QString& cardId, const QDateTime& now);

  const QString& cardId() const { return _fields.cardId; }
  const QDateTime& startedAt() const { return _fields.startedAt; }
  qint64 accumulatedMs() const { return _fields.accumulatedMs; }
  const std::optional<QDateTime>& runningSince() const { return _fields.runningSince; }
  bool isRunning() const { return _fields.runningSince.has_value(); }

  // A clock that went back adds nothing; a sum beyond the largest count stays at it.
  std::chrono::milliseconds elapsed(const QDateTime& now) const;
  FocusSession pause(const QDateTime& now) const;
  FocusSession resume(const QDateTime& now) const;

  // The stored form: "cardId", "startedAt", "accumulatedMs", "runningSince" (null while paused).
  nlohmann::ordered_json toJson() const;
  // None unless the value is an object of that form with timestamps within range and an
  // "accumulatedMs" from 0 up to the span of that range.
  static std::optional<FocusSession> fromJson(const nlohmann::json& json);

  friend bool operator==(const FocusSession& a, const FocusSession& b) {
    return a.cardId() == b.cardId() && a.startedAt() == b.startedAt() && a.accumulatedMs() == b.accumulatedMs() &&
           a.runningSince() == b.runningSince();
  }

private:
  Fields _fields;
};

}  // namespace quorvel
