/*
 * Checks when a reminder fires, how one firing is identified and what its notification says. Cards
 * come from reminderCard and go with an explicit current time into planReminders, reminderBody or
 * withStartLead, so no test reads the real clock. The key from reminderKey links the parts:
 * planReminders takes sets of keys to skip or hold back, and reminderNotificationId turns a key
 * into a number. Most expectations follow from one sum, the anchor (start or due) minus the lead.
 */
#include "app/services/reminder_logic.h"
#include "tests/services/reminder_cards.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::at;
using test::reminderCard;
using test::ReminderSpec;

// The three places a single card can end up in, so that a table row can state its result in one
// word.
enum class Outcome { due, upcoming, none };

// One row of the planning table: a card, the moment it is looked at and what should come of it.
struct PlanCase {
  const char* name;
  ReminderSpec card;
  QDateTime now;
  Outcome outcome;
};

// Meant for plans made from a single card; with more cards, one due card would hide the upcoming
// ones.
Outcome outcomeOf(const ReminderPlan& plan) {
  if (!plan.due.isEmpty()) return Outcome::due;
  if (!plan.upcoming.isEmpty()) return Outcome::upcoming;
  return Outcome::none;
}

// Local wall times throughout, so the cases hold in every zone; the clock-change days are the
// ones where counting 9 hours from midnight would be an hour off in Amsterdam.
TEST(ReminderPlanning, DecidesDueUpcomingOrNothing) {
  // Midnight as a due date means a day without a time and counts as 09:00; midnight as a start is
  // taken literally.
  const QDateTime day = at(2025, 3, 12);
  // Due at midnight with lead 60 gives 09:00 - 60 min = 08:00, so 07:59 is still upcoming. Start
  // at midnight with lead 10 gives 23:50 the evening before. A late reminder still fires at
  // exactly 24 hours and is dropped at 25. When both dates are set the start is the anchor: at
  // 14:00 with lead 0 it is due right then.
  const std::vector<PlanCase> cases = {
      {"midnight due counts from nine", {.due = day, .lead = 60}, at(2025, 3, 12, 8, 0), Outcome::due},
      {"just before its moment", {.due = day, .lead = 60}, at(2025, 3, 12, 7, 59), Outcome::upcoming},
      {"short day", {.due = at(2025, 3, 30), .lead = 60}, at(2025, 3, 30, 8, 0), Outcome::due},
      {"short day, before", {.due = at(2025, 3, 30), .lead = 60}, at(2025, 3, 30, 7, 59), Outcome::upcoming},
      {"long day", {.due = at(2025, 10, 26), .lead = 60}, at(2025, 10, 26, 8, 0), Outcome::due},
      {"long day, before", {.due = at(2025, 10, 26), .lead = 60}, at(2025, 10, 26, 7, 59), Outcome::upcoming},
      {"due at a time", {.due = at(2025, 3, 12, 14, 30), .lead = 30}, at(2025, 3, 12, 14, 0), Outcome::due},
      {"start at midnight is midnight", {.start = day, .lead = 10}, at(2025, 3, 11, 23, 50), Outcome::due},
      {"start at midnight, before", {.start = day, .lead = 10}, at(2025, 3, 11, 23, 49), Outcome::upcoming},
      {"start wins over due", {.start = at(2025, 3, 12, 14), .due = day, .lead = 0}, at(2025, 3, 12, 14), Outcome::due},
      {"23 hours late", {.start = at(2025, 3, 12, 14), .lead = 0}, at(2025, 3, 13, 13), Outcome::due},
      {"24 hours late", {.start = at(2025, 3, 12, 14), .lead = 0}, at(2025, 3, 13, 14), Outcome::due},
      {"25 hours late", {.start = at(2025, 3, 12, 14), .lead = 0}, at(2025, 3, 13, 15), Outcome::none},
      {"no lead", {.start = at(2025, 3, 12, 14)}, at(2025, 3, 12, 14), Outcome::none},
      {"no anchor", {.lead = 10}, at(2025, 3, 12, 14), Outcome::none},
      {"completed", {.start = at(2025, 3, 12, 14), .lead = 0, .completed = true}, at(2025, 3, 12, 14), Outcome::none},
      {"archived", {.due = day, .lead = 60, .archived = true}, at(2025, 3, 12, 8), Outcome::none},
  };
  for (const PlanCase& c : cases) {
    // Puts the row's name in the failure message, since all rows share one expectation.
    SCOPED_TRACE(c.name);
    // The two empty sets mean that nothing has fired yet and nothing is held back.
    EXPECT_EQ(outcomeOf(planReminders({reminderCard(c.card)}, c.now, {}, {})), c.outcome);
  }
}

// Both sets hold keys, not card ids, so they apply to one firing and not to the card for good.
TEST(ReminderPlanning, FiredKeysAreSkippedAndKeepKeysHeldBack) {
  const UpcomingCard card = reminderCard({.start = at(2025, 3, 12, 14), .lead = 10});
  const UpcomingCard later = reminderCard({.id = "c2", .start = at(2025, 3, 12, 18), .lead = 10});
  const QString key = reminderKey(card.card());
  // Five minutes after the first card's moment (14:00 - 10 min = 13:50) and well before the second
  // one's at 17:50.
  const QDateTime now = at(2025, 3, 12, 13, 55);

  // The fired card must vanish from both lists, not move to upcoming; only c2 is left.
  const ReminderPlan fired = planReminders({card, later}, now, {key}, {});
  EXPECT_TRUE(fired.due.isEmpty());
  ASSERT_EQ(fired.upcoming.size(), 1);
  EXPECT_EQ(fired.upcoming[0].card().id(), "c2");

  // The same card would be due now, but its key is in the held-back set: it isn't offered as due
  // and its key comes back in kept.
  const ReminderPlan kept = planReminders({card}, now, {}, {key});
  EXPECT_TRUE(kept.due.isEmpty());
  EXPECT_EQ(kept.kept, QSet<QString>{key});
}

// The ids and start times are shuffled on purpose: sorting by id would give a, b, c and sorting by
// time a, c, b, so either would fail here. The earliest start is 6 hours back, within the 24-hour
// limit, so all three are due.
TEST(ReminderPlanning, KeepsTheInputOrder) {
  const QDateTime now = at(2025, 3, 12, 15);
  const ReminderPlan plan = planReminders({reminderCard({.id = "b", .start = at(2025, 3, 12, 14), .lead = 0}),
                                           reminderCard({.id = "a", .start = at(2025, 3, 12, 9), .lead = 0}),
                                           reminderCard({.id = "c", .start = at(2025, 3, 12, 12), .lead = 0})},
                                          now, {}, {});
  ASSERT_EQ(plan.due.size(), 3);
  EXPECT_EQ(plan.due[0].card().id(), "b");
  EXPECT_EQ(plan.due[1].card().id(), "a");
  EXPECT_EQ(plan.due[2].card().id(), "c");
}

TEST(ReminderKey, NamesOneFiringOfOneReminder) {
  const QDateTime start = QDateTime(QDate(2025, 3, 12), QTime(13, 0), Qt::UTC);
  const UpcomingCard card = reminderCard({.start = start, .lead = 10});
  const QString key = reminderKey(card.card());
  // Card id, anchor in milliseconds since the epoch and lead in minutes, joined by bars.
  EXPECT_EQ(key, QStringLiteral("c1|%1|10").arg(start.toMSecsSinceEpoch()));
  // A second card built from the same values gives the same key, so a key can be matched after the
  // cards are loaded again.
  EXPECT_EQ(reminderKey(reminderCard({.start = start, .lead = 10}).card()), key);
  // A changed lead or start makes a new key, so a moved reminder is not taken for the one that
  // already fired.
  EXPECT_NE(reminderKey(reminderCard({.start = start, .lead = 15}).card()), key);
  EXPECT_NE(reminderKey(reminderCard({.start = start.addSecs(60), .lead = 10}).card()), key);
  // The stored anchor, not the nine o'clock it stands for.
  const QDateTime midnight = at(2025, 3, 12);
  EXPECT_EQ(reminderKey(reminderCard({.due = midnight, .lead = 60}).card()),
            QStringLiteral("c1|%1|60").arg(midnight.toMSecsSinceEpoch()));
}

TEST(ReminderKey, NotificationIdsAreStableThirtyBitNumbers) {
  // The hash starts at 17 and for each character multiplies by 31 and adds its code: 17 * 31 + 97
  // = 624 for "a", then 624 * 31 + 98 = 19442 for "ab".
  EXPECT_EQ(reminderNotificationId(QStringLiteral("a")), 17 * 31 + 'a');
  EXPECT_EQ(reminderNotificationId(QStringLiteral("ab")), (17 * 31 + 'a') * 31 + 'b');
  // Long enough for the plain sum to outgrow 30 bits many times over, so the range checks below
  // test the reduction.
  const QString key = QStringLiteral("card-with-a-long-id-0123456789|1741784400000|1440");
  const int id = reminderNotificationId(key);
  EXPECT_EQ(reminderNotificationId(key), id);
  EXPECT_GE(id, 0);
  EXPECT_LT(id, 1 << 30);
  // Holds for this pair of keys; 30 bits can't give every possible key a number of its own.
  EXPECT_NE(reminderNotificationId(key + QLatin1Char('0')), id);
}

TEST(ReminderBody, DescribesTheLeadWhenShownOnTime) {
  const QDateTime start = at(2025, 3, 12, 14);
  // The largest unit that fits exactly is used: 120 is 2 hours, but 90 stays "90 min". 1440 reads
  // as "morgen", and longer whole days are counted. A missing lead reads like 0.
  const std::vector<std::pair<std::optional<int>, const char*>> cases = {
      {0, "Begint nu"},           {std::nullopt, "Begint nu"},   {60, "Begint over 1 uur"},
      {1440, "Begint morgen"},    {2880, "Begint over 2 dagen"}, {120, "Begint over 2 uur"},
      {90, "Begint over 90 min"}, {10, "Begint over 10 min"},    {4320, "Begint over 3 dagen"},
  };
  for (const auto& [lead, phrase] : cases) {
    // Exactly the planned moment: for lead 90 that is 14:00 - 90 min = 12:30.
    const QDateTime moment = start.addSecs(-60 * lead.value_or(0));
    EXPECT_EQ(reminderBody(reminderCard({.start = start, .lead = lead}), moment),
              QString::fromUtf8(phrase) + QStringLiteral(" · Werk · Doen"));
  }
  // A due date gets "Deadline" instead of "Begint", and midnight again counts as 09:00, one hour
  // after the 08:00 it is shown.
  EXPECT_EQ(reminderBody(reminderCard({.due = at(2025, 3, 12), .lead = 60, .boardName = "Thuis", .listName = "Later"}),
                         at(2025, 3, 12, 8)),
            QStringLiteral("Deadline over 1 uur · Thuis · Later"));
}

// Shown late (the app was closed, or the lead was longer than the time left), a start reminder
// names the start: the lead would say something false.
TEST(ReminderBody, NamesTheStartWhenShownLate) {
  struct Case {
    int lead;
    QDateTime start, shown;
    const char* phrase;
  };
  // The first two rows mark the edge. The planned moment is 12:15 - 10 min = 12:05; shown at 12:07
  // the text still uses the lead, at 12:08 it names the clock time. Once the start has passed,
  // "Begint" becomes "Begon". The day is added when it isn't today: "gisteren", "morgen", or
  // weekday and date for a start two days ahead.
  const std::vector<Case> cases = {
      {10, at(2025, 3, 12, 12, 15), at(2025, 3, 12, 12, 7), "Begint over 10 min"},  // a minute late is on time
      {10, at(2025, 3, 12, 12, 15), at(2025, 3, 12, 12, 8), "Begint om 12:15"},
      {60, at(2025, 3, 12, 10, 30), at(2025, 3, 12, 22, 30), "Begon om 10:30"},
      {0, at(2025, 3, 12, 10, 30), at(2025, 3, 12, 10, 30), "Begint nu"},
      {0, at(2025, 3, 12, 10, 30), at(2025, 3, 12, 10, 45), "Begon om 10:30"},
      {1440, at(2025, 3, 13, 9), at(2025, 3, 12, 20), "Begint morgen om 09:00"},
      {2880, at(2025, 3, 15, 9), at(2025, 3, 13, 20), "Begint op za 15 mrt. om 09:00"},
      {60, at(2025, 3, 12, 23, 30), at(2025, 3, 13, 7), "Begon gisteren om 23:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phrase);
    EXPECT_EQ(reminderBody(reminderCard({.start = c.start, .lead = c.lead}), c.shown),
              QString::fromUtf8(c.phrase) + QStringLiteral(" · Werk · Doen"));
  }
}

TEST(StartLead, FillsOnlyOpenFutureStartsWithoutALead) {
  const QDateTime now = at(2025, 3, 12, 12);
  // One card that should get the default lead, then four that each have one reason not to.
  const QList<UpcomingCard> entries = {
      reminderCard({.id = "future", .start = at(2025, 3, 12, 14)}),
      reminderCard({.id = "own", .start = at(2025, 3, 12, 14), .lead = 30}),
      reminderCard({.id = "done", .start = at(2025, 3, 12, 14), .completed = true}),
      reminderCard({.id = "past", .start = at(2025, 3, 12, 11)}),
      reminderCard({.id = "dueOnly", .due = at(2025, 3, 13)}),
  };
  const QList<UpcomingCard> adjusted = withStartLead(entries, 10, now);
  ASSERT_EQ(adjusted.size(), entries.size());
  // The open card starting at 14:00 has no lead of its own and takes the default of 10.
  EXPECT_EQ(adjusted[0].card().remindMinutesBefore(), 10);
  // The adjusted entry is a new card in the same list position, so board and start must survive
  // the change.
  EXPECT_EQ(adjusted[0].boardName(), "Werk");
  EXPECT_EQ(adjusted[0].card().startAt(), entries[0].card().startAt());
  // A lead set on the card wins over the default.
  EXPECT_EQ(adjusted[1].card().remindMinutesBefore(), 30);
  // Completed, already started, and without a start: a due date alone doesn't get the start lead.
  EXPECT_EQ(adjusted[2].card().remindMinutesBefore(), std::nullopt);
  EXPECT_EQ(adjusted[3].card().remindMinutesBefore(), std::nullopt);
  EXPECT_EQ(adjusted[4].card().remindMinutesBefore(), std::nullopt);

  // Without a default the function adds nothing, even to the card that qualified above.
  const QList<UpcomingCard> off = withStartLead(entries, std::nullopt, now);
  EXPECT_EQ(off[0].card().remindMinutesBefore(), std::nullopt);
}

}  // namespace
}  // namespace quorvel
