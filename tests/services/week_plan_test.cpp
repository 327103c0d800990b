/*
 * Checks weekCandidates, which picks and orders the cards a week plan may move, and planWeek,
 * which gives them a day and a start minute. The small cases build cards and events by hand and
 * compare weekIds or weekSummary with a written list. The two random tests compare the fast code
 * with slow models instead: referenceWeekPlan runs the day plan per candidate and day, and
 * referenceSearch repeats passes over the busy list. Days are local calendar days and starts are
 * minutes on that day's clock, so weeks with a clock change are covered too.
 */
#include "app/services/week_plan.h"

#include <gtest/gtest.h>

#include <random>

#include "app/services/auto_plan.h"
#include "app/services/date_utils.h"
#include "app/services/day_layout.h"
#include "tests/services/planning_fixtures.h"

namespace quorvel {
namespace {

using test::CardSpec;
using test::everyDay;
using test::local;
using test::makeCard;
using test::makeEvent;

const QDateTime kWeekNow = local(2026, 6, 2, 8);  // a Tuesday
// Minutes after midnight: 09:00 to 17:00 on each weekday, so a 30 minute card can start at 990
// (16:30) at the latest.
const Availability kWeekHours = everyDay(AvailabilityWindow{540, 1020});

std::vector<QString> weekIds(const std::vector<UpcomingCard>& cards) {
  std::vector<QString> out;
  for (const UpcomingCard& c : cards) out.push_back(c.card().id());
  return out;
}

// "id@yyyy-MM-dd+minute" per move, then "-id" per unplaced card.
std::vector<QString> weekSummary(const WeekProposal& p) {
  std::vector<QString> out;
  for (const WeekMove& m : p.moves) {
    // For example a@06-03+990/30 is card a on 3 June at 16:30 for 30 minutes.
    out.push_back(m.card.card().id() + "@" + m.day.toString("MM-dd") + "+" + QString::number(m.start) + "/" +
                  QString::number(m.minutes));
  }
  for (const UpcomingCard& c : p.unplaced) out.push_back("-" + c.card().id());
  return out;
}

// The week runs from Tuesday 2 June through Monday 8 June, so a card due at 23:59 on the 8th is in
// and one due on the 9th is out. Done cards, cards without a due date and cards with a start still
// ahead drop out, while a start at 07:00, an hour before now, leaves the card a candidate. Earlier
// due dates come first, then higher priority numbers. Bellen precedes bellen although it is later
// in the input, so ties don't follow input order.
TEST(WeekPlan, Candidates) {
  const std::vector<UpcomingCard> cards{
      makeCard({.id = "week-later", .due = local(2026, 6, 9)}),
      makeCard({.id = "last-minute", .due = local(2026, 6, 8, 23, 59)}),
      makeCard({.id = "done", .due = local(2026, 6, 3), .done = true}),
      makeCard({.id = "planned-tomorrow", .start = local(2026, 6, 3, 9), .due = local(2026, 6, 3)}),
      makeCard({.id = "plan-passed", .start = local(2026, 6, 2, 7), .due = local(2026, 6, 3)}),
      makeCard({.id = "overdue", .due = local(2026, 5, 20)}),
      makeCard({.id = "no-due"}),
      makeCard({.id = "bellen", .title = "bellen", .due = local(2026, 6, 4)}),
      makeCard({.id = "p1", .title = "z", .due = local(2026, 6, 4), .priority = 1}),
      makeCard({.id = "Bellen", .title = "Bellen", .due = local(2026, 6, 4)}),
      makeCard({.id = "p3", .title = "z", .due = local(2026, 6, 4), .priority = 3}),
  };
  EXPECT_EQ(weekIds(weekCandidates(cards, kWeekNow)),
            (std::vector<QString>{"overdue", "plan-passed", "p3", "p1", "Bellen", "bellen", "last-minute"}));
}

TEST(WeekPlan, CandidatesCountCalendarDays) {
  // The week from Monday 23 March holds the short Sunday: it ends at local midnight of 30 March.
  const std::vector<UpcomingCard> cards{makeCard({.id = "sunday-night", .due = local(2026, 3, 29, 23, 30)}),
                                        makeCard({.id = "monday-night", .due = local(2026, 3, 30, 0, 30)})};
  // Counting 168 hours from Monday's midnight would end the week at 01:00 on 30 March in Amsterdam
  // and let the 00:30 card in.
  EXPECT_EQ(weekIds(weekCandidates(cards, local(2026, 3, 23, 10))), (std::vector<QString>{"sunday-night"}));
}

TEST(WeekPlan, PlacesEachCardOnTheFirstDayWithRoom) {
  const std::vector<CalEvent> events{
      makeEvent(local(2026, 6, 2, 9), local(2026, 6, 2, 17)),  // today full
      makeEvent(local(2026, 6, 3, 9), local(2026, 6, 3, 16, 20)),
  };
  const std::vector<UpcomingCard> candidates{
      makeCard({.id = "a", .due = local(2026, 6, 5)}),
      makeCard({.id = "b", .due = local(2026, 6, 5), .minutes = 20}),
      makeCard({.id = "c", .due = local(2026, 6, 5)}),
  };
  // Wednesday's event ends at minute 980, which rounds up to the quarter at 990, and a with its
  // default 30 minutes fills the window exactly to 1020. So b goes to Thursday at 540 and ends at
  // 560, and c starts at the next quarter, 570.
  EXPECT_EQ(weekSummary(planWeek(kWeekHours, candidates, events, kWeekNow, {})),
            (std::vector<QString>{"a@06-03+990/30", "b@06-04+540/20", "c@06-04+570/30"}));
}

TEST(WeekPlan, NeverAfterTheDueDay) {
  // Full days from today to Friday, free on Saturday.
  std::vector<CalEvent> events;
  for (int i = 0; i < 4; ++i) events.push_back(makeEvent(local(2026, 6, 2 + i, 9), local(2026, 6, 2 + i, 17)));
  const std::vector<UpcomingCard> candidates{
      makeCard({.id = "due-friday", .due = local(2026, 6, 5, 12)}),
      makeCard({.id = "overdue", .due = local(2026, 5, 30)}),
      makeCard({.id = "due-next-tuesday", .due = local(2026, 6, 9)}),  // outside the week: any day
  };
  // A due date before today or after the week sets no limit inside it, so both such cards reach
  // Saturday; due-friday has no free time up to the 5th and is reported instead of placed late.
  EXPECT_EQ(weekSummary(planWeek(kWeekHours, candidates, events, kWeekNow, {})),
            (std::vector<QString>{"overdue@06-06+540/30", "due-next-tuesday@06-06+570/30", "-due-friday"}));
}

TEST(WeekPlan, DaysOffArePassedOver) {
  // Weekday 2 is Tuesday and 3 is Wednesday, so Thursday 4 June is the first day with a window.
  const Availability weekdaysOnly = kWeekHours.withDay(2, std::nullopt).withDay(3, std::nullopt);
  const std::vector<UpcomingCard> candidates{makeCard({.id = "a", .due = local(2026, 6, 8)})};
  EXPECT_EQ(weekSummary(planWeek(weekdaysOnly, candidates, {}, kWeekNow, {})),
            (std::vector<QString>{"a@06-04+540/30"}));

  const WeekProposal none = planWeek(everyDay(std::nullopt), candidates, {}, kWeekNow, {});
  EXPECT_EQ(weekSummary(none), (std::vector<QString>{"-a"}));
  // A proposal that holds nothing but unplaced cards isn't empty, so isEmpty can't be read as "no
  // moves".
  EXPECT_FALSE(none.isEmpty());
  EXPECT_TRUE(planWeek(kWeekHours, {}, {}, kWeekNow, {}).isEmpty());
}

TEST(WeekPlan, PlansAroundWhatIsAlreadyPlanned) {
  const QDateTime now = local(2026, 6, 2, 10, 5);
  const UpcomingCard passed =
      makeCard({.id = "passed", .start = local(2026, 6, 2, 9, 45), .due = local(2026, 6, 2), .minutes = 60});
  // The expected minute 690 (11:30) also shows that a done card doesn't block, since that one
  // covers 11:30 to 12:30. The eight hours on 9 June lie outside the week and must not count
  // against today.
  const std::vector<UpcomingCard> cards{
      passed,
      makeCard({.id = "fixed", .start = local(2026, 6, 2, 11), .minutes = 30}),
      makeCard({.id = "done", .start = local(2026, 6, 2, 11, 30), .minutes = 60, .done = true}),
      makeCard({.id = "next-week", .start = local(2026, 6, 9, 9), .minutes = 480}),
  };
  const std::vector<UpcomingCard> candidates = weekCandidates(cards, now);
  ASSERT_EQ(weekIds(candidates), (std::vector<QString>{"passed"}));
  // Its own old slot (09:45 to 10:45) is still busy; 11:00 to 11:30 is taken.
  EXPECT_EQ(weekSummary(planWeek(kWeekHours, candidates, {}, now, cards)),
            (std::vector<QString>{"passed@06-02+690/60"}));
}

TEST(WeekPlan, AcrossTheShortDay) {
  // From Friday 27 March; on Sunday the window starts at 02:00, which the clock skips in Amsterdam.
  const QDateTime now = local(2026, 3, 27, 12);
  // Sunday is the sole working day, 02:00 to 05:00, so both cards must land on the day of the
  // clock change.
  const Availability availability = everyDay(std::nullopt).withDay(7, AvailabilityWindow{120, 300});
  const std::vector<UpcomingCard> candidates{makeCard({.id = "a", .due = local(2026, 3, 30), .minutes = 60}),
                                             makeCard({.id = "b", .due = local(2026, 3, 30), .minutes = 60})};
  const WeekProposal p = planWeek(availability, candidates, {}, now, {});
  ASSERT_EQ(p.moves.size(), 2u);
  EXPECT_EQ(p.moves[0].day, localMidnight(test::kSpringForward));
  // The skipped hour is no free time: the first card starts when the clock goes on at 03:00.
  EXPECT_EQ(p.moves[0].start, test::amsterdamClock() ? 180 : 120);
  // Starts are clock minutes: the first card's hour runs from 180 to 240 where the clock jumps,
  // and from 120 to 180 in a zone without that jump.
  EXPECT_EQ(p.moves[1].start, test::amsterdamClock() ? 240 : 180);
}

// The week plan as first described: the day plan for each candidate on each day, with copies of
// the placed cards in the day's planned list. The fast plan must give the same proposals.
WeekProposal referenceWeekPlan(const Availability& availability, const std::vector<UpcomingCard>& candidates,
                               const std::vector<CalEvent>& events, const QDateTime& now,
                               const std::vector<UpcomingCard>& cards) {
  std::vector<QDateTime> days;
  for (int i = 0; i < 7; ++i) days.push_back(localMidnight(now.date().addDays(i)));
  // One list per day, filled with the open planned cards and then with the cards placed below, so
  // a later candidate finds that time taken.
  std::vector<std::vector<UpcomingCard>> planned(7);
  for (const UpcomingCard& card : cards) {
    if (card.card().completed() || !card.card().startAt()) continue;
    // Counts calendar days, not blocks of 24 hours, after turning the start to local time; a start
    // yesterday gives -1 and is left out.
    const int i = int(now.date().daysTo(card.card().startAt()->toLocalTime().date()));
    if (i >= 0 && i < 7) planned[size_t(i)].push_back(card);
  }
  WeekProposal result;
  for (const UpcomingCard& card : candidates) {
    // Needs a due date on each candidate, so the candidates must come from weekCandidates or be
    // built with one.
    const QDate due = card.card().dueDate()->toLocalTime().date();
    // With now on 2 June, a due date of 30 May or 9 June allows days up to 8 June, while 5 June
    // stops the search after the 5th.
    const QDateTime last = due < now.date() || due > days[6].date() ? days[6] : localMidnight(due);
    bool placed = false;
    for (int i = 0; i < 7 && !placed; ++i) {
      if (days[size_t(i)] > last) break;
      const auto window = availability.forDay(days[size_t(i)]);
      if (!window) continue;
      // The candidate goes in alone, so the first move is its place on this day, and an empty list
      // sends it on to the next day.
      const PlanProposal p = planIntoFreeTime(days[size_t(i)], window, planned[size_t(i)], {card},
                                              busyIntervals(events, days[size_t(i)]), now);
      if (p.moves.empty()) continue;
      const PlanMove& move = p.moves.front();
      result.moves.push_back({card, days[size_t(i)], move.start, move.minutes});
      // The placed copy carries the new start and length, because this loop passes earlier
      // placements on through the planned list alone. A candidate's own old slot stays in that
      // list as well, if it lies in these seven days.
      QuorvelCard::Fields fields = card.card().fields();
      fields.startAt = atMinute(days[size_t(i)], move.start);
      fields.durationMinutes = move.minutes;
      UpcomingCard::Fields upcoming = card.fields();
      upcoming.card = QuorvelCard(fields);
      planned[size_t(i)].push_back(UpcomingCard(upcoming));
      placed = true;
    }
    if (!placed) result.unplaced.push_back(card);
  }
  // Moves were added in candidate order; the summaries are compared in order, so they have to be
  // sorted by day and start first.
  std::stable_sort(result.moves.begin(), result.moves.end(), [](const WeekMove& a, const WeekMove& b) {
    return a.day != b.day ? a.day < b.day : a.start < b.start;
  });
  return result;
}

TEST(WeekPlan, SameProposalsAsTheDayPlanPerCandidate) {
  // The fixed seed lets a failing round be repeated, but the standard leaves the distribution's
  // mapping open, so another standard library may draw other numbers.
  std::mt19937 random(20260329);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  // In Amsterdam the second week contains the short Sunday of 29 March and the third the long one
  // of 25 October. The last start, 23:10, leaves 50 minutes of the first day.
  const QDateTime starts[] = {local(2026, 6, 2, 10, 7), local(2026, 3, 26, 14, 52), local(2026, 10, 22, 23, 10)};
  for (int round = 0; round < 30; ++round) {
    const QDateTime now = starts[round % 3];
    Availability::Days days;
    for (int weekday = 1; weekday <= 7; ++weekday) {
      const int start = pick(0, 60) * 15;
      if (pick(0, 6) == 0) {
        days.insert(weekday, std::nullopt);
      } else {
        // Windows start between 00:00 and 15:00 in quarters and may end past midnight: 900 plus
        // 900 is cut to 1500, which is 01:00 the next day.
        days.insert(weekday, AvailabilityWindow{start, std::min(start + pick(1, 60) * 15, 1500)});
      }
    }
    std::vector<CalEvent> events;
    for (int i = 0; i < 40; ++i) {
      const QDateTime start = atMinute(dateOnly(now), pick(0, 7 * 1440));
      events.push_back(makeEvent(start, start.addSecs(60 * pick(0, 240)), pick(0, 9) == 0));
    }
    std::vector<UpcomingCard> cards;
    // An absent length and a length of 0 are separate cases, and 25 isn't a multiple of 15, so a
    // start after such a card needs rounding.
    const std::optional<int> durations[] = {std::nullopt, 0, 15, 25, 30, 60, 90, 200};
    for (int i = 0; i < 60; ++i) {
      CardSpec spec{.id = QString::number(i), .title = QString(QChar('a' + pick(0, 3)))};
      // Due dates run from three days back to nine ahead, which reaches overdue cards and cards
      // past the week. Holding them in UTC makes a missing conversion to local time show up near
      // midnight.
      if (pick(0, 2) > 0) spec.due = atMinute(dateOnly(now), pick(-3 * 1440, 9 * 1440)).toUTC();
      if (pick(0, 2) == 0) spec.start = atMinute(dateOnly(now), pick(-1440, 7 * 1440)).toUTC();
      spec.minutes = durations[pick(0, 7)];
      if (pick(0, 1)) spec.priority = pick(1, 3);
      if (pick(0, 1)) spec.energy = pick(1, 3);
      spec.done = pick(0, 9) == 0;
      cards.push_back(makeCard(spec));
    }
    const std::vector<UpcomingCard> candidates = weekCandidates(cards, now);
    const Availability availability(days);
    EXPECT_EQ(weekSummary(planWeek(availability, candidates, events, now, cards)),
              weekSummary(referenceWeekPlan(availability, candidates, events, now, cards)))
        << "round " << round;
  }
}

// The day plan's search as first described: passes over the list in its own order until one
// changes nothing.
int referenceSearch(const std::vector<MinuteInterval>& busy, int from, int minutes) {
  // The cursor moves forward past each clash, which is why the loop ends. From 540 with 30 minutes
  // and busy 600-640, 540-600: the first pass skips the first interval and moves to 600, the
  // second pass moves to 645, the third changes nothing.
  int cursor = from;
  bool changed = true;
  while (changed) {
    changed = false;
    for (const auto& [s, e] : busy) {
      // Touching is no clash: an interval may end at the cursor or start where the card ends.
      if (s < cursor + minutes && e > cursor) {
        cursor = ceilToQuarter(e);
        changed = true;
      }
    }
  }
  return cursor;
}

TEST(WeekPlan, OnePassSearchMatchesRepeatedPasses) {
  std::mt19937 random(1440);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int round = 0; round < 2000; ++round) {
    std::vector<MinuteInterval> busy;
    const int count = pick(0, 12);
    for (int i = 0; i < count; ++i) {
      const int s = pick(0, 1400);
      // The lower bound of -5 also gives empty intervals and ones that end before they start,
      // which both searches must treat alike.
      busy.emplace_back(s, s + pick(-5, 200));
    }
    const int from = pick(0, 1000);
    const int minutes = pick(0, 120);
    // earliestFreeStart gets the list sorted by start, the model gets it as drawn. Equal starts
    // keep their random order, so the one-pass search can't count on sorted ends.
    std::vector<MinuteInterval> sorted = busy;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_EQ(earliestFreeStart(sorted, from, minutes), referenceSearch(busy, from, minutes)) << "round " << round;
  }
}

}  // namespace
}  // namespace quorvel
