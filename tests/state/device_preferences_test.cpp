/*
 * Checks small values kept per device: what the energy, briefing, theme and join code holders give
 * for stored text, and what text they store. PreferenceScope supplies a store, a container and a
 * clock that can be set; a test fills the store before the first read, or calls restart() to see
 * what new holders make of what the old ones wrote. Energy and briefing are tied to a date and
 * fall back to their defaults on another day.
 */
#include "app/state/briefing_folded_provider.h"
#include "app/state/energy_today_provider.h"
#include "app/state/pending_join_code_provider.h"
#include "app/state/theme_mode_provider.h"
#include "app/state/today_text.h"
#include "platform/memory_preference_store.h"
#include "tests/state/preference_scope.h"

#include <gtest/gtest.h>

#include <QFile>

namespace quorvel {
namespace {

// The time of day plays no part: the last minute and the first of a day both give just that day.
TEST(TodayText, PadsMonthAndDay) {
  EXPECT_EQ(todayText(QDateTime(QDate(2025, 3, 7), QTime(23, 59))), QStringLiteral("2025-03-07"));
  EXPECT_EQ(todayText(QDateTime(QDate(2025, 11, 17), QTime(0, 0))), QStringLiteral("2025-11-17"));
  // An instant in UTC counts on its local day: 23:30 UTC is already the next day in Amsterdam.
  EXPECT_EQ(todayText(QDateTime(QDate(2025, 3, 7), QTime(23, 30), Qt::UTC)), QStringLiteral("2025-03-08"));
}

struct EnergyCase {
  const char* name;
  const char* stored;  // "today" stands for today's date text; null: no key
  int level;
};

class EnergyLoading : public ::testing::TestWithParam<EnergyCase> {};

TEST_P(EnergyLoading, CountsOnlyTodaysValidLevel) {
  test::PreferenceScope scope;
  // A null pointer leaves the key out altogether, which is a different case from text that cannot
  // be used.
  if (GetParam().stored) {
    QString text = QString::fromUtf8(GetParam().stored);
    // The placeholders become dates of the scope's clock, so today|3 is stored as 2025-03-07|3 and
    // yesterday|3 as 2025-03-06|3. Neither word contains the other, so the order of the two steps
    // does not matter.
    text.replace(QStringLiteral("today"), todayText(scope.now));
    text.replace(QStringLiteral("yesterday"), todayText(scope.now.addDays(-1)));
    scope.store().setString(QStringLiteral("energy_today"), text);
  }
  EXPECT_EQ(scope.container->read(energyTodayProvider), GetParam().level);
}

// A level counts only when the text is today's date, one bar and a number from 1 to 3. The other
// cases each break one part of that and get the default 2; 0 and 4 lie just outside the range.
INSTANTIATE_TEST_SUITE_P(Cases, EnergyLoading,
                         ::testing::Values(EnergyCase{"absent", nullptr, 2}, EnergyCase{"today3", "today|3", 3},
                                           EnergyCase{"today1", "today|1", 1},
                                           EnergyCase{"yesterday3", "yesterday|3", 2},
                                           EnergyCase{"level0", "today|0", 2}, EnergyCase{"level4", "today|4", 2},
                                           EnergyCase{"noNumber", "today|hoog", 2},
                                           EnergyCase{"twoBars", "today|3|1", 2}, EnergyCase{"noBar", "today", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnergyToday, StoresTodaysLevel) {
  test::PreferenceScope scope;
  scope.container->notifier(energyTodayProvider)->set(3);
  EXPECT_EQ(scope.container->read(energyTodayProvider), 3);
  EXPECT_EQ(scope.store().getString(QStringLiteral("energy_today")), QStringLiteral("2025-03-07|3"));
  scope.restart();
  EXPECT_EQ(scope.container->read(energyTodayProvider), 3);
  // The stored text stays as it was and only the clock moves on. Its date no longer matches, so
  // the stored 3 gives way to the default 2.
  scope.now = scope.now.addDays(1);
  scope.restart();
  EXPECT_EQ(scope.container->read(energyTodayProvider), 2);
}

TEST(BriefingFolded, CountsOnTheDayItWasFolded) {
  test::PreferenceScope scope;
  EXPECT_FALSE(scope.container->read(briefingFoldedProvider));
  scope.container->notifier(briefingFoldedProvider)->set(true);
  // Only the date is stored: the briefing counts as folded while that date is today.
  EXPECT_EQ(scope.store().getString(QStringLiteral("briefing_folded_on")), QStringLiteral("2025-03-07"));
  scope.restart();
  EXPECT_TRUE(scope.container->read(briefingFoldedProvider));
  scope.now = scope.now.addDays(1);
  scope.restart();
  EXPECT_FALSE(scope.container->read(briefingFoldedProvider));  // folded yesterday

  // Unfolding removes the key instead of storing a false value.
  scope.container->notifier(briefingFoldedProvider)->set(false);
  EXPECT_FALSE(scope.container->read(briefingFoldedProvider));
  EXPECT_EQ(scope.store().getString(QStringLiteral("briefing_folded_on")), std::nullopt);
}

TEST(ThemeMode, ReadsOnlyTheExactNames) {
  // Names match by case: Dark is not dark and gives system, just as empty text does.
  const std::vector<std::pair<QString, ThemeMode>> cases = {{QStringLiteral("light"), ThemeMode::light},
                                                            {QStringLiteral("dark"), ThemeMode::dark},
                                                            {QStringLiteral("Dark"), ThemeMode::system},
                                                            {QStringLiteral("system"), ThemeMode::system},
                                                            {QString(), ThemeMode::system}};
  for (const auto& [stored, mode] : cases) {
    test::PreferenceScope scope;
    scope.store().setString(QStringLiteral("theme_mode"), stored);
    EXPECT_EQ(scope.container->read(themeModeProvider), mode) << stored.toStdString();
  }
  test::PreferenceScope empty;
  EXPECT_EQ(empty.container->read(themeModeProvider), ThemeMode::system);
}

TEST(ThemeMode, StoresTheModesName) {
  test::PreferenceScope scope;
  scope.container->notifier(themeModeProvider)->setThemeMode(ThemeMode::dark);
  scope.restart();
  EXPECT_EQ(scope.container->read(themeModeProvider), ThemeMode::dark);
  scope.container->notifier(themeModeProvider)->setThemeMode(ThemeMode::system);
  // system is written out by name, although a missing key would read the same; the next check
  // makes sure it reached the file too.
  EXPECT_EQ(scope.store().getString(QStringLiteral("theme_mode")), QStringLiteral("system"));
  EXPECT_TRUE(scope.fileText().contains("theme_mode=system"));
}

TEST(PendingJoinCode, StartsEmpty) {
  ProviderContainer container;
  EXPECT_EQ(container.read(pendingJoinCodeProvider), std::nullopt);
  container.notifier(pendingJoinCodeProvider)->set(QStringLiteral("ABC123"));
  EXPECT_EQ(container.read(pendingJoinCodeProvider), QStringLiteral("ABC123"));
}

// A store that cannot be read gives the defaults; one that cannot be written keeps the new values
// for this run only.
TEST(DevicePreferences, FailingStoresLeaveDefaultsAndInMemoryValues) {
  auto unreadable = std::make_shared<MemoryPreferenceStore>();
  unreadable->setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
  unreadable->setString(QStringLiteral("energy_today"), QStringLiteral("2025-03-07|3"));
  // Set after the values are in place. Both are valid and differ from the defaults, dark against
  // system and 3 against 2, so a default below proves that they were not used.
  unreadable->failReads = true;
  test::PreferenceScope reading;
  reading.container->overrideWith(preferenceStoreProvider,
                                  [unreadable](Ref&) -> std::shared_ptr<PreferenceStore> { return unreadable; });
  EXPECT_EQ(reading.container->read(themeModeProvider), ThemeMode::system);
  EXPECT_EQ(reading.container->read(energyTodayProvider), 2);
  EXPECT_FALSE(reading.container->read(briefingFoldedProvider));

  // A real file whose folder is a file cannot be written.
  QTemporaryDir dir;
  // Opening for writing creates the file, which has to exist before a path below it is used. A
  // path under a plain file fails even for a user with full rights, where a read-only folder might
  // not.
  QFile blocker(dir.filePath(QStringLiteral("blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ProviderContainer writing;
  writing.overrideWith(preferenceFilePathProvider,
                       [path = dir.filePath(QStringLiteral("blocker/Sorvane.ini"))](Ref&) { return path; });
  EXPECT_NO_THROW(writing.notifier(themeModeProvider)->setThemeMode(ThemeMode::light));
  EXPECT_NO_THROW(writing.notifier(energyTodayProvider)->set(1));
  EXPECT_NO_THROW(writing.notifier(briefingFoldedProvider)->set(true));
  EXPECT_EQ(writing.read(themeModeProvider), ThemeMode::light);
  EXPECT_EQ(writing.read(energyTodayProvider), 1);
  EXPECT_TRUE(writing.read(briefingFoldedProvider));
}

}  // namespace
}  // namespace quorvel
