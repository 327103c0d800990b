/*
 * Keeps the focus timer's session in memory and mirrors its changes to the preference store as
 * JSON. Starting, pausing, resuming and clearing set the state first and then save whatever the
 * state holds at that moment. Beside it sits a note, in memory only, of what the server has
 * recorded, tied to one session and dropped on start and clear.
 */
#include "app/state/focus_session_provider.h"

#include "platform/preference_store_provider.h"

#include <nlohmann/json.hpp>

namespace quorvel {

namespace {

const QString focusSessionKey = QStringLiteral("focus_session");

}  // namespace

const NotifierProvider<FocusSessionNotifier> focusSessionProvider;

std::optional<FocusSession> FocusSessionNotifier::build() {
  try {
    const auto text = ref().read(preferenceStoreProvider)->getString(focusSessionKey);
    if (!text) return std::nullopt;
    // With exceptions turned off, broken text comes back as a discarded value; anything thrown
    // while the fields are read ends in the catch below.
    const auto json = nlohmann::json::parse(text->toStdString(), nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return FocusSession::fromJson(json);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QCoro::Task<void> FocusSessionNotifier::loaded() const { co_return; }

QCoro::Task<void> FocusSessionNotifier::start(QString cardId, QDateTime now) {
  if (!mounted()) co_return;
  _recorded.reset();
  setState(FocusSession::start(cardId, now));
  _save();
}

QCoro::Task<void> FocusSessionNotifier::pause(QDateTime now) {
  const auto session = state();
  if (!mounted() || !session) co_return;
  setState(session->pause(now));
  _save();
}

QCoro::Task<void> FocusSessionNotifier::resume(QDateTime now) {
  const auto session = state();
  if (!mounted() || !session) co_return;
  setState(session->resume(now));
  _save();
}

QCoro::Task<void> FocusSessionNotifier::clear() {
  if (!mounted()) co_return;
  _recorded.reset();
  setState(std::nullopt);
  _save();
}

FocusSessionNotifier::Recorded FocusSessionNotifier::recorded(const FocusSession& session) const {
  // Both must match: a second session on the same card has another start, so it gets an empty
  // record with 0 seconds, not the earlier one's.
  if (_recorded && _recorded->cardId == session.cardId() && _recorded->startedAt == session.startedAt())
    return _recorded->recorded;
  return {};
}

void FocusSessionNotifier::setRecorded(const FocusSession& session, Recorded recorded) {
  _recorded = RecordedOf{.cardId = session.cardId(), .startedAt = session.startedAt(), .recorded = recorded};
}

// Stores the value as it is now, so overlapping operations end with the latest one stored.
void FocusSessionNotifier::_save() {
  try {
    const auto store = ref().read(preferenceStoreProvider);
    const auto session = state();
    if (session) {
      store->setString(focusSessionKey, QString::fromStdString(session->toJson().dump()));
    } else {
      // With the key gone, the next build finds no session to restore.
      store->remove(focusSessionKey);
    }
  } catch (const std::exception&) {
    // The value in memory stays; the store keeps what it had.
  }
}

}  // namespace quorvel
