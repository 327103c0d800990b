/*
 * Follows the desktop's dark-mode and animation settings through the settings portal. The
 * constructor subscribes to changes and then reads each setting once, blocking. Values read and
 * values signalled are both unwrapped and end in apply(), the one place that changes the flags and
 * emits. A setting that cannot be read keeps its default.
 */
#include "platform/gui/system_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <optional>

namespace quorvel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kDesktopInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kEnableAnimations = QStringLiteral("enable-animations");

// The portal's Read wraps the value in one variant more than ReadOne does.
QVariant unwrap(QVariant value) {
  // Loops, so a value under two variants, one or none comes out the same.
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  return value;
}

std::optional<QVariant> readSetting(QDBusConnection& bus, const QString& nameSpace, const QString& key) {
  // Only an unknown ReadOne leads on to Read. Another failure, such as a time-out, ends the
  // search, so a silent portal costs 300 ms for a setting and not 600.
  for (const auto* method : {"ReadOne", "Read"}) {
    auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QString::fromLatin1(method));
    call << nameSpace << key;
    // Read once at start, before the window shows, so the first frame has the right colours.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 300);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
      return unwrap(reply.arguments().constFirst());
    if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

PortalAppearance::PortalAppearance(QObject* parent) : SystemAppearance(parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // Subscribing before the reads means that a change made in between still arrives as a signal.
  // The slot is looked up by this text at run time, so its signature here must change together
  // with the declaration.
  bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
              SLOT(onSettingChanged(QString, QString, QDBusVariant)));
  if (auto scheme = readSetting(bus, kAppearance, kColorScheme)) apply(kAppearance, kColorScheme, *scheme);
  if (auto animations = readSetting(bus, kDesktopInterface, kEnableAnimations))
    apply(kDesktopInterface, kEnableAnimations, *animations);
}

void PortalAppearance::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value) {
  apply(nameSpace, key, unwrap(value.variant()));
}

void PortalAppearance::apply(const QString& nameSpace, const QString& key, const QVariant& value) {
  if (nameSpace == kAppearance && key == kColorScheme) {
    // 1 asks for dark; 0 (no preference) and 2 (light) keep the light look.
    const bool dark = value.toUInt() == 1;
    // Listeners hear only real changes: a move from 0 to 2 is light both times and emits nothing.
    if (dark == _dark) return;
    _dark = dark;
    emit prefersDarkChanged();
  } else if (nameSpace == kDesktopInterface && key == kEnableAnimations) {
    // A value that cannot be read as a bool leaves the present setting alone.
    if (!value.canConvert<bool>()) return;
    const bool animations = value.toBool();
    if (animations == _animations) return;
    _animations = animations;
    emit animationsEnabledChanged();
  }
}

}  // namespace quorvel
