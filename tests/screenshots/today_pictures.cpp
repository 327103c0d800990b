/*
 * Takes pictures of the today screen: the day, its dialogs and the list in one test, and a full
 * day column in the other. Both tests fix the clock first, because the card times are computed
 * from its date, then register the answers and open a new frame for each look. Dialogs are closed
 * from the top of the navigator, and transitions are finished so that a picture does not show a
 * half-moved page.
 */
#include "app/screens/today/day_new_card_dialog.h"
#include "platform/detach.h"
#include "tests/screens/today/today_fixture.h"
#include "tests/screenshots/pictures.h"

#include <QScrollArea>
#include <QScrollBar>

namespace quorvel::test {
namespace {

class TodayPictures : public TodayTest {
protected:
  // Gives a local time of day as a UTC string, counted in days from the date of the test clock;
  // at(0, 0, -2) is midnight two days ago.
  std::string at(int hour, int minute = 0, int days = 0) const {
    return utcOf(clockNow.date().addDays(days), QTime(hour, minute));
  }
};

TEST_F(TodayPictures, TheDayTheTrayTheDialogsAndTheList) {
  // At 14:10, card a (09:00 to 10:00) lies in the past and card b (15:00 to 16:30) is still ahead.
  clockNow = QDateTime(clockNow.date(), QTime(14, 10));
  // Cards d1, d2 and late have a due date but no start, so they are not planned yet; the test
  // opens d2 from the tray.
  serveDay({{.id = "a", .start = at(9), .minutes = 60},
            {.id = "b", .start = at(15), .minutes = 90},
            {.id = "c", .start = at(11), .minutes = 30, .done = true},
            {.id = "d1", .due = at(0)},
            {.id = "d2", .due = at(17), .minutes = 45},
            {.id = "late", .due = at(0, 0, -2), .role = "viewer"}});
  answer("GET", "/api/cards/upcoming",
         todayCards({{.id = "late", .due = at(0, 0, -2)},
                     {.id = "d1", .due = at(0)},
                     {.id = "week", .due = at(12, 0, 3)},
                     {.id = "far", .due = at(9, 0, 20), .role = "viewer"}}));
  // The all-day event runs from today's date to tomorrow's, both written without a time.
  answer("GET", "/api/calendars/events",
         R"([{"calendar_id":"k1","calendar_name":"Gezin","color":"#3c8ce0","uid":"u1","title":"Studiedag",)"
         R"("start":")" +
             clockNow.date().toString(Qt::ISODate).toStdString() + R"(","end":")" +
             clockNow.date().addDays(1).toString(Qt::ISODate).toStdString() + R"(","all_day":true}])");
  for (const Look& each : looks()) {
    open(each.size, each.mode);
    waitUntil([&] { return shows("day-summary"); });
    settle();
    shoot(frame.get(), QStringLiteral("today-day"), each);
    click("tray-d2");
    settle();
    frame->navigator().finishTransition();
    shoot(frame.get(), QStringLiteral("today-plan-dialog"), each);
    frame->navigator().top()->close();
    frame->navigator().finishTransition();
    settle();
    click("replan");
    settle();
    frame->navigator().finishTransition();
    shoot(frame.get(), QStringLiteral("today-proposal"), each);
    frame->navigator().top()->close();
    frame->navigator().finishTransition();
    // The start is given in minutes since midnight: 14 * 60 = 840, which is 14:00.
    detach(showDayNewCardDialog(frame->navigator(), 14 * 60));
    settle();
    frame->navigator().finishTransition();
    shoot(frame.get(), QStringLiteral("today-new-card"), each);
    frame->navigator().top()->close();
    frame->navigator().finishTransition();
    click("view-list");
    waitUntil([&] { return has("upcoming-late"); });
    settle();
    shoot(frame.get(), QStringLiteral("today-list"), each);
    // The round ends in the list view, so the next look needs a new frame to begin with the day.
    frame.reset();
  }
}

// A full day at 900 x 700 and 1400 x 900: the tray under the column, the briefing within its share
// and the timeline the rest; where that leaves under two hours, the column scrolled to its end too.
TEST_F(TodayPictures, TheDayColumnOnASmallAndALargeWindow) {
  clockNow = QDateTime(clockNow.date(), QTime(14, 10));
  std::vector<TodayCard> cards;
  // Six cards of 90 minutes, at 08:00, 10:00 and so on to 18:00, with half an hour free between
  // them.
  for (int hour = 8; hour < 20; hour += 2)
    cards.push_back({.id = "p" + std::to_string(hour), .start = at(hour), .minutes = 90});
  cards.push_back({.id = "late", .due = at(0, 0, -1)});
  cards.push_back({.id = "due", .due = at(0)});
  serveDay(cards);
  answer("GET", "/api/cards/upcoming", todayCards({{.id = "late", .due = at(0, 0, -1)}, {.id = "due", .due = at(0)}}));
  for (const Look& each : looks({900, 700}, {1400, 900})) {
    open(each.size, each.mode);
    waitUntil([&] { return shows("day-summary"); });
    settle();
    shoot(frame.get(), QStringLiteral("today-day-column"), each);
    auto* scroll = key<QScrollArea>(QStringLiteral("day-column-scroll"));
    // Where the whole column already fits, the maximum equals the minimum and nothing moves.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    shoot(frame.get(), QStringLiteral("today-day-column-end"), each);
    frame.reset();
  }
}

}  // namespace
}  // namespace quorvel::test
