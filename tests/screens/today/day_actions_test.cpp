/*
 * Checks how a day's plan is written to the server and taken back, and what the two day dialogs
 * answer. The first tests run a list of moves and postponements as pure data, with a fake sender
 * that records ids. The fixture tests then send the same kind of moves through applyDayPlan
 * against canned HTTP answers and look at the requests, the message bar and the undo history. The
 * dialog tests drive real widgets by object name. Days and clock times are fixed local values, and
 * planned times are minutes since midnight, so 840 is 14:00.
 */
#include "tests/screens/today/today_fixture.h"

#include "app/screens/today/day_actions.h"
#include "app/screens/today/day_new_card_dialog.h"
#include "app/screens/today/plan_batch.h"
#include "app/screens/today/plan_dialog.h"
#include "app/state/agenda_provider.h"
#include "app/state/undo_provider.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/text/clamped_label.h"
#include "app/widgets/text/text_field.h"
#include "tests/support/await.h"

#include <QLineEdit>

#include <stdexcept>

namespace quorvel {
namespace {

using test::RecordedRequest;
using test::TodayCard;
using test::utcOf;
using test::waitUntil;

const QDateTime kActionsDay(QDate(2026, 3, 11), QTime(0, 0));
const QDateTime kActionsNow(QDate(2026, 3, 11), QTime(14, 10));

// A card of board "b1", as the server lists it.
UpcomingCard actionsCard(const char* id, std::optional<QDateTime> start = std::nullopt,
                         std::optional<int> minutes = std::nullopt, std::optional<QDateTime> due = std::nullopt) {
  // The fixed times are local, so they are turned into UTC first; the ISO text then ends in Z and
  // names the same instant whatever zone the tests run in.
  const auto instant = [](const QDateTime& t) { return t.toUTC().toString(Qt::ISODate).toStdString(); };
  TodayCard card{.id = id, .minutes = minutes};
  if (start) card.start = instant(*start);
  if (due) card.due = instant(*due);
  return UpcomingCard::fromJson(test::todayCardJson(card));
}

// A batch of three writes whose step `failAt` fails: only the writes before it are undone, in order.
TEST(PlanBatch, AFailedStepEndsTheBatchAndTheUndoRestoresExactlyWhatSucceeded) {
  struct Case {
    // Zero-based index of the write that throws. The counter starts at 0 and only grows, so -1
    // never matches.
    int failAt;  // -1: none fails
    QStringList sent;
    QStringList undone;
    bool failed;
  };
  const std::vector<Case> cases{
      {0, {}, {}, true},
      {1, {"a"}, {"a"}, true},
      {2, {"a", "b"}, {"a", "b"}, true},
      {-1, {"a", "b", "c"}, {"a", "b", "c"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failAt);
    const std::vector<PlanMove> moves{{.card = actionsCard("a"), .start = 600, .minutes = 30},
                                      {.card = actionsCard("b"), .start = 630, .minutes = 30},
                                      {.card = actionsCard("c"), .start = 660, .minutes = 30}};
    QStringList sent;
    QStringList undone;
    int step = 0;
    // The sender captures locals by reference, which holds because await keeps this statement, and
    // with it the lambda, alive until the batch is done.
    const PlanBatchResult result = test::await(runPlanBatch(
        planWrites(kActionsDay, moves, {}, kActionsNow), [&](const PlanWrite& write) -> QCoro::Task<UndoEntry::Action> {
          // The step is counted before the throw and the id is recorded after it, so a refused
          // write leaves no trace in sent. With failAt 1, "a" is recorded, "b" throws, and a batch
          // that wrongly went on would add "c" and break the comparison below.
          if (step++ == c.failAt) throw std::runtime_error("refused");
          const QString id = write.card.card().id();
          sent << id;
          // The undo runs after this sender has returned, so it holds its own copy of the id;
          // undone is a local of the loop body and outlives it.
          co_return [&undone, id]() -> QCoro::Task<void> {
            undone << id;
            co_return;
          };
        }));
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(result.failed, c.failed);
    // Runs for each case, also when the first write failed and there is nothing to restore; undone
    // must then stay empty.
    test::await(restoreInOrder(result.restore)());
    EXPECT_EQ(undone, c.undone);
  }
}

TEST(PlanBatch, TheWritesOfMovesAndPostponementsPutBackWhatTheCardHad) {
  const QDateTime nine(QDate(2026, 3, 11), QTime(9, 0));
  // Moves come first in the result and postponements follow in the order given, which is what the
  // indexes below rely on. Start 855 is 14 * 60 + 15, so 14:15.
  const std::vector<PlanWrite> writes =
      planWrites(kActionsDay, {{.card = actionsCard("new"), .start = 855, .minutes = 45}},
                 {actionsCard("bare"), actionsCard("due", std::nullopt, std::nullopt, nine)}, kActionsNow);
  ASSERT_EQ(writes.size(), 3u);
  // A move: the new start and length at once on the agenda; undone to no start and no length.
  EXPECT_EQ(writes[0].localStart, QDateTime(QDate(2026, 3, 11), QTime(14, 15)));
  // Two levels of optional: the outer one says whether the field is part of the change at all, the
  // inner one holds the value. The undo below has the outer level set and the inner one empty,
  // which clears the field instead of leaving it alone.
  EXPECT_EQ(writes[0].change.startAt->value(), QDateTime(QDate(2026, 3, 11), QTime(14, 15)));
  EXPECT_EQ(writes[0].change.durationMinutes->value(), 45);
  EXPECT_FALSE(writes[0].restore.startAt->value().has_value());
  EXPECT_FALSE(writes[0].restore.durationMinutes->value().has_value());
  // A card without dates gets tomorrow as its due date, which its undo removes again.
  EXPECT_FALSE(writes[1].localStart);
  ASSERT_TRUE(writes[1].change.dueDate);
  // Converted to local time before taking the date, since an instant early in the local day can
  // still carry the previous date in UTC.
  EXPECT_EQ(writes[1].change.dueDate->toLocalTime().date(), QDate(2026, 3, 12));
  EXPECT_TRUE(writes[1].restore.clearDueDate);
  // A due card moves on a day and comes back to its own date.
  ASSERT_TRUE(writes[2].change.dueDate);
  // QDateTime equality compares instants, so the card's parsed due date matches the local 9:00
  // even if it is held in UTC.
  EXPECT_EQ(writes[2].restore.dueDate, nine);
  EXPECT_FALSE(writes[2].restore.clearDueDate);
}

class DayWritesTest : public test::TodayTest {
protected:
  // Reads frame at the moment of the call, so the tests build this after open().
  DayWrites writes() {
    return {.state = container, .messages = &frame->messages(), .day = kActionsDay, .now = kActionsNow};
  }
  std::string at(int hour) const { return utcOf(kActionsDay.date(), QTime(hour, 0)); }
  QList<UndoEntry> undos() { return container.read(undoProvider); }
};

TEST_F(DayWritesTest, ABatchWhoseSecondWriteFailsKeepsTheFirstUnderOneEntryAndSaysSo) {
  clockNow = kActionsNow;
  serveDay({{.id = "a", .start = at(9), .minutes = 30},
            {.id = "b", .start = at(10), .minutes = 30},
            {.id = "c", .start = at(11), .minutes = 30}});
  // Only the middle card is refused. The batch must therefore send a, try b and never reach c.
  answer("PATCH", "/api/cards/b", R"({"message":"nee"})", 500);
  open();
  // The cards carry the start they have on the server, because the undo is built from it. Card a
  // goes from 540 (9:00) to 900 (15:00).
  const std::vector<PlanMove> moves{{.card = actionsCard("a", QDateTime(kActionsDay.date(), QTime(9, 0)), 30),
                                     .from = 540,
                                     .start = 900,
                                     .minutes = 30},
                                    {.card = actionsCard("b", QDateTime(kActionsDay.date(), QTime(10, 0)), 30),
                                     .from = 600,
                                     .start = 930,
                                     .minutes = 30},
                                    {.card = actionsCard("c", QDateTime(kActionsDay.date(), QTime(11, 0)), 30),
                                     .from = 660,
                                     .start = 960,
                                     .minutes = 30}};
  test::await(applyDayPlan(writes(), QStringLiteral("Dag opnieuw gepland"), moves, {}));
  EXPECT_EQ(requests("PATCH", "/api/cards/a").size(), 1u);
  EXPECT_EQ(requests("PATCH", "/api/cards/b").size(), 1u);
  EXPECT_TRUE(requests("PATCH", "/api/cards/c").empty());
  // The write has finished by now, but the message and the undo entry are checked only once the
  // pending work has settled.
  waitForIdle();
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Niet alles is gelukt. Probeer het opnieuw."));
  ASSERT_EQ(undos().size(), 1);
  EXPECT_EQ(undos().last().label(), QStringLiteral("Dag opnieuw gepland"));
  // Announcing it would take the failure off the bar; the history keeps it.
  EXPECT_FALSE(undos().last().announce());
  // Undoing sends a second PATCH for a only; the count for b stays at one because a refused write
  // has nothing to take back.
  test::await(undos().last().undo());
  ASSERT_EQ(requests("PATCH", "/api/cards/a").size(), 2u);
  EXPECT_EQ(requests("PATCH", "/api/cards/b").size(), 1u);
  // The last request is the undo's; the first one for this card carried the new start of 15:00.
  const auto restore = nlohmann::json::parse(requests("PATCH", "/api/cards/a").back().body);
  EXPECT_EQ(QDateTime::fromString(QString::fromStdString(restore.at("startAt").get<std::string>()), Qt::ISODateWithMs)
                .toLocalTime(),
            QDateTime(kActionsDay.date(), QTime(9, 0)));
}

// The first and only write refused: the day comes back from the server all the same, the failure
// is told, and nothing can be undone.
TEST_F(DayWritesTest, ABatchWhoseOnlyWriteFailsReloadsTheDayAndPushesNoUndo) {
  clockNow = kActionsNow;
  serveDay({{.id = "a", .start = at(9), .minutes = 30}});
  answer("PATCH", "/api/cards/a", R"({"message":"nee"})", 403);
  open();
  // Opening the screen may already read the agenda, so the test compares with this count instead
  // of a fixed number.
  const std::size_t readsBefore = requests("GET", "/api/cards/agenda").size();
  const std::vector<PlanMove> moves{{.card = actionsCard("a", QDateTime(kActionsDay.date(), QTime(9, 0)), 30),
                                     .from = 540,
                                     .start = 900,
                                     .minutes = 30}};
  test::await(applyDayPlan(writes(), QStringLiteral("Dag opnieuw gepland"), moves, {}));
  waitForIdle();
  // With no write done the text differs from the one for a batch that succeeded in part.
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Dat is niet gelukt."));
  EXPECT_TRUE(undos().isEmpty());
  EXPECT_GT(requests("GET", "/api/cards/agenda").size(), readsBefore);
  const auto day = container.read(agendaProvider(kActionsDay)).currentValueOrNone();
  ASSERT_TRUE(day && day->size() == 1);
  // Still 9:00 and not the planned 15:00: a refused move must not linger in the local agenda.
  EXPECT_EQ(day->first().card().startAt()->toLocalTime().time(), QTime(9, 0));
}

// The day the text names is where the card goes, at the tapped time; the text's time gives way.
TEST_F(DayWritesTest, ACardAtATappedTimeTakesTheTitlePriorityAndDayButNotTheTimeOfTheText) {
  clockNow = kActionsNow;
  answer("POST", "/api/lists/l1/cards",
         R"({"id":"n","list_id":"l1","title":"Boodschappen","position":2,"completed":false})");
  open();
  // The day is Wednesday 11 March, so "vrijdag" gives 13 March. The three exclamation marks become
  // priority 3, and 9:00 is dropped in favour of minute 840, which is 14:00.
  test::await(addOnDay(writes(), 840, 45, QStringLiteral("Boodschappen !!! vrijdag 9:00")));
  const auto posts = requests("POST", "/api/lists/l1/cards");
  ASSERT_EQ(posts.size(), 1u);
  const auto body = nlohmann::json::parse(posts.front().body);
  EXPECT_EQ(body.at("title"), "Boodschappen");
  EXPECT_EQ(body.at("priority"), 3);
  EXPECT_EQ(body.at("durationMinutes"), 45);
  EXPECT_EQ(QDateTime::fromString(QString::fromStdString(body.at("startAt").get<std::string>()), Qt::ISODateWithMs)
                .toLocalTime(),
            QDateTime(QDate(2026, 3, 13), QTime(14, 0)));  // Friday
  // The named day went into the start, so it must not be sent as a due date as well.
  EXPECT_FALSE(body.contains("dueDate"));

  // A blank text makes nothing; a refused card says so.
  test::await(addOnDay(writes(), 840, 45, QStringLiteral("   ")));
  // Still the one request from before: blank text is stopped before anything is sent.
  EXPECT_EQ(requests("POST", "/api/lists/l1/cards").size(), 1u);
  answer("POST", "/api/lists/l1/cards", R"({"message":"nee"})", 400);
  test::await(addOnDay(writes(), 840, 45, QStringLiteral("Bellen")));
  waitForIdle();
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Toevoegen is niet gelukt."));
}

TEST_F(DayWritesTest, ThePlanDialogOffersTheLengthsOfTheChoiceNowAndCutsItsTitleAtTwoLines) {
  open();
  // 50 minutes is not one of the usual lengths, so the dialog has to add a chip for it, in order
  // between 45 and 60.
  nlohmann::json json = test::todayCardJson({.id = "d", .minutes = 50});
  json["title"] =
      "Een heel lange titel die in de smalle dialoog nooit op twee regels past, hoe je het ook "
      "draait of keert, want hij gaat maar door en door en door";
  // Detached because the call only returns when the dialog closes, and the test needs it open. The
  // context and the card are parameters, not captures: the coroutine frame keeps parameters, while
  // captures would die with this temporary lambda.
  detach([](ScreenContext& context, UpcomingCard card) -> QCoro::Task<void> {
    co_await showPlanDialog(context, std::move(card), 600);
  }(*context, UpcomingCard::fromJson(json)));
  waitForIdle();
  frame->navigator().finishTransition();
  waitForIdle();
  // Looks the chips up afresh on each call, as choosing a length changes which ones exist. The
  // prefix "duration-" has 9 characters, so mid(9) leaves the minutes.
  const auto chips = [&] {
    QStringList keys;
    for (const OptionChip* chip : key(QStringLiteral("plan-dialog"))->findChildren<OptionChip*>())
      if (chip->objectName().startsWith(QStringLiteral("duration-"))) keys.append(chip->objectName().mid(9));
    return keys;
  };
  EXPECT_EQ(chips(), QStringList({"15", "30", "45", "50", "60", "90", "120"}));
  EXPECT_TRUE(key<OptionChip>(QStringLiteral("duration-50"))->isSelected());
  // The card's own length goes once another is chosen: the list is that of the choice now.
  click("duration-30");
  EXPECT_EQ(chips(), QStringList({"15", "30", "45", "60", "90", "120"}));
  EXPECT_TRUE(key<OptionChip>(QStringLiteral("duration-30"))->isSelected());

  const QStringList title = key<ClampedLabel>(QStringLiteral("plan-title"))->shownLines();
  ASSERT_EQ(title.size(), 2);
  EXPECT_TRUE(title.last().endsWith(QStringLiteral("…")));

  // The warning and the gap above it come and go together.
  QWidget* dialog = key(QStringLiteral("plan-dialog"));
  // Measured while the plan still fits, from 10:00 for 30 minutes, so it is the height without the
  // warning.
  const int fitting = dialog->layout()->sizeHint().height();
  // The picker is replaced by one that answers 23:45 at once. With the 30 minutes chosen above the
  // plan ends at 1425 + 30 = 1455, past the 1440 minutes of a day, which brings up the warning.
  pickers.time = [](QWidget*, QTime, const QString&) -> QCoro::Task<std::optional<QTime>> { co_return QTime(23, 45); };
  click("time-chip");
  waitForIdle();
  ASSERT_TRUE(shows("plan-overflow"));
  // The growth must be the warning's own height plus its 12 pixel gap. A gap that stayed behind
  // while the warning was hidden would already be in the first measurement and make the difference
  // too small.
  EXPECT_EQ(dialog->layout()->sizeHint().height() - fitting, key(QStringLiteral("plan-overflow"))->height() + 12);
}

TEST_F(DayWritesTest, TheNewCardDialogAnswersTheTextAndTheChosenLength) {
  open();
  // The outer optional tells whether the dialog has returned, the inner one is its answer, so a
  // dialog that closed without a card can be told from one still open.
  std::optional<std::optional<DayNewCard>> answer;
  detach([](Navigator& navigator, std::optional<std::optional<DayNewCard>>& out) -> QCoro::Task<void> {
    out = co_await showDayNewCardDialog(navigator, 840);
  }(frame->navigator(), answer));
  waitForIdle();
  frame->navigator().finishTransition();
  waitForIdle();
  EXPECT_EQ(text("day-new-card-title"), QStringLiteral("Nieuwe kaart om 14:00"));
  EXPECT_TRUE(key<OptionChip>(QStringLiteral("duration-30"))->isSelected());
  QLineEdit* field = key<TextField>(QStringLiteral("day-new-card-field"))->lineEdit();
  // The field has the focus from the start, so the user can type without tapping it first.
  EXPECT_TRUE(field->hasFocus());
  click("duration-60");
  QTest::keyClicks(field, QStringLiteral("Bellen"));
  QTest::keyClick(field, Qt::Key_Return);
  // The answer arrives when the detached coroutine resumes, not within the key press, so it is
  // awaited before being read.
  waitUntil([&] { return answer.has_value(); });
  ASSERT_TRUE(answer->has_value());
  EXPECT_EQ((*answer)->minutes, 60);
  EXPECT_EQ((*answer)->text, QStringLiteral("Bellen"));
}

}  // namespace
}  // namespace quorvel
