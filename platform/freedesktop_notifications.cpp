/*
 * Shows desktop notifications through D-Bus calls that suspend the coroutine instead of blocking
 * the thread. Both operations send through one helper, which turns a missing bus, an error reply
 * or a time-out into NotificationError. initialize() stores the identity and learns whether the
 * service reads markup; show() uses both, so it belongs after a completed initialize().
 */
#include "platform/freedesktop_notifications.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariantMap>

namespace quorvel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Without a limit of our own a hung service holds each call for the bus's default of 25 seconds.
QCoro::Task<QDBusMessage> callService(QDBusConnection connection, QDBusMessage call, std::chrono::milliseconds limit) {
  if (!connection.isConnected()) throw NotificationError(QStringLiteral("no session bus"));
  const QDBusPendingCall pending = connection.asyncCall(call, int(limit.count()));
  const QDBusMessage reply = co_await pending;
  // A time-out also ends here: QtDBus answers it with an error message, so the limit needs no
  // handling of its own.
  if (reply.type() != QDBusMessage::ReplyMessage) throw NotificationError(reply.errorMessage());
  co_return reply;
}

}  // namespace

const Provider<std::shared_ptr<DesktopNotifications>> desktopNotificationsProvider(
    [](Ref&) -> std::shared_ptr<DesktopNotifications> { return std::make_shared<FreedesktopNotifications>(); });

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection connection, std::chrono::milliseconds callLimit)
    : _connection(std::move(connection)), _callLimit(callLimit) {}

QCoro::Task<void> FreedesktopNotifications::initialize(NotificationIdentity identity) {
  _identity = std::move(identity);
  auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
  const QDBusMessage reply = co_await callService(_connection, call, _callLimit);
  const QStringList capabilities = reply.arguments().value(0).toStringList();
  _markup = capabilities.contains(QStringLiteral("body-markup"));
}

QCoro::Task<void> FreedesktopNotifications::show(int id, QString title, QString body) {
  auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  // Names on shared boards come from other people: a service that reads markup must see text.
  const QString shownBody = _markup ? body.toHtmlEscaped() : body;
  const QVariantMap hints{{QStringLiteral("desktop-entry"), _identity.appId}};
  // The order of these arguments is fixed by the Notify method. An id not shown before sends 0,
  // which asks for a new notification; the closing -1 leaves the display time to the service.
  call << _identity.appName << _serviceIds.value(id, 0u) << QString() << title << shownBody << QStringList() << hints
       << -1;
  const QDBusMessage reply = co_await callService(_connection, call, _callLimit);
  bool ok = false;
  const uint serviceId = reply.arguments().value(0).toUInt(&ok);
  // If show(7) is answered with 42, the next show(7) sends 42 and replaces that notification. An
  // answer that is 0 or no number leaves the earlier mapping as it was.
  if (ok && serviceId != 0) _serviceIds.insert(id, serviceId);
}

}  // namespace quorvel
