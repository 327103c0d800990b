/*
 * Saves pictures of the reminder banners over the home and of the quick-add dialog, each in light
 * and dark. The server answers are scripted first, then the screen is opened once and the theme is
 * switched on the live frame. The banners are photographed and dismissed before the dialog is
 * opened. The pictures are not compared with anything; the test fails only when a step or a save
 * does.
 */
#include "app/state/theme_mode_provider.h"
#include "tests/reminders/reminders_fixture.h"

#include <QDir>

namespace quorvel {
namespace {

using test::at;
using test::boardJson;
using test::reminderCard;

using RemindersPictures = test::RemindersScreenTest;

TEST_F(RemindersPictures, BannersOverTheHomeAndTheQuickAddDialogInLightAndDark) {
  answer("GET", "/api/boards",
         "[" + boardJson("b1", "Werk", "#e0643c", "owner", 1) + "," + boardJson("b2", "Thuis", "#d9a441", "editor", 3) +
             "," + boardJson("b3", "Sportclub", "#6e8b6b", "viewer", 12) + "," +
             boardJson("b4", "Studie", "#5f7ea6", "owner", 1) + "]");
  answer("GET", "/api/inbox", test::inboxJson(2));
  answer("GET", "/api/templates",
         "[" + test::templateJson("t1", "Tandarts", "Controle tandarts") + "," +
             test::templateJson("t2", "Boodschappen", "Boodschappen doen") + "," +
             test::templateJson("t3", "Weekreview", "Week doorlopen") + "]");
  const QString dir = test::screenshotDir();
  openWithBanners(ThemeMode::light, {1000, 680});
  // The tile of the last scripted board shows that the board list has arrived, so the pictures do
  // not catch a half-loaded home.
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("board-tile-b4")); });
  // The cards vary on purpose: r2 has a title long enough to strain the layout and a due date
  // instead of a start, and r1 and r4 carry no board or list name.
  container.notifier(inAppRemindersProvider)
      ->add({reminderCard({.id = "r1", .title = "Tandarts", .start = at(2026, 3, 11, 10, 10), .lead = 10}),
             reminderCard({.id = "r2",
                           .title = "Offerte voor de verbouwing van de zolder nakijken en terugsturen naar de aannemer",
                           .due = at(2026, 3, 11),
                           .lead = 60,
                           .boardName = "Thuis",
                           .listName = "Deze week"}),
             reminderCard({.id = "r3",
                           .title = "Training",
                           .start = at(2026, 3, 11, 19),
                           .lead = 1440,
                           .boardName = "Sportclub",
                           .listName = "Agenda"}),
             reminderCard({.id = "r4", .title = "Wacht nog", .start = at(2026, 3, 11, 19), .lead = 30})});
  for (const auto& [mode, name] : {std::pair{ThemeMode::light, "light"}, std::pair{ThemeMode::dark, "dark"}}) {
    container.notifier(themeModeProvider)->setThemeMode(mode);
    // Lets the events queued by the theme switch run before the frame is grabbed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->grab().save(QDir(dir).filePath(QStringLiteral("reminder-banners-%1.png").arg(name))));
  }
  // All four cards go, or the banners would also appear in the dialog pictures.
  for (const char* id : {"r1", "r2", "r3", "r4"}) container.notifier(inAppRemindersProvider)->dismiss(id);
  for (const auto& [mode, name] : {std::pair{ThemeMode::light, "light"}, std::pair{ThemeMode::dark, "dark"}}) {
    container.notifier(themeModeProvider)->setThemeMode(mode);
    quickAdd();
    // Templates come from the server, so the empty picture waits for the last one, t3.
    test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("quick-template-t3")); });
    ASSERT_TRUE(frame->grab().save(QDir(dir).filePath(QStringLiteral("quick-add-empty-%1.png").arg(name))));
    // The typed line combines a repeat, a time, a title, a duration and a priority mark, and a
    // template is clicked on top of it, so the preview picture shows both inputs together.
    QTest::keyClicks(line(), QStringLiteral("elke vrijdag 14:00 tandarts bellen over de controle 1 uur !!"));
    click(QStringLiteral("quick-template-t1"));
    ASSERT_TRUE(frame->grab().save(QDir(dir).filePath(QStringLiteral("quick-add-preview-%1.png").arg(name))));
    click(QStringLiteral("quick-add-cancel"));
    test::waitUntil([] { return !quickAddOpen(); });
    // The closed dialog's widgets are deleted before the next pass opens a new dialog with the
    // same keys.
    test::flushDeletes();
  }
}

}  // namespace
}  // namespace quorvel
