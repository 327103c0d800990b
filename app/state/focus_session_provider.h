#pragma once

#include "app/models/focus_session.h"
#include "platform/provider_container.h"

#include <optional>
#include <utility>

namespace quorvel {

// The one focus timer of this device, kept under "focus_session". Every operation sets the value
// at once and then stores it; none raises, and store failures are ignored.
class FocusSessionNotifier : public Notifier<std::optional<FocusSession>> {
public:
  // The stored session, read from the preference store. The store answers at once, so the load
  // has ended when the holder has its first value.
  std::optional<FocusSession> build() override;

  // Completes when the stored session has been read.
  QCoro::Task<void> loaded() const;

  QCoro::Task<void> start(QString cardId, QDateTime now);
  QCoro::Task<void> pause(QDateTime now);
  QCoro::Task<void> resume(QDateTime now);
  QCoro::Task<void> clear();

  // A recording of `session` went out and its answer never came, so the server may hold it. Kept
  // in memory until the session ends or another starts.
  void markAnswerLost(const FocusSession& session);
  bool answerLost(const FocusSession& session) const;

private:
  void _save();

  std::optional<std::pair<QString, QDateTime>> _answerLost;
};

extern const NotifierProvider<FocusSessionNotifier> focusSessionProvider;

}  // namespace quorvel
