/*
 * Checks how upcoming cards are split under urgency headings and which title the today screen
 * shows. Both work with local calendar dates, counted from a current time that is passed in. For
 * the grouping, card specs become cards, go through groupByUrgency() and are flattened to plain
 * titles and ids, so one comparison covers headings, order and the overdue mark together.
 */
#include "app/screens/today/upcoming_groups.h"

#include <gtest/gtest.h>

#include "app/screens/today/today_title.h"
#include "app/services/local_time.h"
#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

using test::CardSpec;
using test::local;
using test::makeCard;

struct ShownGroup {
  QString title;
  std::vector<QString> ids;
  bool overdue = false;
  // The comparison follows the order of the ids, so a group with the right cards in another order
  // fails.
  bool operator==(const ShownGroup&) const = default;
};

// GoogleTest finds this by the type's namespace, so it has to stay beside ShownGroup; without it a
// failed comparison would not print titles and ids.
void PrintTo(const ShownGroup& g, std::ostream* os) {
  *os << g.title.toStdString() << (g.overdue ? " (overdue):" : ":");
  for (const QString& id : g.ids) *os << " " << id.toStdString();
}

// Keeps the groups and their cards in the order they came, since that order is part of what is
// tested.
std::vector<ShownGroup> shownGroups(const std::vector<UrgencyGroup>& groups) {
  std::vector<ShownGroup> out;
  for (const UrgencyGroup& g : groups) {
    ShownGroup s{g.title, {}, g.overdue};
    for (const UpcomingCard& c : g.cards) s.ids.push_back(c.card().id());
    out.push_back(s);
  }
  return out;
}

TEST(GroupByUrgency, PutsEachCardInOneGroupByItsLocalListDate) {
  // The two days sit on either side of the week's end: seen from Wednesday the 16th, the week runs
  // through Sunday the 20th, and seen from that Sunday the 21st is already "Later".
  const QDateTime wednesday = local(2026, 12, 16, 10);
  const QDateTime sunday = local(2026, 12, 20, 10);
  // Local midnight of the day, as the server sends it: an instant of the day before in UTC.
  const QDateTime todayMidnightUtc = local(2026, 12, 16).toUTC();
  struct Case {
    const char* name;
    QDateTime now;
    std::vector<CardSpec> cards;
    std::vector<ShownGroup> want;
  };
  // Only groups with cards get a heading. The bounds are days: the 15th at 23:59 is late, the 20th
  // at 23:59 is this week, the 21st is later. "sunday" stands before "tomorrow" because cards keep
  // their list order and are not sorted by date. In the due date row the start on the 14th would
  // have made the card late.
  const Case cases[] = {
      {"empty list, no headings", wednesday, {}, {}},
      {"every group, list order kept within one",
       wednesday,
       {{.id = "later", .due = local(2026, 12, 21)},
        {.id = "late", .due = local(2026, 12, 15, 23, 59)},
        {.id = "today-utc", .due = todayMidnightUtc},
        {.id = "start-only", .start = local(2026, 12, 16, 15)},
        {.id = "sunday", .due = local(2026, 12, 20, 23, 59)},
        {.id = "tomorrow", .due = local(2026, 12, 17, 9)},
        {.id = "late-2", .due = local(2026, 11, 1)}},
       {{"Te laat", {"late", "late-2"}, true},
        {"Vandaag", {"today-utc", "start-only"}, false},
        {"Deze week", {"sunday", "tomorrow"}, false},
        {"Later", {"later"}, false}}},
      {"the due date wins over the start",
       wednesday,
       {{.id = "c", .start = local(2026, 12, 14, 9), .due = local(2026, 12, 18)}},
       {{"Deze week", {"c"}, false}}},
      {"on a Sunday nothing is this week",
       sunday,
       {{.id = "tomorrow", .due = local(2026, 12, 21)}, {.id = "today", .due = local(2026, 12, 20, 22)}},
       {{"Vandaag", {"today"}, false}, {"Later", {"tomorrow"}, false}}},
      {"a card with neither date is left out", wednesday, {{.id = "none"}}, {}},
  };
  for (const Case& c : cases) {
    std::vector<UpcomingCard> cards;
    for (const CardSpec& spec : c.cards) cards.push_back(makeCard(spec));
    EXPECT_EQ(shownGroups(groupByUrgency(cards, c.now)), c.want) << c.name;
  }
}

// This is the date the grouping goes by; a card that has none ends up in no group.
TEST(GroupByUrgency, ListDateIsTheDueDateElseTheStart) {
  EXPECT_EQ(listDate(makeCard({.start = local(2026, 12, 1), .due = local(2026, 12, 2)})), local(2026, 12, 2));
  EXPECT_EQ(listDate(makeCard({.start = local(2026, 12, 1)})), local(2026, 12, 1));
  EXPECT_EQ(listDate(makeCard({})), std::nullopt);
}

TEST(TodayTitle, FollowsTheViewAndTheCalendarDaysFromToday) {
  // Half an hour before midnight, so the 17th has to read "Morgen" although it begins 30 minutes
  // later.
  const QDateTime now = local(2026, 12, 16, 23, 30);
  struct Case {
    TodayView view;
    QDateTime shown;
    QDateTime now;
    QString want;
  };
  // The list and week views ignore the day shown. In the day view only one day either way has a
  // word of its own; the rest get the weekday name, even a year ahead. Where clocks change on
  // these nights, 29 March lasts 23 hours: at 00:01 on the 30th its midnight is 23 h 01 min ago,
  // and still "Gisteren". In October the gap is 48 h 59 min, and still one day.
  const Case cases[] = {
      {TodayView::list, local(2026, 12, 20), now, "Vandaag"},
      {TodayView::week, local(2026, 12, 16), now, "Week"},
      {TodayView::day, local(2026, 12, 16), now, "Vandaag"},
      {TodayView::day, local(2026, 12, 17), now, "Morgen"},
      {TodayView::day, local(2026, 12, 15), now, "Gisteren"},
      {TodayView::day, local(2026, 12, 19), now, "Zaterdag"},
      {TodayView::day, local(2026, 12, 14), now, "Maandag"},
      {TodayView::day, local(2027, 12, 17), now, "Vrijdag"},
      // Now given as an instant in UTC still counts from its local date.
      {TodayView::day, local(2026, 12, 17), local(2026, 12, 16, 23, 30).toUTC(), "Morgen"},
      // Around the clock changes, days are calendar days, not 24 hours.
      {TodayView::day, localMidnight(QDate(2026, 3, 30)), local(2026, 3, 29, 23, 59), "Morgen"},
      {TodayView::day, localMidnight(QDate(2026, 3, 29)), local(2026, 3, 30, 0, 1), "Gisteren"},
      {TodayView::day, localMidnight(QDate(2026, 10, 26)), local(2026, 10, 25, 0, 1), "Morgen"},
      {TodayView::day, localMidnight(QDate(2026, 10, 25)), local(2026, 10, 26, 23, 59), "Gisteren"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(todayTitle(c.view, c.shown, c.now), c.want) << c.shown.toString(Qt::ISODate).toStdString();
  }
}

}  // namespace
}  // namespace quorvel
