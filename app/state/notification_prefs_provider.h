#pragma once

#include "app/models/notification_prefs.h"
#include "platform/provider_container.h"

#include <QCoro/QCoroTask>

namespace quorvel {

// The notification settings under the "notify_" keys. The defaults at first, then what is stored;
// kept for the whole run, sign-in changes included.
class NotificationPrefsNotifier : public Notifier<NotificationPrefs> {
public:
  NotificationPrefs build() override;

  // Takes `prefs` at once and stores it; a failing store keeps `prefs` for this run. Never fails.
  QCoro::Task<void> update(NotificationPrefs prefs);

private:
  void _load();
};

extern const NotifierProvider<NotificationPrefsNotifier> notificationPrefsProvider;

}  // namespace quorvel
