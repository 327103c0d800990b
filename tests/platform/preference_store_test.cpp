/*
 * Checks that preferences written to an INI file come back with the same kind and value, and that
 * failures surface as PreferenceError. The round-trip tests write through one store in an inner
 * block, so it is gone before the file is opened, copied or read by a second store. Tests that
 * write files use a temporary folder of their own, away from the user's settings. The in-memory
 * store is held to the same kind check, and its switches for forced failures are tried as well.
 */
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
  // The prefs folder does not exist yet, so this also needs the store to create it.
  const QString path = dir.filePath(QStringLiteral("prefs/Sorvane.ini"));
  // Quotes and commas have a meaning in INI files; the text must come back whole, not split at its
  // comma.
  const QString json = QStringLiteral(R"({"cardId":"a,b","startedAt":1,"runningSince":null})");
  {
    SettingsPreferenceStore store(path);
    store.setString(QStringLiteral("focus_session"), json);
    store.setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
    store.setStringList(QStringLiteral("reminders_fired"), {QStringLiteral("c1|5|10"), QStringLiteral("x, y")});
    // Lists of one and of no elements are the hard cases, since an INI line does not show by
    // itself that such a value is a list.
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
  // Looks at the raw bytes: a simple text is stored plainly under its own key, without quotes or a
  // type mark.
  EXPECT_TRUE(file.readAll().contains("theme_mode=dark"));
  SettingsPreferenceStore store(path);
  EXPECT_EQ(store.getString(QStringLiteral("focus_session")), json);
  EXPECT_EQ(store.getString(QStringLiteral("theme_mode")), QStringLiteral("dark"));
  EXPECT_EQ(store.getStringList(QStringLiteral("reminders_fired")),
            (QStringList{QStringLiteral("c1|5|10"), QStringLiteral("x, y")}));
  EXPECT_EQ(store.getStringList(QStringLiteral("one")), QStringList{QStringLiteral("alleen")});
  EXPECT_EQ(store.getStringList(QStringLiteral("reminders_scheduled")), QStringList());
  EXPECT_EQ(store.getInt(QStringLiteral("notify_start_lead")), -5);
  // The getter returns an optional, so this fails for a lost value as well as for true.
  EXPECT_EQ(store.getBool(QStringLiteral("notify_briefing")), false);
  EXPECT_EQ(store.getString(QStringLiteral("glass_sheet.photograph_pending")), QStringLiteral("ja"));
  // A removed key and one that was never set both read as absent, without an exception.
  EXPECT_EQ(store.getString(QStringLiteral("gone")), std::nullopt);
  EXPECT_EQ(store.getInt(QStringLiteral("missing")), std::nullopt);
  // A value of another kind throws instead of reading as absent: "dark" is neither a number nor a
  // boolean, and a list is not a text.
  EXPECT_THROW(store.getInt(QStringLiteral("theme_mode")), PreferenceError);
  EXPECT_THROW(store.getBool(QStringLiteral("theme_mode")), PreferenceError);
  EXPECT_THROW(store.getString(QStringLiteral("reminders_fired")), PreferenceError);
}

// Lists as the next start reads them from the file. A new store on the same file in this process
// gets what QSettings still holds in memory, so the file is read under another name.
TEST(SettingsPreferenceStore, ReadsListsBackFromTheFileItself) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Sorvane.ini"));
  // The "special" list starts with '@', which QSettings itself uses to mark encoded values, so it
  // has to be escaped on the way out and restored on the way in.
  const struct {
    QString key;
    QStringList list;
  } cases[] = {
      {"two", {"c1|5|10", "c2|6|10"}},
      {"special", {"@c1|5|10", "x, y", "\"z\""}},
      // INI marks a text with a NUL, which makes the line a list of values
      {"nul", {"c1|5|10", QStringLiteral("c") + QChar(0) + QStringLiteral("2|6|10")}},
      {"one", {"alleen"}},
      {"none", {}},
  };
  {
    SettingsPreferenceStore store(path);
    for (const auto& c : cases) store.setStringList(c.key, c.list);
  }
  const QString copy = dir.filePath(QStringLiteral("copy.ini"));
  // The copy fails when there is no source file, so this also proves that the lists reached the
  // disk.
  ASSERT_TRUE(QFile::copy(path, copy));
  SettingsPreferenceStore store(copy);
  for (const auto& c : cases) EXPECT_EQ(store.getStringList(c.key), c.list) << qPrintable(c.key);
}

// A file that cannot be written (its folder is a file) fails every write.
TEST(SettingsPreferenceStore, FailsWritesItCannotKeep) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath(QStringLiteral("blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Constructing the store on an impossible path does not throw; only the writes below do.
  SettingsPreferenceStore store(dir.filePath(QStringLiteral("blocker/Sorvane.ini")));
  EXPECT_THROW(store.setString(QStringLiteral("theme_mode"), QStringLiteral("dark")), PreferenceError);
  // Throws although the key was never stored, so a removal that cannot be saved is reported too.
  EXPECT_THROW(store.remove(QStringLiteral("theme_mode")), PreferenceError);
}

TEST(SettingsPreferenceStore, DefaultsToTheUsersSorvaneFile) {
  // Only the end of the path is compared, because the part before it depends on the user and
  // platform.
  EXPECT_TRUE(SettingsPreferenceStore::defaultFilePath().endsWith(QStringLiteral("/Sorvane/Sorvane.ini")));
}

TEST(MemoryPreferenceStore, FailsOnRequestAndChecksKinds) {
  MemoryPreferenceStore store;
  store.setInt(QStringLiteral("n"), 3);
  EXPECT_EQ(store.getInt(QStringLiteral("n")), 3);
  EXPECT_THROW(store.getString(QStringLiteral("n")), PreferenceError);
  // The same read succeeded above, so the exception comes from the switch alone.
  store.failReads = true;
  EXPECT_THROW(store.getInt(QStringLiteral("n")), PreferenceError);
  store.failWrites = true;
  EXPECT_THROW(store.setBool(QStringLiteral("b"), true), PreferenceError);
}

}  // namespace
}  // namespace quorvel
