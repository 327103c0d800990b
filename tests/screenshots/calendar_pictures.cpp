/*
 * Photographs the month view of December 2026 in every look, filled with generated cards, one long
 * card and three calendar events. Cards and events are served before the screen opens, and the
 * pictures start once the shown range has settled. After that only the theme and the size change.
 */
#include "app/state/theme_mode_provider.h"
#include "tests/screens/calendar/calendar_fixture.h"
#include "tests/screenshots/pictures.h"

namespace quorvel::test {
namespace {

class CalendarPictures : public CalendarScreenTest {
protected:
  void look(const Look& look) {
    container.notifier(themeModeProvider)->setThemeMode(look.mode);
    frame->resize(look.size);
    settle();
  }

  // An hour of zero or more makes a planned card with start_at; a negative hour makes one with
  // only a due_date. The board text serves as both id and name. Nothing is escaped, so titles must
  // not contain quotes or backslashes.
  static std::string card(const std::string& id, const std::string& title, QDate day, int hour, int minutes,
                          const std::string& board, const std::string& color, bool completed = false) {
    const std::string when = hour >= 0 ? R"(,"start_at":")" + calendarInstant(day, hour) + R"(")"
                                       : R"(,"due_date":")" + calendarInstant(day) + R"(")";
    return R"({"id":")" + id + R"(","list_id":"l1","title":")" + title + R"(","position":1,"completed":)" +
           (completed ? "true" : "false") + R"(,"duration_minutes":)" + std::to_string(minutes) +
           R"(,"list_name":"Deze week","board_id":")" + board + R"(","board_name":")" + board + R"(","board_color":")" +
           color + R"(")" + when + "}";
  }
};

TEST_F(CalendarPictures, TheMonthWithItsTintsChipsAndTheDaysAgenda) {
  std::vector<std::string> cards;
  const char* titles[] = {"Rapport afronden",    "Tandarts",   "Boodschappen",     "Offerte versturen",
                          "Planten water geven", "Verf kopen", "Loodgieter bellen"};
  int n = 0;
  // Odd days get one to five cards: day 5 gets 1, day 7 gets 3, day 9 gets 5. Within a day, even i
  // gives a due date and odd i a start at 10:00 or 12:00, while durations cycle through 30, 75,
  // 120 and 165 minutes.
  for (int day = 1; day <= 31; day += 2) {
    for (int i = 0; i < (day % 5) + 1; ++i, ++n) {
      cards.push_back(card("c" + std::to_string(n), titles[n % 7], {2026, 12, day}, i % 2 ? 9 + i : -1,
                           30 + 45 * (n % 4), n % 3 ? "Verbouwing" : "Werk", n % 3 ? "#3fa66b" : "#5b8def",
                           day < 10 && i == 0));
    }
  }
  // The loop skips even days, so the 16th holds just this card of seven hours, from 9:00, and the
  // event that overlaps its first hour.
  cards.push_back(card("big", "Badkamer tegelen", {2026, 12, 16}, 9, 420, "Verbouwing", "#3fa66b"));
  serveCards(cards);
  serveEvents({2026, 11, 30}, {calendarEvent("e1", "Overleg", false, calendarInstant({2026, 12, 16}, 9),
                                             calendarInstant({2026, 12, 16}, 10)),
                               calendarEvent("e2", "Kerstmarkt", true, "2026-12-18", "2026-12-19"),
                               calendarEvent("e3", "Lunch met Sam", false, calendarInstant({2026, 12, 22}, 12),
                                             calendarInstant({2026, 12, 22}, 13))});
  open();
  waitSettled({2026, 11, 30}, {2027, 1, 4});
  for (const Look& each : looks()) {
    look(each);
    shoot(frame.get(), QStringLiteral("calendar"), each);
  }
}

}  // namespace
}  // namespace quorvel::test
