#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>

namespace quorvel {

// The one running or paused focus timer. Immutable: each change returns a new session.
struct FocusSession {
  QString cardId;
  QDateTime startedAt;      // local
  qint64 accumulatedMs = 0;  // running time before the current stretch, at least 0
  std::optional<QDateTime> runningSince;  // local; none while paused

  static FocusSession start(const QString& cardId, const QDateTime& now);

  bool isRunning() const { return runningSince.has_value(); }
  // A clock that went back adds nothing.
  std::chrono::milliseconds elapsed(const QDateTime& now) const;
  FocusSession pause(const QDateTime& now) const;
  FocusSession resume(const QDateTime& now) const;

  // The stored form: "cardId", "startedAt", "accumulatedMs", "runningSince" (null while paused).
  nlohmann::ordered_json toJson() const;
  // None unless the value is an object of that form with "accumulatedMs" of at least 0.
  static std::optional<FocusSession> fromJson(const nlohmann::json& json);

  friend bool operator==(const FocusSession&, const FocusSession&) = default;
};

}  // namespace quorvel
