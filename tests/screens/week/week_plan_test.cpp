#include "tests/screens/week/week_fixture.h"

#include "app/widgets/controls/option_chip.h"

#include <QLabel>

#include <algorithm>

namespace quorvel {
namespace {

using test::local;

class WeekPlan : public test::WeekViewTest {
protected:
  QWidget* dialog() {
    const QList<QWidget*> found = frame->findChildren<QWidget*>(QStringLiteral("week-proposal-dialog"));
    return found.isEmpty() ? nullptr : found.front();
  }
  void tapPlan() { click(key(QStringLiteral("week-plan"))); }
  QString planLabel() { return key<OptionChip>(QStringLiteral("week-plan"))->text(); }
  // The ids of the dialog's move rows, top to bottom.
  QStringList rows() {
    QList<QWidget*> found;
    for (QWidget* w : dialog()->findChildren<QWidget*>())
      if (w->objectName().startsWith(QStringLiteral("week-move-"))) found.append(w);
    std::sort(found.begin(), found.end(), [&](QWidget* a, QWidget* b) {
      return a->mapTo(dialog(), QPoint()).y() < b->mapTo(dialog(), QPoint()).y();
    });
    QStringList ids;
    for (QWidget* w : found) ids.append(w->objectName().mid(10));
    return ids;
  }
  std::size_t patches() { return writes().size(); }
};

// The proposal groups its moves by day, lists what does not fit, and "Plan de week" gives each
// card its start and length; one entry undoes the batch.
TEST_F(WeekPlan, TheProposalGroupsByDayAndConfirmingWritesEachMoveWithOneUndo) {
  // Today from 10:00 to 17:00; Thursday a day off; Friday as usual.
  setAvailability(R"({"1":[540,1020],"2":[540,1020],"3":[540,1020],"4":null,"5":[540,1020],"6":null,"7":null})");
  addCard({.id = "a", .due = local(2026, 12, 16, 17), .minutes = 180, .title = "Rapport"});
  addCard({.id = "b", .due = local(2026, 12, 16, 17), .minutes = 180, .title = "Offerte"});
  addCard({.id = "c", .due = local(2026, 12, 18, 17), .minutes = 240, .title = "Verbouwing plannen"});
  addCard({.id = "x", .due = local(2026, 12, 16, 12), .minutes = 600, .title = "Te groot"});
  open();
  tapPlan();
  test::waitUntil([&] { return dialog() != nullptr; });
  waitForIdle();
  EXPECT_EQ(keyIn<QLabel>(QStringLiteral("week-proposal-dialog"), QStringLiteral("week-proposal-intro"))->text(),
            QStringLiteral("3 taken krijgen een plek in je vrije tijd, rond je diensten en afspraken."));
  // Equal deadlines go by title.
  EXPECT_EQ(rows(), (QStringList{"b", "a", "c"}));
  EXPECT_TRUE(test::hasKey(dialog(), QStringLiteral("week-proposal-day-2026-12-16")));
  EXPECT_TRUE(test::hasKey(dialog(), QStringLiteral("week-proposal-day-2026-12-18")));
  EXPECT_EQ(key<QLabel>(QStringLiteral("week-proposal-day-2026-12-18"))->text(), QStringLiteral("Vrijdag 18 december"));
  EXPECT_TRUE(test::hasKey(dialog(), QStringLiteral("week-unplaced-x")));
  EXPECT_EQ(planLabel(), QStringLiteral("Bezig…"));

  click(key(QStringLiteral("confirm-week-plan")));
  test::waitUntil([&] { return patches() == 3 && !undoEntries().isEmpty(); });
  for (const auto& request : writes()) {
    const nlohmann::json body = nlohmann::json::parse(request.body);
    EXPECT_TRUE(body.contains("startAt") && body.contains("durationMinutes") && !body.contains("dueDate"))
        << body.dump();
  }
  EXPECT_EQ(test::weekInstantOf(card("c")["start_at"])->toLocalTime().date(), QDate(2026, 12, 18));
  ASSERT_EQ(undoEntries().size(), 1);
  EXPECT_EQ(undoEntries().front().label(), QStringLiteral("Week ingepland"));
  test::waitUntil([&] { return planLabel() == QStringLiteral("Plan mijn week"); });

  detach(container.notifier(undoProvider)->undoLast());
  test::waitUntil([&] { return patches() == 6; });
  // A request is recorded before it is answered: the cards change once the server has answered.
  waitForIdle();
  for (const char* id : {"a", "b", "c"}) {
    EXPECT_TRUE(card(id)["start_at"].is_null()) << id;
    EXPECT_EQ(card(id)["duration_minutes"], id[0] == 'c' ? 240 : 180) << id;
  }
}

// The first and only move refused: nothing went through, so nothing can be undone.
TEST_F(WeekPlan, AFailureAtTheFirstMoveSaysItFailedAndPushesNoUndo) {
  addCard({.id = "a", .due = local(2026, 12, 18, 17), .title = "Kaart a"});
  open();
  tapPlan();
  test::waitUntil([&] { return dialog() != nullptr; });
  refuse("a");
  click(key(QStringLiteral("confirm-week-plan")));
  test::waitUntil([&] { return frame->messages().currentText() == QStringLiteral("Dat is niet gelukt."); });
  waitForIdle();
  EXPECT_EQ(patches(), 1u);
  EXPECT_TRUE(undoEntries().isEmpty());
}

// Five moves of which the third is refused: the first two stay and one entry undoes them; the
// last two are not sent.
TEST_F(WeekPlan, AFailureAtTheThirdMoveStopsTheRestAndUndoesWhatWentThrough) {
  for (const char* id : {"a", "b", "c", "d", "e"})
    addCard({.id = id, .due = local(2026, 12, 18, 17), .title = std::string("Kaart ") + id});
  open();
  tapPlan();
  test::waitUntil([&] { return dialog() != nullptr; });
  const QStringList order = rows();
  ASSERT_EQ(order.size(), 5);
  refuse(order[2].toStdString());
  click(key(QStringLiteral("confirm-week-plan")));
  test::waitUntil(
      [&] { return frame->messages().currentText() == QStringLiteral("Niet alles is gelukt. Probeer het opnieuw."); });
  waitForIdle();
  ASSERT_EQ(patches(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(writes()[size_t(i)].path, "/api/cards/" + order[i].toStdString());
  EXPECT_FALSE(card(order[0].toStdString())["start_at"].is_null());
  ASSERT_EQ(undoEntries().size(), 1);
  EXPECT_EQ(undoEntries().front().label(), QStringLiteral("Week ingepland"));
  // Announcing it would take the failure off the bar; the history keeps it.
  EXPECT_FALSE(undoEntries().front().announce());

  detach(container.notifier(undoProvider)->undoLast());
  test::waitUntil([&] { return patches() == 5; });
  // A request is recorded before it is answered: the cards change once the server has answered.
  waitForIdle();
  for (int i = 0; i < 2; ++i) {
    const nlohmann::json back = card(order[i].toStdString());
    EXPECT_TRUE(back["start_at"].is_null());
    EXPECT_TRUE(back["duration_minutes"].is_null());
  }
}

TEST_F(WeekPlan, ASecondTapWhileBusyDoesNothingAndCancellingChangesNothing) {
  addCard({.id = "a", .due = local(2026, 12, 18, 17)});
  open();
  const auto gate = holdUpcoming();
  tapPlan();
  test::waitUntil([&] { return gate->reached(); });
  EXPECT_EQ(planLabel(), QStringLiteral("Bezig…"));
  tapPlan();
  gate->release();
  test::waitUntil([&] { return dialog() != nullptr; });
  click(key(QStringLiteral("week-proposal-cancel")));
  test::waitUntil([&] { return planLabel() == QStringLiteral("Plan mijn week"); });
  waitForIdle();
  EXPECT_EQ(count("GET", "/api/cards/upcoming"), 1u);
  EXPECT_TRUE(writes().empty());
  EXPECT_TRUE(undoEntries().isEmpty());
}

// Whichever week is on screen, the plan starts today.
TEST_F(WeekPlan, ShownOnAnotherWeekThePlanStillCoversTodayAndTheSixDaysAfter) {
  addCard({.id = "a", .due = local(2026, 12, 16, 17), .minutes = 60});
  open();
  click(key(QStringLiteral("week-next")));
  waitForWeek();
  tapPlan();
  test::waitUntil([&] { return dialog() != nullptr; });
  EXPECT_TRUE(test::hasKey(dialog(), QStringLiteral("week-proposal-day-2026-12-16")));
  EXPECT_EQ(rows(), QStringList{"a"});
}

TEST_F(WeekPlan, WithNothingDueTheMessageShowsInsteadOfTheDialog) {
  addCard({.id = "later", .due = local(2026, 12, 30, 17)});
  addCard({.id = "planned", .start = local(2026, 12, 17, 9), .due = local(2026, 12, 18)});
  open();
  tapPlan();
  test::waitUntil([&] {
    return frame->messages().currentText() == QStringLiteral("Alles wat deze week moet staat al ingepland.");
  });
  EXPECT_EQ(dialog(), nullptr);
  test::waitUntil([&] { return planLabel() == QStringLiteral("Plan mijn week"); });
}

}  // namespace
}  // namespace quorvel
