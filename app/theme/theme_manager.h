#pragma once

#include <QObject>
#include <QPointer>

#include "app/models/theme_mode.h"
#include "app/theme/app_palette.h"
#include "platform/export.h"
#include "platform/subscription.h"

class QPalette;
class QVariantAnimation;

namespace quorvel {

class ProviderContainer;
class SystemAppearance;

enum class Brightness { light, dark };

// The palette in effect for the whole application. A change of theme animates: for 200 ms the
// palette is interpolated from the one shown to the target, the application QPalette follows, and
// paletteChanged tells painted widgets. The newest manager alive is the one widgets read.
class QUORVEL_EXPORT ThemeManager : public QObject {
  Q_OBJECT
public:
  // Without an appearance service the system counts as light with animations on.
  explicit ThemeManager(SystemAppearance* appearance = nullptr, QObject* parent = nullptr);
  ~ThemeManager() override;

  static ThemeManager* current();

  // In effect now: between two palettes while a change runs.
  const AppPalette& palette() const { return _palette; }
  // Of the target, not of the palette passing by.
  Brightness brightness() const { return _brightness; }
  bool isDark() const { return _brightness == Brightness::dark; }
  bool isChanging() const;

  ThemeMode themeMode() const { return _mode; }
  void setThemeMode(ThemeMode mode);
  // Takes the mode from themeModeProvider now (without animating) and at every later change.
  void follow(ProviderContainer& container);

  // Repeating animations stand still when the desktop asks for no animations.
  bool reduceMotion() const;

signals:
  void paletteChanged();
  void brightnessChanged();
  void reduceMotionChanged();

private:
  Brightness targetBrightness() const;
  void retarget(bool animate);
  void show(const AppPalette& palette);

  QPointer<SystemAppearance> _appearance;
  ThemeMode _mode = ThemeMode::system;
  Brightness _brightness = Brightness::light;
  AppPalette _palette;
  AppPalette _from;
  AppPalette _to;
  QVariantAnimation* _animation;
  Subscription _modeSubscription;
};

// The application QPalette for a palette.
QUORVEL_EXPORT QPalette qtPalette(const AppPalette& palette);

}  // namespace quorvel
