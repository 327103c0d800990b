#include "platform/memory_preference_store.h"
#include "platform/settings_preference_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace quorvel {
namespace {

// Every kind of value survives a new store on the same file, texts with INI's special characters
// included.
TEST(SettingsPreferenceStore, KeepsEveryKindInTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("prefs/Sorvane.ini"));
  const QString json = QStringLiteral(R"({"cardId":"a,b","startedAt":1,"runningSince":null})");
  {
    SettingsPreferenceStore store(path);
    store.setString(QStringLiteral("focus_session"), json);
    store.setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
    store.setStringList(QStringLiteral("reminders_fired"), {QStringLiteral("c1|5|10"), QStringLiteral("x, y")});
    store.setStringList(QStringLiteral("one"), {QStringLiteral("alleen")});
    store.setStringList(QStringLiteral("reminders_scheduled"), {});
    store.setInt(QStringLiteral("notify_start_lead"), -5);
    store.setBool(QStringLiteral("notify_briefing"), false);
    store.setString(QStringLiteral("glass_sheet.photograph_pending"), QStringLiteral("ja"));
    store.setString(QStringLiteral("gone"), QStringLiteral("weg"));
    store.remove(QStringLiteral("gone"));
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("theme_mode=dark"));
  SettingsPreferenceStore store(path);
  EXPECT_EQ(store.getString(QStringLiteral("focus_session")), json);
  EXPECT_EQ(store.getString(QStringLiteral("theme_mode")), QStringLiteral("dark"));
  EXPECT_EQ(store.getStringList(QStringLiteral("reminders_fired")),
            (QStringList{QStringLiteral("c1|5|10"), QStringLiteral("x, y")}));
  EXPECT_EQ(store.getStringList(QStringLiteral("one")), QStringList{QStringLiteral("alleen")});
  EXPECT_EQ(store.getStringList(QStringLiteral("reminders_scheduled")), QStringList());
  EXPECT_EQ(store.getInt(QStringLiteral("notify_start_lead")), -5);
  EXPECT_EQ(store.getBool(QStringLiteral("notify_briefing")), false);
  EXPECT_EQ(store.getString(QStringLiteral("glass_sheet.photograph_pending")), QStringLiteral("ja"));
  EXPECT_EQ(store.getString(QStringLiteral("gone")), std::nullopt);
  EXPECT_EQ(store.getInt(QStringLiteral("missing")), std::nullopt);
  EXPECT_THROW(store.getInt(QStringLiteral("theme_mode")), PreferenceError);
  EXPECT_THROW(store.getBool(QStringLiteral("theme_mode")), PreferenceError);
  EXPECT_THROW(store.getString(QStringLiteral("reminders_fired")), PreferenceError);
}

// A file that cannot be written (its folder is a file) fails every write.
TEST(SettingsPreferenceStore, FailsWritesItCannotKeep) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath(QStringLiteral("blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  SettingsPreferenceStore store(dir.filePath(QStringLiteral("blocker/Sorvane.ini")));
  EXPECT_THROW(store.setString(QStringLiteral("theme_mode"), QStringLiteral("dark")), PreferenceError);
  EXPECT_THROW(store.remove(QStringLiteral("theme_mode")), PreferenceError);
}

TEST(MemoryPreferenceStore, FailsOnRequestAndChecksKinds) {
  MemoryPreferenceStore store;
  store.setInt(QStringLiteral("n"), 3);
  EXPECT_EQ(store.getInt(QStringLiteral("n")), 3);
  EXPECT_THROW(store.getString(QStringLiteral("n")), PreferenceError);
  store.failReads = true;
  EXPECT_THROW(store.getInt(QStringLiteral("n")), PreferenceError);
  store.failWrites = true;
  EXPECT_THROW(store.setBool(QStringLiteral("b"), true), PreferenceError);
}

}  // namespace
}  // namespace quorvel
