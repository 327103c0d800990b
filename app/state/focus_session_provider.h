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

  // What the server holds of a session: the seconds recorded for it so far, and a recording of it
  // that went out without an answer (the start it was sent with), which the server may hold. Kept
  // in memory until the session ends or another starts.
  struct Recorded {
    qint64 seconds = 0;
    std::optional<QDateTime> lostPeriod;
  };
  Recorded recorded(const FocusSession& session) const;
  void setRecorded(const FocusSession& session, Recorded recorded);

private:
  void _save();

  struct RecordedOf {
    QString cardId;
    QDateTime startedAt;
    Recorded recorded;
  };
  std::optional<RecordedOf> _recorded;
};

extern const NotifierProvider<FocusSessionNotifier> focusSessionProvider;

}  // namespace quorvel
