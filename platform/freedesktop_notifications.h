#pragma once

#include "platform/desktop_notifications.h"
#include "platform/export.h"

#include <QDBusConnection>
#include <QHash>

#include <chrono>

namespace quorvel {

// How long a call may wait for the notification service's answer.
inline constexpr std::chrono::milliseconds kNotificationCallLimit{3000};

// org.freedesktop.Notifications on a D-Bus connection. The service picks its own ids; ours are
// mapped to them so that showing an id again replaces the notification. Bodies are escaped when
// the service reads markup in them.
class QUORVEL_EXPORT FreedesktopNotifications final : public DesktopNotifications {
public:
  // A service that does not answer a call within `callLimit` has failed it.
  explicit FreedesktopNotifications(QDBusConnection connection = QDBusConnection::sessionBus(),
                                    std::chrono::milliseconds callLimit = kNotificationCallLimit);

  QCoro::Task<void> initialize(NotificationIdentity identity) override;
  QCoro::Task<void> show(int id, QString title, QString body) override;

private:
  QDBusConnection _connection;
  std::chrono::milliseconds _callLimit;
  NotificationIdentity _identity;
  bool _markup = false;
  QHash<int, uint> _serviceIds;
};

}  // namespace quorvel
