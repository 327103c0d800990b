#pragma once

#include "app/models/upcoming_card.h"
#include "platform/desktop_notifications.h"
#include "platform/shared_result.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <memory>
#include <optional>

namespace quorvel {

// Reminders as desktop notifications, from "Quorvel" ("com.halberin.quorvel"). The service is set
// up once per run; a failed set-up is tried again at the next call of init.
class ReminderService {
public:
  explicit ReminderService(std::shared_ptr<DesktopNotifications> plugin);

  // The one shared set-up: completes when the service is ready, fails when the set-up failed.
  // Calls while it runs share it; a call after it failed starts a new one.
  QCoro::Task<void> init();
  // Shows the entry's reminder at once: the card's title, the reminder text, an id from its key.
  // Does nothing before the set-up has completed. The text is the one of the moment it is shown.
  QCoro::Task<void> show(UpcomingCard entry, QDateTime shownAt);

  bool ready() const { return _state->ready; }

private:
  // Shared with a set-up still running when the service goes.
  struct State {
    std::shared_ptr<DesktopNotifications> plugin;
    bool ready = false;
  };
  static QCoro::Task<void> _setUp(std::shared_ptr<State> state);

  std::shared_ptr<State> _state;
  std::optional<SharedResult<void>> _pendingSetUp;
};

// The one reminder service of the run, on desktopNotificationsProvider's service.
extern const Provider<std::shared_ptr<ReminderService>> reminderServiceProvider;

}  // namespace quorvel
