/*
 * Works out light or dark from the theme mode and the system's preference, and moves the shown
 * palette there. Each such change ends in retarget(), which either shows the target at once or
 * starts the animation, whose steps mix _from and _to. Both ways lead through show(), the one
 * place that stores the palette, updates the application and tells the widgets. A list of the
 * living managers decides which one is current and sets the shared reduced-motion flag.
 */
#include "app/theme/theme_manager.h"

#include <QApplication>
#include <QPalette>
#include <QVariantAnimation>
#include <vector>

#include "app/state/theme_mode_provider.h"
#include "app/theme/motion.h"
#include "platform/gui/system_appearance.h"
#include "platform/provider_container.h"

namespace quorvel {

namespace {

constexpr std::chrono::milliseconds kChange{200};

// In order of construction, the newest last. The pointers are not owned: the constructor adds one
// and the destructor takes it out.
std::vector<ThemeManager*>& alive() {
  static std::vector<ThemeManager*> managers;
  return managers;
}

}  // namespace

ThemeManager::ThemeManager(SystemAppearance* appearance, QObject* parent)
    : QObject(parent), _appearance(appearance), _animation(new QVariantAnimation(this)) {
  alive().push_back(this);
  // The animation runs over a bare fraction and the handler mixes the colours, so the same object
  // serves for any pair of palettes.
  _animation->setStartValue(0.0);
  _animation->setEndValue(1.0);
  connect(_animation, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& t) { show(_from.lerp(_to, t.toDouble())); });
  // Lands on the exact target, whatever rounding the last mix had. A stop() halfway does not raise
  // finished, so an interrupted change does not jump to its end.
  connect(_animation, &QVariantAnimation::finished, this, [this] { show(_to); });
  if (_appearance) {
    connect(_appearance, &SystemAppearance::prefersDarkChanged, this, [this] {
      // With a fixed light or dark mode the system's preference has no say.
      if (_mode == ThemeMode::system) retarget(true);
    });
    connect(_appearance, &SystemAppearance::animationsEnabledChanged, this, [this] {
      // An older manager leaves the shared flag alone but still emits its own signal.
      if (current() == this) motion::setReduced(reduceMotion());
      emit reduceMotionChanged();
    });
  }
  // This manager is already last in the list, hence current, so the flag is its to set.
  motion::setReduced(reduceMotion());
  retarget(false);
}

ThemeManager::~ThemeManager() {
  // Must come first: current() below then gives the next newest manager, or null, which leaves the
  // flag false.
  std::erase(alive(), this);
  motion::setReduced(current() && current()->reduceMotion());
}

ThemeManager* ThemeManager::current() { return alive().empty() ? nullptr : alive().back(); }

bool ThemeManager::isChanging() const { return _animation->state() == QAbstractAnimation::Running; }

void ThemeManager::setThemeMode(ThemeMode mode) {
  if (mode == _mode) return;
  _mode = mode;
  retarget(true);
}

void ThemeManager::follow(ProviderContainer& container) {
  _modeSubscription = container.listen(themeModeProvider, [this](ThemeMode mode) { setThemeMode(mode); });
  // Written directly, as setThemeMode() would animate.
  _mode = container.read(themeModeProvider);
  retarget(false);
}

bool ThemeManager::reduceMotion() const { return _appearance && !_appearance->animationsEnabled(); }

Brightness ThemeManager::targetBrightness() const {
  switch (_mode) {
    case ThemeMode::light:
      return Brightness::light;
    case ThemeMode::dark:
      return Brightness::dark;
    case ThemeMode::system:
      break;
  }
  return _appearance && _appearance->prefersDark() ? Brightness::dark : Brightness::light;
}

void ThemeManager::retarget(bool animate) {
  const Brightness brightness = targetBrightness();
  const AppPalette& target = brightness == Brightness::dark ? AppPalette::dark() : AppPalette::light();
  const bool brightnessChanges = brightness != _brightness;
  // Set before any signal goes out, so a slot that asks brightness() gets the new answer.
  _brightness = brightness;
  // The target is already shown or under way, for example on going from dark to system while the
  // system is dark. A running animation then keeps its course instead of starting its 200 ms
  // again.
  if (target == _to && (isChanging() || _palette == target)) {
    if (brightnessChanges) emit brightnessChanged();
    return;
  }
  // The handlers read _from and _to, so the old run has to end before either changes.
  _animation->stop();
  _to = target;
  const auto duration = motion::scaled(kChange);
  // Comes before the palette moves: a slot sees the new brightness with the old colours still in
  // palette().
  if (brightnessChanges) emit brightnessChanged();
  if (!animate || duration.count() <= 0) {
    show(target);
    return;
  }
  // From the colours on screen, so a change that interrupts another does not jump.
  _from = _palette;
  _animation->setDuration(int(duration.count()));
  _animation->start();
}

void ThemeManager::show(const AppPalette& palette) {
  _palette = palette;
  // Only a QApplication has a palette for widgets; under a plain core or GUI application the cast
  // gives null and only the signal goes out.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setPalette(qtPalette(palette));
  emit paletteChanged();
}

// The disabled group differs in three roles alone, WindowText, Text and ButtonText, which take the
// muted colour instead of ink. The other roles are the same in each group.
QPalette qtPalette(const AppPalette& p) {
  QPalette q;
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    const QColor text = disabled ? p.muted : p.ink;
    q.setColor(group, QPalette::Window, p.background);
    q.setColor(group, QPalette::WindowText, text);
    q.setColor(group, QPalette::Base, p.sunken);
    q.setColor(group, QPalette::AlternateBase, p.surface);
    q.setColor(group, QPalette::Text, text);
    q.setColor(group, QPalette::PlaceholderText, p.muted);
    q.setColor(group, QPalette::Button, p.surface);
    q.setColor(group, QPalette::ButtonText, text);
    q.setColor(group, QPalette::BrightText, p.danger);
    q.setColor(group, QPalette::Highlight, p.accent);
    q.setColor(group, QPalette::HighlightedText, p.onAccent);
    q.setColor(group, QPalette::ToolTipBase, p.surface);
    q.setColor(group, QPalette::ToolTipText, p.ink);
    q.setColor(group, QPalette::Link, p.accent);
    q.setColor(group, QPalette::LinkVisited, p.accent);
    q.setColor(group, QPalette::Light, p.surface);
    q.setColor(group, QPalette::Midlight, p.line);
    q.setColor(group, QPalette::Mid, p.line);
    q.setColor(group, QPalette::Dark, p.muted);
    q.setColor(group, QPalette::Shadow, p.ink);
  }
  return q;
}

}  // namespace quorvel
