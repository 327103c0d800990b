/*
 * Takes two groups of pictures in one frame that stays open: reminder banners over the home
 * screen, then the quick-add dialog, empty and filled in. The server answers are registered before
 * the frame opens, while the reminders go straight into their provider. Each group has its own
 * loop over the looks, because the banners are dismissed in between.
 */
#include "app/state/theme_mode_provider.h"
#include "tests/screens/quick_add/quick_add_fixture.h"
#include "tests/screenshots/pictures.h"

namespace quorvel::test {
namespace {

using RemindersPictures = RemindersScreenTest;

TEST_F(RemindersPictures, BannersOverTheHomeAndTheQuickAddDialog) {
  answer("GET", "/api/boards",
         "[" + boardJson("b1", "Werk", "#e0643c", "owner", 1) + "," + boardJson("b2", "Thuis", "#d9a441", "editor", 3) +
             "," + boardJson("b3", "Sportclub", "#6e8b6b", "viewer", 12) + "," +
             boardJson("b4", "Studie", "#5f7ea6", "owner", 1) + "]");
  answer("GET", "/api/inbox", inboxJson(2));
  answer("GET", "/api/templates",
         "[" + templateJson("t1", "Tandarts", "Controle tandarts") + "," +
             templateJson("t2", "Boodschappen", "Boodschappen doen") + "," +
             templateJson("t3", "Weekreview", "Week doorlopen") + "]");
  openWithBanners();
  // Board b4 is the last in the answer, so its tile tells that the boards have arrived before the
  // banners go on top.
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("board-tile-b4")); });
  // The cards vary what a banner has to fit: r2 has a long title and a due date without a start,
  // and r2 and r3 also name a board and a list.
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
  for (const Look& look : looks()) {
    container.notifier(themeModeProvider)->setThemeMode(look.mode);
    frame->resize(look.size);
    shoot(frame.get(), QStringLiteral("reminder-banners"), look);
  }
  // Dismissed by id, so that no banner covers the dialog in the pictures below.
  for (const char* id : {"r1", "r2", "r3", "r4"}) container.notifier(inAppRemindersProvider)->dismiss(id);
  for (const Look& look : looks()) {
    container.notifier(themeModeProvider)->setThemeMode(look.mode);
    frame->resize(look.size);
    quickAdd();
    waitUntil([&] { return hasKey(frame.get(), QStringLiteral("quick-template-t3")); });
    shoot(frame.get(), QStringLiteral("quick-add-empty"), look);
    QTest::keyClicks(line(), QStringLiteral("elke vrijdag 14:00 tandarts bellen over de controle 1 uur !!"));
    // The template is clicked after the line is typed, so the preview shows the outcome of both.
    QTest::mouseClick(key<QAbstractButton>(QStringLiteral("quick-template-t1")), Qt::LeftButton);
    shoot(frame.get(), QStringLiteral("quick-add-preview"), look);
    QTest::mouseClick(key<QAbstractButton>(QStringLiteral("quick-add-cancel")), Qt::LeftButton);
    // The dialog must be gone, and its widgets deleted, before the next round looks up the same
    // keys.
    waitUntil([&] { return !quickAddOpen(frame->navigator()); });
    flushDeletes();
  }
}

}  // namespace
}  // namespace quorvel::test
