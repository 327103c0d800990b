/*
 * Keeps focus time as a sum of finished stretches plus the start of the current one, so no ticking
 * counter is needed. Callers pass in the current time; pause folds the open stretch into the sum
 * and resume opens a new one. The JSON half writes this state and checks each part before
 * rebuilding it.
 */
#include "app/models/focus_session.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace quorvel {

namespace {

// 100 million days in milliseconds: the range of timestamps either side of the epoch, and far
// beyond any duration a session can have run.
constexpr std::int64_t limit = 8'640'000'000'000'000;

// Milliseconds since the epoch as a local timestamp; none outside the range of timestamps.
std::optional<QDateTime> timestamp(const nlohmann::json& value) {
  // Compared while still unsigned, because a value above the signed 64-bit maximum would turn
  // negative in the conversion below and could slip past the range test.
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(limit)) return std::nullopt;
  } else if (!value.is_number_integer()) {
    return std::nullopt;
  }
  const std::int64_t ms = value.get<std::int64_t>();
  if (ms < -limit || ms > limit) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(ms);
}

}  // namespace

// Both timestamps begin at the same moment; pause and resume later carry startedAt along
// unchanged.
FocusSession FocusSession::start(const QString& cardId, const QDateTime& now) {
  return FocusSession({cardId, now, 0, now});
}

std::chrono::milliseconds FocusSession::elapsed(const QDateTime& now) const {
  qint64 ms = accumulatedMs();
  if (isRunning()) {
    // With 60000 ms accumulated and a stretch begun 30 s before now, the result is 90000.
    const qint64 stretch = runningSince()->msecsTo(now);
    // A sum past the largest count stays at it.
    if (stretch > 0 && __builtin_add_overflow(ms, stretch, &ms)) ms = std::numeric_limits<qint64>::max();
  }
  return std::chrono::milliseconds(ms);
}

FocusSession FocusSession::pause(const QDateTime& now) const {
  // A paused session comes back unchanged, so pausing twice does not count a stretch twice.
  if (!isRunning()) return *this;
  return FocusSession({cardId(), startedAt(), elapsed(now).count(), std::nullopt});
}

FocusSession FocusSession::resume(const QDateTime& now) const {
  // Restarting a running session here would drop the stretch not yet in the sum.
  if (isRunning()) return *this;
  return FocusSession({cardId(), startedAt(), accumulatedMs(), now});
}

nlohmann::ordered_json FocusSession::toJson() const {
  nlohmann::ordered_json json;
  json["cardId"] = cardId().toStdString();
  json["startedAt"] = startedAt().toMSecsSinceEpoch();
  json["accumulatedMs"] = accumulatedMs();
  json["runningSince"] = isRunning() ? nlohmann::ordered_json(runningSince()->toMSecsSinceEpoch()) : nullptr;
  return json;
}

std::optional<FocusSession> FocusSession::fromJson(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto cardId = json.find("cardId");
  const auto startedAt = json.find("startedAt");
  const auto accumulated = json.find("accumulatedMs");
  const auto running = json.find("runningSince");
  if (cardId == json.end() || !cardId->is_string()) return std::nullopt;
  if (startedAt == json.end() || !startedAt->is_number_integer()) return std::nullopt;
  if (accumulated == json.end() || !accumulated->is_number_integer()) return std::nullopt;
  // The parser stores non-negative numbers as unsigned and negative ones as signed, so each kind
  // is compared in its own type.
  if (accumulated->is_number_unsigned() ? accumulated->get<std::uint64_t>() > static_cast<std::uint64_t>(limit)
                                        : accumulated->get<std::int64_t>() < 0) {
    return std::nullopt;
  }
  if (running != json.end() && !running->is_null() && !running->is_number_integer()) return std::nullopt;

  const auto started = timestamp(*startedAt);
  if (!started) return std::nullopt;
  std::optional<QDateTime> since;
  // A missing "runningSince" reads like null, as a paused session; one that is present but out of
  // range rejects the whole value.
  if (running != json.end() && !running->is_null()) {
    since = timestamp(*running);
    if (!since) return std::nullopt;
  }
  return FocusSession(
      {QString::fromStdString(cardId->get<std::string>()), *started, accumulated->get<std::int64_t>(), since});
}

}  // namespace quorvel
