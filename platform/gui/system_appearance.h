#pragma once

#include <QDBusVariant>
#include <QObject>

#include "platform/export.h"

namespace quorvel {

// What the desktop asks of the look: a dark colour scheme, and whether animations are wanted.
// The theme manager takes one; tests hand in their own.
class QUORVEL_EXPORT SystemAppearance : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  virtual bool prefersDark() const = 0;
  virtual bool animationsEnabled() const = 0;

signals:
  void prefersDarkChanged();
  void animationsEnabledChanged();
};

// The desktop settings portal over D-Bus ("org.freedesktop.appearance" "color-scheme" and
// "org.gnome.desktop.interface" "enable-animations"), followed through SettingChanged. Without a
// portal, or for a key it does not know: light, animations on.
class QUORVEL_EXPORT PortalAppearance final : public SystemAppearance {
  Q_OBJECT
public:
  explicit PortalAppearance(QObject* parent = nullptr);
  bool prefersDark() const override { return _dark; }
  bool animationsEnabled() const override { return _animations; }

private slots:
  void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
  void apply(const QString& nameSpace, const QString& key, const QVariant& value);

  bool _dark = false;
  bool _animations = true;
};

}  // namespace quorvel
