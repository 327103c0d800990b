/*
 * Photographs the day timeline with its arc for a fixed 2 June 2026 at 11:20, at rest and with a
 * card being dragged, in every look. The demo day is built once and shown before the loop; the
 * looks then change only theme and size. Each drag is cancelled before the next look, so the day
 * stays as built.
 */
#include "tests/screens/today/day_parts_fixture.h"
#include "tests/screenshots/pictures.h"

namespace quorvel::test {
namespace {

using DayPartsPictures = DayPartsTest;

// The day mixes overlaps and an edge: offerte runs 9:30 to 11:00 across tegels, the event u2 falls
// inside review, and laat runs from 23:00 past midnight.
std::shared_ptr<const DayModel> demoDay(const QDateTime& now) {
  std::vector<UpcomingCard> cards{
      plannedCard(QStringLiteral("mail"), 8, 30, 30, BoardRole::owner, true),
      plannedCard(QStringLiteral("offerte"), 9, 30, 90, BoardRole::owner, false, 3),
      plannedCard(QStringLiteral("tegels"), 10, 0, 60),
      plannedCard(QStringLiteral("lunch"), 12, 30, 45, BoardRole::viewer),
      plannedCard(QStringLiteral("review"), 15, 0, 75),
      plannedCard(QStringLiteral("laat"), 23, 0, 120),
  };
  // Cards are changed by copying out their fields and building them anew, inner card first. Index
  // 1 is offerte, so the order of the list above matters.
  UpcomingCard::Fields offer = cards[1].fields();
  QuorvelCard::Fields card = offer.card.fields();
  card.title = QStringLiteral("Offerte voor de verbouwing nalopen en versturen");
  card.checklistDone = 2;
  card.checklistTotal = 5;
  offer.card = QuorvelCard(card);
  offer.boardColor = QStringLiteral("#5f7ea6");
  cards[1] = UpcomingCard(offer);
  cards.push_back(makeCard({.id = QStringLiteral("aangifte"),
                            .title = QStringLiteral("Aangifte indienen"),
                            .due = local(2026, 6, 2, 11, 0)}));
  return dayModel(now, cards,
                  {timedEvent(QStringLiteral("u1"), local(2026, 6, 2, 13, 30), local(2026, 6, 2, 14, 30)),
                   timedEvent(QStringLiteral("u2"), local(2026, 6, 2, 15, 30), local(2026, 6, 2, 16, 0))});
}

TEST_F(DayPartsPictures, TheArcAboveTheTimelineOfADemoDay) {
  open({420, 760}, true);
  const QDateTime now = local(2026, 6, 2, 11, 20);
  show(now, demoDay(now));
  for (const Look& each : looks()) {
    theme.setThemeMode(each.mode);
    frame->resize(each.size);
    settle();
    timeline->scrollToStart();
    settle();
    shoot(frame.get(), QStringLiteral("day-parts"), each);
    // Minute 915 is 15:15, inside review (15:00 to 16:15) and before u2 starts at 15:30, so the
    // press lands on that card.
    const QPoint from = atMinute(915);
    pickUp(from);
    moveTo(from + QPoint(0, 56));
    settle();
    shoot(frame.get(), QStringLiteral("day-parts-drag"), each);
    QTest::keyClick(window(), Qt::Key_Escape);
    release();
    settle();
  }
}

}  // namespace
}  // namespace quorvel::test
