#pragma once

#include "platform/provider_container.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <stdexcept>

namespace quorvel {

// The desktop's notification service could not be reached or refused a call.
class NotificationError : public std::runtime_error {
public:
  explicit NotificationError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// Who the notifications are from.
struct NotificationIdentity {
  QString appName;
  QString appId;
};

// The desktop's notification service. Set up once, then show notifications at once; a
// notification with the id of an earlier one replaces it. Clicks are not handled.
class DesktopNotifications {
public:
  virtual ~DesktopNotifications() = default;
  // Fails with NotificationError when there is no service.
  virtual QCoro::Task<void> initialize(NotificationIdentity identity) = 0;
  // `id` is the caller's own; `body` is plain text. Fails with NotificationError.
  virtual QCoro::Task<void> show(int id, QString title, QString body) = 0;
};

// The service of the whole run: the desktop's, on the session bus, unless a scope replaces it.
extern const Provider<std::shared_ptr<DesktopNotifications>> desktopNotificationsProvider;

}  // namespace quorvel
