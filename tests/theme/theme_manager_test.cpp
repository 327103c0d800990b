/*
 * Drives ThemeManager through its inputs and checks what widgets would see. The inputs are the
 * theme mode, set directly or followed from a stored preference, and the desktop's wishes, given
 * by FakeAppearance; the results are the manager's palette, the application and tooltip palettes
 * and the change signals. The fixture sets the motion duration scale to 0, so a change is complete
 * when the setter returns. Tests of animation raise the scale to 1 and move a manual clock instead
 * of waiting.
 */
#include "app/theme/theme_manager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QToolTip>

#include "app/state/theme_mode_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/manual_animation_clock.h"
#include "tests/theme/fake_appearance.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

class ThemeManagerTest : public ::testing::Test {
protected:
  void SetUp() override { motion::setDurationScale(0.0); }
  // The scale outlives the fixture, so a test that raised it must not leave it raised for the
  // tests that follow.
  void TearDown() override { motion::setDurationScale(0.0); }

  // A fixture member outlives the managers that test bodies create with its address.
  test::FakeAppearance appearance;
};

TEST_F(ThemeManagerTest, TheModeChoosesThePaletteAndTheApplicationPaletteFollows) {
  ThemeManager theme(&appearance);
  EXPECT_EQ(ThemeManager::current(), &theme);
  EXPECT_EQ(theme.palette(), AppPalette::light());
  // Compared by address: widgets must read the manager's own palette, not an equal copy.
  EXPECT_EQ(&AppPalette::of(), &theme.palette());

  theme.setThemeMode(ThemeMode::dark);
  EXPECT_TRUE(theme.isDark());
  EXPECT_EQ(theme.palette(), AppPalette::dark());
  const QPalette qt = QApplication::palette();
  EXPECT_EQ(qt.color(QPalette::Window), AppPalette::dark().background);
  EXPECT_EQ(qt.color(QPalette::Text), AppPalette::dark().ink);
  EXPECT_EQ(qt.color(QPalette::Highlight), AppPalette::dark().accent);
  EXPECT_EQ(qt.color(QPalette::HighlightedText), AppPalette::dark().onAccent);
  // Tooltips keep a palette of their own; it follows too.
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), AppPalette::dark().surface);
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), AppPalette::dark().ink);

  theme.setThemeMode(ThemeMode::light);
  EXPECT_EQ(theme.brightness(), Brightness::light);
  EXPECT_EQ(theme.palette(), AppPalette::light());
}

// When other tests ran earlier in the process, this also requires that a destroyed manager no
// longer counts as the current one.
TEST_F(ThemeManagerTest, WithoutAManagerWidgetsReadTheLightPalette) {
  EXPECT_EQ(ThemeManager::current(), nullptr);
  EXPECT_EQ(AppPalette::of(), AppPalette::light());
}

TEST_F(ThemeManagerTest, SystemModeFollowsTheDesktopAndTheOtherModesIgnoreIt) {
  ThemeManager theme(&appearance);
  int changes = 0;
  QObject::connect(&theme, &ThemeManager::paletteChanged, [&] { ++changes; });
  // No mode has been set yet, so this also shows that a new manager starts in system mode.
  appearance.setDark(true);
  EXPECT_EQ(theme.palette(), AppPalette::dark());
  EXPECT_EQ(changes, 1);
  appearance.setDark(false);
  EXPECT_EQ(theme.palette(), AppPalette::light());

  theme.setThemeMode(ThemeMode::light);
  // The desktop stays dark while it is ignored, so the return to system mode below must read its
  // present wish without a new signal.
  appearance.setDark(true);
  EXPECT_EQ(theme.palette(), AppPalette::light());
  theme.setThemeMode(ThemeMode::system);
  EXPECT_EQ(theme.palette(), AppPalette::dark());
}

TEST_F(ThemeManagerTest, AManagerMadeUnderADarkDesktopStartsDark) {
  appearance.setDark(true);
  ThemeManager theme(&appearance);
  EXPECT_EQ(theme.palette(), AppPalette::dark());
}

TEST_F(ThemeManagerTest, TheModeComesFromThePreferenceAndFollowsItsChanges) {
  auto store = std::make_shared<MemoryPreferenceStore>();
  store->setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
  ProviderContainer container;
  container.overrideWith(preferenceStoreProvider, [store](Ref&) -> std::shared_ptr<PreferenceStore> { return store; });

  // With the scale at 1 an animation is possible, which gives the isChanging() check below its
  // meaning.
  motion::setDurationScale(1.0);
  ThemeManager theme(&appearance);
  theme.follow(container);
  // The stored mode is the starting look, not a change to animate.
  EXPECT_FALSE(theme.isChanging());
  EXPECT_EQ(theme.themeMode(), ThemeMode::dark);
  EXPECT_EQ(theme.palette(), AppPalette::dark());

  motion::setDurationScale(0.0);
  container.notifier(themeModeProvider)->setThemeMode(ThemeMode::system);
  EXPECT_EQ(theme.themeMode(), ThemeMode::system);
  // The fake desktop starts out light, so system mode means light until setDark below.
  EXPECT_EQ(theme.palette(), AppPalette::light());
  appearance.setDark(true);
  EXPECT_EQ(theme.palette(), AppPalette::dark());
}

TEST_F(ThemeManagerTest, AChangeAnimatesOver200msAndEndsAtTheTarget) {
  // An earlier test's animation timer stops through a queued call; until it has, Qt counts the gap
  // before this animation's first tick in real time.
  test::ManualAnimationClock::letAnimationsStart();
  test::ManualAnimationClock clock;
  motion::setDurationScale(1.0);
  ThemeManager theme(&appearance);
  theme.setThemeMode(ThemeMode::dark);
  // isDark() tells the target at once, while the palette is still on its way there.
  EXPECT_TRUE(theme.isDark());
  EXPECT_TRUE(theme.isChanging());

  clock.advanceBy(100ms);
  const AppPalette middle = theme.palette();
  EXPECT_NE(middle.background, AppPalette::light().background);
  EXPECT_NE(middle.background, AppPalette::dark().background);
  // Linear in time: halfway at 100 ms.
  EXPECT_NEAR(middle.background.redF(),
              (AppPalette::light().background.redF() + AppPalette::dark().background.redF()) / 2, 0.01);
  EXPECT_EQ(middle.boardColors, AppPalette::light().boardColors);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), middle.background);

  // 100 + 120 = 220 ms, just past the 200 ms the change takes.
  clock.advanceBy(120ms);
  EXPECT_FALSE(theme.isChanging());
  // The end must be the dark palette itself: a lerp from light at 1.0 would still carry the light
  // board colours.
  EXPECT_EQ(theme.palette(), AppPalette::dark());
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppPalette::dark().background);
}

TEST_F(ThemeManagerTest, AChangeThatInterruptsAnotherStartsFromTheColoursOnScreen) {
  test::ManualAnimationClock clock;
  motion::setDurationScale(1.0);
  ThemeManager theme(&appearance);
  theme.setThemeMode(ThemeMode::dark);
  clock.advanceBy(100ms);
  const QColor shown = theme.palette().background;
  ASSERT_NE(shown, AppPalette::light().background);
  ASSERT_NE(shown, AppPalette::dark().background);

  theme.setThemeMode(ThemeMode::light);
  clock.advanceBy(1ms);
  const QColor next = theme.palette().background;
  // Red goes from 247/255 (0.97) in light to 28/255 (0.11) in dark, so about 0.54 is on screen at
  // halfway. Restarting from either end would jump by about 0.43, while 1 ms of the new change
  // moves it by about 0.002.
  EXPECT_LT(std::abs(next.redF() - shown.redF()), 0.05);
  EXPECT_EQ(theme.palette().boardColors, AppPalette::light().boardColors);
  clock.advanceBy(250ms);
  EXPECT_EQ(theme.palette(), AppPalette::light());
}

TEST_F(ThemeManagerTest, ReducedMotionFollowsTheDesktop) {
  ThemeManager theme(&appearance);
  int changes = 0;
  QObject::connect(&theme, &ThemeManager::reduceMotionChanged, [&] { ++changes; });
  EXPECT_FALSE(theme.reduceMotion());
  // The two flags are opposites: animations switched off on the desktop means reduced motion here.
  appearance.setAnimations(false);
  EXPECT_TRUE(theme.reduceMotion());
  EXPECT_EQ(changes, 1);
  // With no appearance to ask, a manager falls back to full motion and the light look.
  ThemeManager without;
  EXPECT_FALSE(without.reduceMotion());
  EXPECT_FALSE(without.isDark());
}

}  // namespace
}  // namespace quorvel
