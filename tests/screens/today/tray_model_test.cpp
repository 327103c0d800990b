/*
 * Pins down the rules behind a day's tray: when it stands open, why a card is in it, which free
 * quarter is offered, how a length and a time are chosen, and how typed text becomes a new card.
 * Times of day are minutes after midnight (540 is 09:00) and lengths are minutes too. Where the
 * current time matters it is passed in, so results do not hang on the machine's clock. The rule
 * tables run row by row, and a failing row prints its name or numbers.
 */
#include "app/screens/today/tray_model.h"

#include <gtest/gtest.h>

#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

using test::CardSpec;
using test::everyDay;
using test::local;
using test::makeCard;
using test::makeEvent;

// A Wednesday; weekday words expected below, such as "vr 18 dec." and "ma 14 dec.", follow from
// it.
const QDateTime kTrayDay = local(2026, 12, 16);

TEST(TrayOpenState, FollowsTheCountUntilTheFirstTapThenKeepsTheChoice) {
  TrayOpenState state;
  EXPECT_TRUE(state.isOpen(0));
  EXPECT_TRUE(state.isOpen(2));
  EXPECT_FALSE(state.isOpen(3));
  state.toggle(3);  // closed with 3 cards: opens, for every day after
  EXPECT_TRUE(state.isOpen(3));
  EXPECT_TRUE(state.isOpen(1));
  EXPECT_TRUE(state.isOpen(9));
  state.toggle(1);
  EXPECT_FALSE(state.isOpen(1));
  EXPECT_FALSE(state.isOpen(9));

  // toggle() gets the count at the moment of the tap: with 2 cards the tray is open, so the first
  // tap closes it. The choice then holds at 0 cards as well, where an untouched state is open.
  TrayOpenState open;
  open.toggle(2);
  EXPECT_FALSE(open.isOpen(2));
  EXPECT_FALSE(open.isOpen(0));
}

TEST(TrayReason, TellsWhyTheCardIsInTheTray) {
  struct Case {
    const char* name;
    QDateTime day;
    QDateTime due;
    QString text;
    bool overdue;
  };
  // Lateness is measured by day against the day shown, not against now. A card due on the 16th at
  // 23:00 is late on the 17th's tray although now is noon on the 16th, and one due on the 14th is
  // not late when the 14th itself is shown. A due time of exactly local midnight means a date
  // without a time.
  const Case cases[] = {
      {"due yesterday", kTrayDay, local(2026, 12, 15, 9), "Te laat sinds 15 dec.", true},
      {"due today without a time", kTrayDay, local(2026, 12, 16), "Deadline vandaag", false},
      {"due today at midnight, sent in UTC", kTrayDay, local(2026, 12, 16).toUTC(), "Deadline vandaag", false},
      {"due today at 17:00", kTrayDay, local(2026, 12, 16, 17), "Deadline 17:00", false},
      {"another day shown: that day", local(2026, 12, 18), local(2026, 12, 18), "Deadline vr 18 dec.", false},
      {"a day gone by, shown", local(2026, 12, 14), local(2026, 12, 14), "Deadline ma 14 dec.", false},
      {"another day at 17:00", local(2026, 12, 18), local(2026, 12, 18, 17), "Deadline 17:00", false},
      {"late against the shown day", local(2026, 12, 17), local(2026, 12, 16, 23), "Te laat sinds 16 dec.", true},
  };
  for (const Case& c : cases) {
    const TrayReason r = trayReason(makeCard({.due = c.due}), c.day, local(2026, 12, 16, 12));
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_EQ(r.overdue, c.overdue) << c.name;
  }
}

TEST(TraySuggestion, IsTheFirstFreeQuarterAroundBlocksAndEvents) {
  const UpcomingCard morning = makeCard({.id = "m", .start = local(2026, 12, 17, 9), .minutes = 60});
  // The block is given the card's address, so the card has to be a named local that lives longer
  // than the list.
  const std::vector<PlacedBlock> blocks{{&morning, 540, 600}};
  const std::vector<CalEvent> events{makeEvent(local(2026, 12, 17, 10), local(2026, 12, 17, 10, 20))};
  const QDateTime now = local(2026, 12, 16, 12);
  const Availability days = everyDay(AvailabilityWindow{540, 1260});
  // The block fills 540 to 600 and the event 600 to 620. The next quarter is 630, and 630 + 30 =
  // 660 still lies within the window.
  EXPECT_EQ(traySuggestion(blocks, local(2026, 12, 17), 30, events, now, days), 630);
  // Twelve hours is the whole window, 1260 - 540 = 720. From 630 it would end at 1350, so there is
  // no suggestion.
  EXPECT_EQ(traySuggestion(blocks, local(2026, 12, 17), 12 * 60, events, now, days), std::nullopt);
}

TEST(PlanChoice, OffersTheCardsLengthAmongTheStandardOnes) {
  struct Case {
    std::optional<int> minutes;
    std::vector<int> chips;
    int chosen;
  };
  // A card's own length is put in its sorted place unless it is there already: 50 lands between 45
  // and 60, while 90 adds nothing. Without a length 30 is chosen.
  const Case cases[] = {
      {50, {15, 30, 45, 50, 60, 90, 120}, 50},       {90, {15, 30, 45, 60, 90, 120}, 90},
      {std::nullopt, {15, 30, 45, 60, 90, 120}, 30}, {200, {15, 30, 45, 60, 90, 120, 200}, 200},
      {5, {5, 15, 30, 45, 60, 90, 120}, 5},
  };
  for (const Case& c : cases) {
    const PlanChoice choice(makeCard({.minutes = c.minutes}), 600);
    EXPECT_EQ(choice.durationChoices(), c.chips) << c.chosen;
    EXPECT_EQ(choice.minutes(), c.chosen);
  }
}

TEST(PlanChoice, FitsWhenItEndsByMidnight) {
  struct Case {
    int hour;
    int minute;
    int minutes;
    bool fits;
  };
  // Ending exactly at midnight still fits: 23:30 is 1410, and 1410 + 30 = 1440. One minute more
  // does not: 23:01 + 60 gives 1441.
  const Case cases[] = {{23, 30, 60, false}, {23, 30, 30, true}, {23, 0, 60, true},
                        {23, 1, 60, false},  {0, 0, 1440, true}, {23, 45, 15, true}};
  for (const Case& c : cases) {
    PlanChoice choice(makeCard({}), std::nullopt);
    choice.pickTime(c.hour, c.minute);
    choice.setMinutes(c.minutes);
    EXPECT_EQ(choice.fits(), c.fits) << c.hour << ":" << c.minute << " + " << c.minutes;
  }
}

TEST(PlanChoice, SwitchesBetweenTheSuggestionAndAPickedTime) {
  PlanChoice choice(makeCard({.minutes = 60}), 615);
  EXPECT_EQ(choice.minute(), 615);
  EXPECT_TRUE(choice.suggested());
  EXPECT_EQ(choice.suggestionChip(), "Eerste vrije plek 10:15");
  EXPECT_EQ(choice.timeChip(), "Kies tijd…");
  choice.pickTime(23, 30);
  EXPECT_FALSE(choice.suggested());
  EXPECT_EQ(choice.timeChip(), "23:30");
  EXPECT_FALSE(choice.fits());
  choice.setMinutes(30);
  EXPECT_TRUE(choice.fits());
  // The suggestion outlives a picked time, and going back to it also turns the time chip into a
  // prompt again.
  choice.useSuggestion();
  EXPECT_EQ(choice.minute(), 615);
  EXPECT_EQ(choice.timeChip(), "Kies tijd…");

  // Without a suggestion the choice starts at 09:00 and counts as picked, so the chip shows that
  // time instead of the prompt. Asking for the suggestion then changes nothing.
  PlanChoice none(makeCard({}), std::nullopt);
  EXPECT_EQ(none.minute(), 540);
  EXPECT_FALSE(none.suggested());
  EXPECT_EQ(none.suggestionChip(), std::nullopt);
  EXPECT_EQ(none.timeChip(), "09:00");
  none.useSuggestion();
  EXPECT_EQ(none.timeChip(), "09:00");
}

TEST(NewCardPlan, KeepsTheTappedTimeAndTheDayTitleAndPriorityOfTheText) {
  const QDateTime now = local(2026, 12, 16, 8);
  // The text's own time, length and repeat are taken out of the title but not used: the tapped 840
  // (14:00) and 45 minutes win. The three exclamation marks become priority 3.
  const auto plan = newCardPlan("Bellen !!! 10:00 1 uur elke dag", kTrayDay, 840, 45, now);
  // A blank text gives an empty result, so the test must stop here before it reads through the
  // pointer.
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->title(), "Bellen");
  EXPECT_EQ(plan->priority(), 3);
  EXPECT_EQ(plan->date(), kTrayDay);
  EXPECT_EQ(plan->minute(), 840);
  EXPECT_EQ(plan->minutes(), 45);
  EXPECT_FALSE(plan->repeat());
  EXPECT_EQ(plan->startAt(), local(2026, 12, 16, 14));
  EXPECT_EQ(plan->dueDate(), std::nullopt);

  // A day word is not dropped: the card goes to that day, at the tapped time.
  const auto tomorrow = newCardPlan("Huisarts bellen morgen", kTrayDay, 840, 30, now);
  ASSERT_TRUE(tomorrow);
  EXPECT_EQ(tomorrow->title(), "Huisarts bellen");
  EXPECT_EQ(tomorrow->startAt(), local(2026, 12, 17, 14));
  const auto friday = newCardPlan("vrijdag tandarts", local(2026, 12, 17), 600, 30, now);
  ASSERT_TRUE(friday);
  EXPECT_EQ(friday->title(), "tandarts");
  EXPECT_EQ(friday->startAt(), local(2026, 12, 18, 10));

  EXPECT_FALSE(newCardPlan("   ", kTrayDay, 840, 30, now).has_value());
  EXPECT_FALSE(newCardPlan("", kTrayDay, 840, 30, now).has_value());
  const auto plain = newCardPlan("  Boodschappen  ", kTrayDay, 600, 30, now);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->title(), "Boodschappen");
  EXPECT_EQ(plain->priority(), std::nullopt);
}

}  // namespace
}  // namespace quorvel
