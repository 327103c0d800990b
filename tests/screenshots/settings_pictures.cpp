/*
 * Takes pictures of the settings screen and of three dialogs opened over it: linked calendars,
 * availability and event details. The fixture's constructor registers the server answers and a
 * fixed app version, and the test then opens one frame for all looks. In each round a new settings
 * screen is pushed, each dialog is shown and popped before the next one, and finally the screen
 * itself is popped.
 */
#include <QScrollArea>
#include <QScrollBar>

#include "app/screens/availability/availability_dialog.h"
#include "app/screens/common/event_details.h"
#include "app/screens/linked_calendars/calendars_dialog.h"
#include "app/screens/settings/settings_screen.h"
#include "app/state/availability_provider.h"
#include "app/state/update_providers.h"
#include "platform/version_info.h"
#include "tests/screens/settings/settings_fixture.h"
#include "tests/screenshots/pictures.h"

namespace quorvel::test {
namespace {

class SettingsPictures : public SettingsTest {
protected:
  // Everything is set up here, before the test opens its frame, so the first load already meets
  // these answers.
  SettingsPictures() {
    container.overrideWith(appVersionInfoProvider, [](Ref&) { return parseProductVersion(QStringLiteral("1.0.0+1")); });
    // One calendar is ordinary, one is disabled with a long name, and one has a fetch error and a
    // colour that is not a hex value.
    answer("GET", "/api/calendars",
           "[" + calendarJson("c1", "Werk", R"(,"color":"#2e7d6b","fetched_at":"2026-03-02T09:48:00Z")") + "," +
               calendarJson("c2", "Gezin en vrienden, met een naam die niet op één regel past",
                            R"(,"color":"#c2543a","enabled":false,"fetched_at":"2026-02-20T09:00:00Z")") +
               "," + calendarJson("c3", "Sportclub", R"(,"color":"geen","error":"not-calendar")") + "]");
    answer("GET", "/api/preferences/feed", R"({"url":"https://quorvel.example/api/feed/7f3c9a2b41d84e0c.ics"})");
    answer("GET", "/api/templates",
           R"([{"id":"t1","name":"Weekboodschappen","title":"Boodschappen doen","checklist":["melk","brood","kaas"]},)"
           R"({"id":"t2","name":"Hardlopen","title":"Rondje park","duration_minutes":30,"checklist":[]}])");
    // Windows are minutes since midnight, so [540,1260] is 09:00 to 21:00 and null is a day
    // without a window. Day 5 is only ten minutes long, 10:00 to 10:10.
    answer("GET", "/api/preferences",
           R"({"availability":{"1":[540,1260],"2":[540,780],"3":[480,1020],"4":null,"5":[600,610],)"
           R"("6":[540,1260],"7":null}})");
  }
};

// The settings screen tall enough to show all of it, and its dialogs.
TEST_F(SettingsPictures, TheSettingsScreenAndItsDialogs) {
  openFrame();
  for (const Look& look : looks({420, 2000}, {1000, 1560})) {
    container.notifier(themeModeProvider)->setThemeMode(look.mode);
    frame->resize(look.size);
    auto* screen = new SettingsScreen(*context);
    detach(frame->navigator().pushPage(screen));
    // Templates and feed come from separate requests, so both have to be on screen before the
    // picture.
    waitUntil([&] { return shown(QStringLiteral("template-t2")) && shown(QStringLiteral("feed-url")); });
    shoot(frame.get(), QStringLiteral("settings"), look);

    detach(showCalendarsDialog(*context));
    waitUntil([&] { return shown(QStringLiteral("calendar-c3")); });
    shoot(frame.get(), QStringLiteral("calendars-dialog"), look);
    frame->navigator().pop();
    flushDeletes();

    container.read(availabilityProvider);
    // The call below dereferences the current value, which is there only once the provider holds
    // data.
    waitUntil([&] { return container.read(availabilityProvider).isData(); });
    detach(showAvailabilityDialog(*context, *container.read(availabilityProvider).currentValueOrNone()));
    shoot(frame.get(), QStringLiteral("availability-dialog"), look);
    frame->navigator().pop();
    flushDeletes();

    // The event is passed in directly, so there is no request to wait for.
    detach(showEventDetails(*context, CalEvent({.calendarName = QStringLiteral("Werk"),
                                                .title = QStringLiteral("Overleg met het team over de planning"),
                                                .location = QStringLiteral("Vergaderzaal 3, tweede verdieping"),
                                                .start = QDateTime(QDate(2026, 3, 2), QTime(10, 0)),
                                                .end = QDateTime(QDate(2026, 3, 2), QTime(11, 30))})));
    shoot(frame.get(), QStringLiteral("event-dialog"), look);
    frame->navigator().pop();
    flushDeletes();
    // This second pop takes away the settings screen, after the event dialog above it.
    frame->navigator().pop();
    flushDeletes();
  }
}

}  // namespace
}  // namespace quorvel::test
