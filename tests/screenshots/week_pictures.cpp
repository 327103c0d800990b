/*
 * Takes pictures of the week view at rest, during a drag and with the plan proposal open. The test
 * seeds one week of December 2026 before opening the view, then keeps the same frame throughout.
 * The drag is cancelled in each round, so the data stays as seeded until the proposal is asked
 * for.
 */
#include "app/state/theme_mode_provider.h"
#include "tests/screens/week/week_fixture.h"
#include "tests/screenshots/pictures.h"

namespace quorvel::test {
namespace {

class WeekPictures : public WeekViewTest {
protected:
  void look(const Look& look) {
    container.notifier(themeModeProvider)->setThemeMode(look.mode);
    frame->resize(look.size);
    settle();
  }
  // The dates run from Monday 14 to Sunday 20 December. Windows are in minutes, so 540 to 1020 is
  // 09:00 to 17:00, and Sunday has none.
  void seed() {
    setAvailability(
        R"({"1":[540,1020],"2":[540,1020],"3":[540,1020],"4":[540,1020],"5":[540,1020],"6":[600,840],"7":null})");
    setEvents(R"([{"calendar_id":"k1","uid":"u1","title":"Overleg met het team","start":"2026-12-16T08:00:00.000Z",)"
              R"("end":"2026-12-16T09:00:00.000Z"},)"
              R"({"calendar_id":"k1","uid":"u2","title":"Kerstmarkt","all_day":true,"start":"2026-12-19",)"
              R"("end":"2026-12-20"}])");
    addCard({.id = "a", .start = local(2026, 12, 16, 10, 30), .minutes = 90, .title = "Rapport Q4 afronden"});
    addCard({.id = "b", .start = local(2026, 12, 16, 14), .minutes = 60, .title = "Tandarts"});
    addCard({.id = "c", .due = local(2026, 12, 14), .title = "Offerte versturen"});
    addCard({.id = "d", .due = local(2026, 12, 17, 17), .minutes = 120, .title = "Belastingaangifte"});
    addCard(
        {.id = "e", .start = local(2026, 12, 15, 9), .minutes = 30, .completed = true, .title = "Boodschappen gedaan"});
    // Thirteen hourly cards crowd Friday from 08:00 to 21:00, four hours past the end of its
    // window.
    for (int i = 0; i < 13; ++i)
      addCard({.id = "f" + std::to_string(i),
               .start = local(2026, 12, 18, 8 + i),
               .minutes = 60,
               .title = "Klus " + std::to_string(i + 1)});
    addCard({.id = "g", .due = local(2026, 12, 20), .title = "Verjaardag oma", .role = "viewer"});
  }
};

TEST_F(WeekPictures, TheWeekADragAndTheProposal) {
  seed();
  open();
  for (const Look& each : looks({420, 760}, {1200, 760})) {
    look(each);
    shoot(frame.get(), QStringLiteral("week"), each);
    pickUp(keyIn(QStringLiteral("week-day-2026-12-16"), QStringLiteral("week-card-b")));
    moveOver(key(QStringLiteral("week-day-2026-12-17")));
    shoot(frame.get(), QStringLiteral("week-drag"), each);
    // Escape comes before the release, so the card is not dropped on the 17th; the next round
    // picks it up from the 16th again.
    QTest::keyClick(window(), Qt::Key_Escape);
    release();
    settle();
  }
  // The dialog is opened once and stays open, while the loop below only changes the look around
  // it.
  click(key(QStringLiteral("week-plan")));
  waitUntil([&] { return !frame->findChildren<QWidget*>(QStringLiteral("week-proposal-dialog")).isEmpty(); });
  for (const Look& each : looks({420, 760}, {1200, 760})) {
    look(each);
    shoot(frame.get(), QStringLiteral("week-proposal"), each);
  }
}

}  // namespace
}  // namespace quorvel::test
