/*
 * Both calls are coroutines that follow one order: wait at the gate if one is set, then fail if
 * told to, and only then finish; a show is recorded at that last step.
 */
#pragma once

// A notification service in memory: records what it was asked, and can hold or refuse calls.

#include "platform/desktop_notifications.h"
#include "platform/shared_result.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace quorvel::test {

class FakeNotifications final : public DesktopNotifications {
public:
  struct Shown {
    int id;
    QString title;
    QString body;
  };

  QCoro::Task<void> initialize(NotificationIdentity identity) override {
    ++initCalls;
    this->identity = identity;
    if (initGate) {
      // The copy lives in the coroutine's frame, so the test may reset or replace initGate while
      // this call is suspended.
      const SharedResult<void> gate = *initGate;
      co_await gate;
    }
    if (failInit) throw NotificationError(QStringLiteral("no service"));
  }

  QCoro::Task<void> show(int id, QString title, QString body) override {
    if (showGate) {
      const SharedResult<void> gate = *showGate;
      // Counted before the wait and not lowered after it, so a test can tell that a call has
      // reached the gate.
      ++waitingShows;
      co_await gate;
    }
    if (refused.contains(title)) throw NotificationError(QStringLiteral("refused"));
    shown.push_back({id, title, body});
  }

  QStringList titles() const {
    QStringList list;
    for (const Shown& s : shown) list << s.title;
    return list;
  }

  int initCalls = 0;
  NotificationIdentity identity;
  bool failInit = false;
  std::optional<SharedResult<void>> initGate;
  std::optional<SharedResult<void>> showGate;
  int waitingShows = 0;
  QSet<QString> refused;  // titles whose show fails
  std::vector<Shown> shown;
};

}  // namespace quorvel::test
