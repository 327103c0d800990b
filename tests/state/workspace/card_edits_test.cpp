/*
 * Runs a board's card and list edits against a scripted server and checks four things after each:
 * the local workspace, the requests sent, the undo entries and which date views were discarded.
 * The shared fixture serves a small board, loads it, makes the date views and clears the request
 * log, so a test starts from a known state. Replies are scripted before the action they answer,
 * and views or checklist holders are made again before a second discard is checked. Some tests
 * hold a request at a gate to look at the board while the action still waits. Three parameterised
 * or table-driven suites cover detail fields, clear flags and a board holder replaced in the
 * middle of an action.
 */
#include "app/models/api_exception.h"
#include "app/state/checklist_notifier.h"
#include "app/state/inbox_provider.h"
#include "app/state/no_element_error.h"
#include "tests/state/workspace/workspace_fixture.h"

namespace quorvel::test {
namespace {

// R repeats daily and has five checklist items, i1, i3 and i4 ticked.
const std::string repeating = cardJson("R", "l1", 2.0,
                                       R"(,"due_date":"2026-03-11T08:00:00Z","start_at":"2026-03-11T08:00:00Z",)"
                                       R"("repeat_rule":{"unit":"day","every":1})");
// Three of five done: the board gives R a checklist progress of 3 out of 5 from these marks,
// without ids or texts.
const std::string checklistMarks =
    R"([{"card_id":"R","done":true},{"card_id":"R","done":false},{"card_id":"R","done":true},)"
    R"({"card_id":"R","done":true},{"card_id":"R","done":false}])";
// The same ticks as checklistMarks, now with the ids an undo needs to tick i1, i3 and i4 again.
// Keep the two in step, or the progress on the board and the restored items no longer match.
const std::string ticked = R"([{"id":"i1","card_id":"R","text":"a","done":true,"position":0},)"
                           R"({"id":"i2","card_id":"R","text":"b","done":false,"position":1},)"
                           R"({"id":"i3","card_id":"R","text":"c","done":true,"position":2},)"
                           R"({"id":"i4","card_id":"R","text":"d","done":true,"position":3},)"
                           R"({"id":"i5","card_id":"R","text":"e","done":false,"position":4}])";

// The positions and the archived card matter to the tests. In l2, C sits at 4.5 and the archived
// Old at 9.0, so a move there shows whether archived cards count; l3 is empty. A has both dates
// and two labels, R repeats, and C has no due date.
class CardEditsTest : public WorkspaceFixture {
protected:
  CardEditsTest() {
    serveBoard(
        boardJson({listJson("l1", 1), listJson("l2", 2), listJson("l3", 3)},
                  {cardJson("A", "l1", 1.0, R"(,"due_date":"2026-03-11T13:30:00Z","start_at":"2026-03-11T08:00:00Z")"),
                   repeating, cardJson("C", "l2", 4.5), cardJson("D", "l1", 3.0, R"(,"completed":true)"),
                   cardJson("Old", "l2", 9.0, R"(,"archived":true)")},
                  "Werk", checklistMarks, R"([{"card_id":"A","label_id":"a"},{"card_id":"A","label_id":"b"}])"));
    loaded();
    makeDateViews();
    // Comes last, so that requests made while setting up do not appear in what a test expects to
    // have been sent.
    server.clearRequests();
  }
  // Expected results of discarded(), one flag for each date view. The order counts: one test
  // expects just the middle flag, the calendar's cards.
  const std::vector<bool> all{true, true, true};
  const std::vector<bool> none{false, false, false};
  // Makes the checklist holder of R, so its discard shows.
  void makeChecklist() {
    // The holder has to exist in the container first; without it a later check for its discard
    // would pass whatever the action did.
    serve("GET", "/api/cards/R/checklist-items", ScriptedReply::json(200, ticked));
    await(container->future(checklistItemsProvider("R")));
    server.clearRequests();
  }
  // Also true when the holder was never made, so call makeChecklist() before the action under
  // test.
  bool checklistDiscarded() { return !container->contains(checklistItemsProvider("R")); }
  // Scripts the reply that makes a completion roll forward: it carries "recurred":true next to the
  // repeat rule. The text in extra is spliced into the middle of a JSON object and must therefore
  // start with a comma.
  void rollsForwardTo(const std::string& extra) {
    serve("PATCH", "/api/cards/R",
          ScriptedReply::json(
              200, cardJson("R", "l1", 2.0, extra + R"(,"repeat_rule":{"unit":"day","every":1},"recurred":true)")));
  }
};

// A does not repeat, so completing it is one PATCH and its undo the opposite PATCH.
TEST_F(CardEditsTest, CompletingAndItsUndo) {
  await(board()->toggleCompleted("A"));
  EXPECT_TRUE(card("A").completed());
  EXPECT_EQ(discarded(), all);
  // An ASSERT, because the next line takes the first entry and an empty list has none.
  ASSERT_EQ(undoLabels(), QStringList{"Kaart afgevinkt"});
  EXPECT_FALSE(undoEntries().first().announce());
  // The completion already dropped the views. Unless they are made again, the second discarded()
  // would report all of them gone even if the undo discarded nothing.
  makeDateViews();
  undoLast();
  EXPECT_FALSE(card("A").completed());
  EXPECT_EQ(discarded(), all);
  EXPECT_EQ(writes(), (std::vector<std::string>{R"(PATCH /api/cards/A {"completed":true})",
                                                R"(PATCH /api/cards/A {"completed":false})"}));
}

// Reopening a repeating card is the plain change, and so is its undo: whatever the server
// answers to it is not applied.
TEST_F(CardEditsTest, ReopeningARepeatingCardIsPlain) {
  // Replaces the constructor's board with one on which R is already completed, so that the first
  // toggle reopens it.
  serveBoard(boardJson({listJson("l1", 1)}, {cardJson("R", "l1", 2.0,
                                                      R"(,"completed":true,"due_date":"2026-03-11T08:00:00Z",)"
                                                      R"("repeat_rule":{"unit":"day","every":1})")}));
  // The board with the open R is still held; it has to go before loaded() can pick up the newly
  // served one.
  container->invalidate(boardWorkspaceProvider);
  loaded();
  server.clearRequests();
  await(board()->toggleCompleted("R"));
  EXPECT_FALSE(card("R").completed());
  EXPECT_EQ(undoLabels(), QStringList{"Kaart heropend"});
  // A trap for the undo: its PATCH is answered with a roll forward to 12 March. The due date
  // staying on 11 March shows that this answer is ignored.
  rollsForwardTo(R"(,"due_date":"2026-03-12T08:00:00Z")");
  undoLast();
  EXPECT_TRUE(card("R").completed());
  EXPECT_EQ(card("R").dueDate(), QDateTime(QDate(2026, 3, 11), QTime(8, 0), Qt::UTC));
  EXPECT_EQ(writes(), (std::vector<std::string>{R"(PATCH /api/cards/R {"completed":false})",
                                                R"(PATCH /api/cards/R {"completed":true})"}));
}

// Follows a roll forward all the way: the ticks are read, the PATCH is answered with the next
// occurrence, the card takes over its dates with an empty checklist, and the undo puts back dates
// and ticks.
TEST_F(CardEditsTest, ARollForwardShowsTheNextOccurrenceAndUndoesWithItsTicks) {
  makeChecklist();
  serve("GET", "/api/cards/R/checklist-items", ScriptedReply::json(200, ticked));
  rollsForwardTo(R"(,"due_date":"2026-03-12T08:00:00Z")");
  await(board()->toggleCompleted("R"));

  const QuorvelCard next = card("R");
  EXPECT_FALSE(next.completed());
  EXPECT_EQ(next.dueDate(), QDateTime(QDate(2026, 3, 12), QTime(8, 0), Qt::UTC));
  // The reply has a due date but no start, and the card's former start of 11 March does not
  // survive it.
  EXPECT_EQ(next.startAt(), std::nullopt);
  // The reply says nothing about the checklist: the five items stay and the count of done ones
  // drops from 3 to 0.
  EXPECT_EQ(next.checklistTotal(), 5);
  EXPECT_EQ(next.checklistDone(), 0);
  EXPECT_TRUE(checklistDiscarded());
  EXPECT_EQ(discarded(), all);
  ASSERT_EQ(undoLabels(), QStringList{"Herhaald, volgende keer do 12 mrt."});
  EXPECT_TRUE(undoEntries().first().announce());
  // The order matters: the ticks are read before the PATCH, since they are needed for the undo.
  // The read is a request of its own even though makeChecklist() had loaded the same items.
  EXPECT_EQ(requestLines(), (std::vector<std::string>{"GET /api/cards/R/checklist-items", "PATCH /api/cards/R"}));

  // The roll forward discarded both the checklist holder and the views, so they are made anew for
  // the checks on the undo.
  makeChecklist();
  makeDateViews();
  // Started but not awaited. A QCoro task runs up to its first suspension when it is called, so
  // the local part of the undo is already visible on the next line.
  auto undo = container->notifier(undoProvider)->undoLast();
  // The former progress shows at once, before the server answered.
  EXPECT_EQ(card("R").checklistDone(), 3);
  await(std::move(undo));
  const QuorvelCard back = card("R");
  EXPECT_FALSE(back.completed());
  EXPECT_EQ(back.dueDate(), QDateTime(QDate(2026, 3, 11), QTime(8, 0), Qt::UTC));
  EXPECT_EQ(back.startAt(), QDateTime(QDate(2026, 3, 11), QTime(8, 0), Qt::UTC));
  // One PATCH restores both dates and the open state, then each item that was ticked gets its own
  // PATCH in list order. The open items i2 and i5 are not sent.
  EXPECT_EQ(writes(), (std::vector<std::string>{R"(PATCH /api/cards/R {"startAt":"2026-03-11T08:00:00.000Z",)"
                                                R"("dueDate":"2026-03-11T08:00:00.000Z","completed":false})",
                                                R"(PATCH /api/checklist-items/i1 {"done":true})",
                                                R"(PATCH /api/checklist-items/i3 {"done":true})",
                                                R"(PATCH /api/checklist-items/i4 {"done":true})"}));
  EXPECT_TRUE(checklistDiscarded());
  EXPECT_EQ(discarded(), all);
}

// With no due date in the reply there is no day to put in the label. The card keeps its own due
// date of 11 March, while the start moves to 12 March 09:00 as the reply says.
TEST_F(CardEditsTest, ARollForwardWithoutADueDateIsJustHerhaald) {
  serve("GET", "/api/cards/R/checklist-items", ScriptedReply::json(200, ticked));
  rollsForwardTo(R"(,"start_at":"2026-03-12T09:00:00Z")");
  await(board()->toggleCompleted("R"));
  EXPECT_EQ(undoLabels(), QStringList{"Herhaald"});
  EXPECT_EQ(card("R").dueDate(), QDateTime(QDate(2026, 3, 11), QTime(8, 0), Qt::UTC));
  EXPECT_EQ(card("R").startAt(), QDateTime(QDate(2026, 3, 12), QTime(9, 0), Qt::UTC));
}

// Two answers that lack "recurred":true: an empty body, and a card whose due date did move to 12
// March. Neither is applied, so R stays completed with its due date on 11 March and gets the label
// of a plain completion.
TEST_F(CardEditsTest, ACompletionThatIsNotRolledForwardStaysCompleted) {
  serve("GET", "/api/cards/R/checklist-items", ScriptedReply::json(200, ticked));
  const std::string notRecurred = cardJson("R", "l1", 2.0, R"(,"due_date":"2026-03-12T08:00:00Z")");
  for (const std::string& reply : {std::string(""), notRecurred}) {
    SCOPED_TRACE(reply);
    serve("PATCH", "/api/cards/R", ScriptedReply::json(200, reply));
    await(board()->toggleCompleted("R"));
    EXPECT_TRUE(card("R").completed());
    EXPECT_EQ(card("R").dueDate(), QDateTime(QDate(2026, 3, 11), QTime(8, 0), Qt::UTC));
    // The last entry is the one to look at, because the second round still has entries from the
    // first.
    EXPECT_EQ(undoLabels().last(), "Kaart afgevinkt");
    EXPECT_FALSE(undoEntries().last().announce());
    // Reopens R for the next reply; otherwise the second round's toggle would reopen it instead of
    // completing it.
    await(board()->toggleCompleted("R"));
    ASSERT_FALSE(card("R").completed());
  }
}

// Without the ticked items its undo could not put the checklist back, so the completion does
// not start.
TEST_F(CardEditsTest, ACompletionWhoseTicksCannotBeReadChangesNothing) {
  // A copy from before the action, so that any local change shows up in the comparison below.
  const BoardWorkspace before = workspace();
  serve("GET", "/api/cards/R/checklist-items", ScriptedReply::json(500, "{}"));
  EXPECT_THROW(await(board()->toggleCompleted("R")), ApiException);
  EXPECT_TRUE(workspace() == before);
  // writes() leaves out GET requests, so the failed read of the ticks does not count here; what
  // matters is that no PATCH followed it.
  EXPECT_TRUE(writes().empty());
  EXPECT_TRUE(undoEntries().isEmpty());
  EXPECT_EQ(discarded(), none);
}

// The card is completed locally before the server has agreed, and the refusal does not take that
// back. The undo entry and the discard of the views depend on success, so neither happens.
TEST_F(CardEditsTest, ARefusedCompletionStaysLocallyWithoutUndo) {
  serve("GET", "/api/cards/R/checklist-items", ScriptedReply::json(200, ticked));
  serve("PATCH", "/api/cards/R", ScriptedReply::json(500, "{}"));
  EXPECT_THROW(await(board()->toggleCompleted("R")), ApiException);
  EXPECT_TRUE(card("R").completed());
  EXPECT_TRUE(undoEntries().isEmpty());
  EXPECT_EQ(discarded(), none);
}

TEST_F(CardEditsTest, TheRestoreStopsAtItsFirstFailingRequest) {
  serve("GET", "/api/cards/R/checklist-items", ScriptedReply::json(200, ticked));
  rollsForwardTo(R"(,"due_date":"2026-03-12T08:00:00Z")");
  await(board()->toggleCompleted("R"));
  // The completion dropped the holder and the views; made again, they show how far the failing
  // undo gets.
  makeChecklist();
  makeDateViews();
  serve("PATCH", "/api/checklist-items/i3", ScriptedReply::json(500, "{}"));
  EXPECT_THROW(undoLast(), ApiException);
  // Three requests: the PATCH of the card, i1, and the i3 that fails. Without the stop there would
  // be a fourth for i4.
  EXPECT_EQ(writes().size(), 3u);
  EXPECT_EQ(writes().back(), R"(PATCH /api/checklist-items/i3 {"done":true})");
  // A restore that breaks off leaves the checklist holder alone, unlike the completed restore in
  // the roll forward test above.
  EXPECT_FALSE(checklistDiscarded());
  // The refused undo brings the server's board back, and with it the calendar's cards.
  EXPECT_EQ(discarded(), (std::vector<bool>{false, true, false}));
}

// Cards and lists archive alike: a flag goes out as a PATCH, and the undo sends its opposite.
TEST_F(CardEditsTest, ArchivingAndRestoring) {
  await(board()->archiveCard("A"));
  EXPECT_TRUE(card("A").archived());
  EXPECT_EQ(discarded(), all);
  ASSERT_EQ(undoLabels(), QStringList{"Kaart gearchiveerd"});
  EXPECT_TRUE(undoEntries().first().announce());
  undoLast();
  EXPECT_FALSE(card("A").archived());

  await(board()->archiveList("l2"));
  EXPECT_EQ(workspace().activeLists().size(), 2);
  // Just the list's entry: undoing the card's archiving took the earlier one away.
  EXPECT_EQ(undoLabels(), QStringList{"Lijst gearchiveerd"});
  // Archiving a list flags the list alone. C, which is in l2, keeps its own flag, so undoing needs
  // no requests for cards.
  EXPECT_FALSE(card("C").archived());
  undoLast();
  EXPECT_EQ(workspace().activeLists().size(), 3);
  EXPECT_EQ(writes(), (std::vector<std::string>{
                          R"(PATCH /api/cards/A {"archived":true})", R"(PATCH /api/cards/A {"archived":false})",
                          R"(PATCH /api/lists/l2 {"archived":true})", R"(PATCH /api/lists/l2 {"archived":false})"}));
  EXPECT_TRUE(undoEntries().isEmpty());
}

// Now is Wednesday 11 March 10:00; A is due at 14:30 and starts at 09:00.
TEST_F(CardEditsTest, SnoozeKeepsTheTimesOfDayAndUndoes) {
  // Start and due date both move one day, from 11 to 12 March, and keep their local clock times.
  // Local time is one hour ahead of UTC here, so 14:30 is written as 13:30Z and 09:00 as 08:00Z.
  await(board()->snooze("A", Snooze::tomorrow));
  EXPECT_EQ(card("A").dueDate()->toLocalTime(), QDateTime(QDate(2026, 3, 12), QTime(14, 30)));
  EXPECT_EQ(card("A").startAt()->toLocalTime(), QDateTime(QDate(2026, 3, 12), QTime(9, 0)));
  EXPECT_EQ(discarded(), all);
  ASSERT_EQ(undoLabels(), QStringList{"Uitgesteld: morgen"});
  EXPECT_TRUE(undoEntries().first().announce());
  undoLast();
  EXPECT_EQ(card("A").dueDate()->toLocalTime(), QDateTime(QDate(2026, 3, 11), QTime(14, 30)));
  EXPECT_EQ(writes(), (std::vector<std::string>{R"(PATCH /api/cards/A {"startAt":"2026-03-12T08:00:00.000Z",)"
                                                R"("dueDate":"2026-03-12T13:30:00.000Z"})",
                                                R"(PATCH /api/cards/A {"startAt":"2026-03-11T08:00:00.000Z",)"
                                                R"("dueDate":"2026-03-11T13:30:00.000Z"})"}));
}

TEST_F(CardEditsTest, SnoozingACardWithoutADueDateUndoesToNone) {
  // From Wednesday 11 March the weekend is Saturday the 14th. With no earlier time of day to keep,
  // the due date is local midnight, which is 23:00Z on the 13th in the request.
  await(board()->snooze("C", Snooze::weekend));
  EXPECT_EQ(card("C").dueDate()->toLocalTime(), QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
  // A card without a start does not get one from snoozing, and the request leaves startAt out.
  EXPECT_EQ(card("C").startAt(), std::nullopt);
  EXPECT_EQ(undoLabels(), QStringList{"Uitgesteld: dit weekend"});
  undoLast();
  EXPECT_EQ(card("C").dueDate(), std::nullopt);
  // The undo has to send an explicit null, because a field that is left out of the request stays
  // as it is.
  EXPECT_EQ(writes(), (std::vector<std::string>{R"(PATCH /api/cards/C {"dueDate":"2026-03-13T23:00:00.000Z"})",
                                                R"(PATCH /api/cards/C {"dueDate":null})"}));
  await(board()->snooze("C", Snooze::nextWeek));
  EXPECT_EQ(undoLabels(), QStringList{"Uitgesteld: volgende week"});
}

// A card already put off past today is counted from its own day: "Morgen" never pulls it back.
TEST_F(CardEditsTest, SnoozingCountsFromTheCardsOwnDayWhenThatIsLater) {
  // Each step starts from the due date the former one set: the weekend gives Saturday 14 March,
  // tomorrow then gives Sunday the 15th, and the weekend counted from that Sunday is Saturday the
  // 21st.
  await(board()->snooze("C", Snooze::weekend));
  await(board()->snooze("C", Snooze::tomorrow));
  EXPECT_EQ(card("C").dueDate()->toLocalTime(), QDateTime(QDate(2026, 3, 15), QTime(0, 0)));
  await(board()->snooze("C", Snooze::weekend));
  EXPECT_EQ(card("C").dueDate()->toLocalTime(), QDateTime(QDate(2026, 3, 21), QTime(0, 0)));
  // Goes back a single snooze, to the 15th, and not to the card's first state without a due date.
  undoLast();
  EXPECT_EQ(card("C").dueDate()->toLocalTime(), QDateTime(QDate(2026, 3, 15), QTime(0, 0)));
}

// One edit of card A: the fields to set, whether the date views must be dropped, and the exact
// JSON body. Because the whole body is compared, a field sent without being asked for fails the
// test.
struct DetailCase {
  const char* name;
  CardDetails details;
  bool discards;
  const char* body;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DetailCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DetailCase& c, std::ostream* out) { *out << c.name; }

class DetailsTest : public CardEditsTest, public ::testing::WithParamInterface<DetailCase> {};

// The views also reload for a title, a reminder, a duration or a repeat rule, not just for the due
// date and start. Description, cover, priority and energy leave them alone. A detail edit puts
// nothing on the undo list.
TEST_P(DetailsTest, OnlyDateFieldsReloadTheDateViews) {
  const DetailCase& c = GetParam();
  await(board()->updateCardDetails("A", c.details));
  EXPECT_EQ(writes(), std::vector<std::string>{std::string("PATCH /api/cards/A ") + c.body});
  const bool d = c.discards;
  EXPECT_EQ(discarded(), (std::vector<bool>{d, d, d}));
  EXPECT_TRUE(undoEntries().isEmpty());
}

// Local midnight, as no zone is given; the request therefore carries 12 March 23:00Z.
const QDateTime friday(QDate(2026, 3, 13), QTime(0, 0));

// Two ways of emptying a field appear here: a clear flag, or a Maybe that is present but holds
// nothing. Both send null, while a field left out of the braces is not sent. The case names become
// test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, DetailsTest,
    ::testing::Values(
        DetailCase{"title", {.title = "Nieuw"}, true, R"({"title":"Nieuw"})"},
        DetailCase{"description", {.description = "Meer"}, false, R"({"description":"Meer"})"},
        DetailCase{"dueDate", {.dueDate = friday}, true, R"({"dueDate":"2026-03-12T23:00:00.000Z"})"},
        DetailCase{"clearDueDate", {.clearDueDate = true}, true, R"({"dueDate":null})"},
        DetailCase{"coverColor", {.coverColor = "#112233"}, false, R"({"coverColor":"#112233"})"},
        DetailCase{"clearCoverColor", {.clearCoverColor = true}, false, R"({"coverColor":null})"},
        DetailCase{"coverImageUrl",
                   {.coverImageUrl = "https://x.example/a.png"},
                   false,
                   R"({"coverImageUrl":"https://x.example/a.png"})"},
        DetailCase{"clearCoverImageUrl", {.clearCoverImageUrl = true}, false, R"({"coverImageUrl":null})"},
        DetailCase{"remind", {.remindMinutesBefore = 15}, true, R"({"remindMinutesBefore":15})"},
        DetailCase{"clearRemind", {.clearRemind = true}, true, R"({"remindMinutesBefore":null})"},
        DetailCase{"duration", {.durationMinutes = Maybe<int>(45)}, true, R"({"durationMinutes":45})"},
        DetailCase{"clearStart", {.startAt = Maybe<QDateTime>(std::nullopt)}, true, R"({"startAt":null})"},
        DetailCase{"priority", {.priority = Maybe<int>(3)}, false, R"({"priority":3})"},
        DetailCase{"energy", {.energy = Maybe<int>(std::nullopt)}, false, R"({"energy":null})"},
        DetailCase{"repeat", {.repeat = Maybe<RepeatRule>(std::nullopt)}, true, R"({"repeatRule":null})"}),
    [](const auto& info) { return std::string(info.param.name); });

// F has every field that a clear flag removes.
class ClearRuleTest : public WorkspaceFixture {
protected:
  ClearRuleTest() {
    // The repeat rule is part of the card because clearing the due date must remove it as well.
    serveBoard(boardJson({listJson("l1", 1)},
                         {cardJson("F", "l1", 1.0,
                                   R"(,"due_date":"2026-03-11T08:00:00Z","cover_color":"#112233",)"
                                   R"("cover_image_url":"https://x.example/a.png","remind_minutes_before":30,)"
                                   R"("repeat_rule":{"unit":"day","every":1})")}));
    loaded();
    server.clearRequests();
  }
  // The five fields as the board shows them; "-" for none.
  std::string shown() {
    const QuorvelCard f = card("F");
    const auto text = [](const std::optional<QString>& value) { return value ? value->toStdString() : "-"; };
    // The date is turned to UTC first, so the text does not depend on the local zone. The brackets
    // around each choice are needed, since ?: binds less tightly than +.
    return (f.dueDate() ? f.dueDate()->toUTC().toString(Qt::ISODate).toStdString() : "-") + " " + text(f.coverColor()) +
           " " + text(f.coverImageUrl()) + " " +
           (f.remindMinutesBefore() ? std::to_string(*f.remindMinutesBefore()) : "-") + " " +
           (f.repeatRule() ? "repeats" : "-");
  }
};

// One rule for a field given a value, its clear flag, both or neither: the flag wins, and the
// request says what the board shows.
TEST_F(ClearRuleTest, AClearFlagWinsOverItsValueOnTheBoardAndInTheRequest) {
  // Hides the friday declared above. This one is fixed in UTC, so the same 09:00 appears on the
  // board and in the request.
  const QDateTime friday(QDate(2026, 3, 13), QTime(9, 0), Qt::UTC);
  // How F looks as served. Every round of the loop has to start from this text, and an edit that
  // touches none of the five fields must leave it unchanged.
  const std::string as = "2026-03-11T08:00:00Z #112233 https://x.example/a.png 30 repeats";
  // Most fields come in three rows: set, cleared, and both at once, where the flag must win.
  // Clearing the due date also ends the repetition on the board, so the last word turns into "-".
  // The request then sends repeatRule as null just when the edit named a rule itself; otherwise
  // dueDate alone is sent.
  const struct {
    const char* name;
    CardDetails details;
    std::string shown;
    const char* body;
  } cases[] = {
      {"neither", {.title = "Nieuw"}, as, R"({"title":"Nieuw"})"},
      {"due date set",
       {.dueDate = friday},
       "2026-03-13T09:00:00Z #112233 https://x.example/a.png 30 repeats",
       R"({"dueDate":"2026-03-13T09:00:00.000Z"})"},
      {"due date cleared", {.clearDueDate = true}, "- #112233 https://x.example/a.png 30 -", R"({"dueDate":null})"},
      {"due date both",
       {.dueDate = friday, .clearDueDate = true},
       "- #112233 https://x.example/a.png 30 -",
       R"({"dueDate":null})"},
      {"due date cleared with a repeat rule",
       {.clearDueDate = true, .repeat = Maybe<RepeatRule>(RepeatRule({.unit = RepeatUnit::week, .every = 1}))},
       "- #112233 https://x.example/a.png 30 -",
       R"({"repeatRule":null,"dueDate":null})"},
      {"cover colour set",
       {.coverColor = "#445566"},
       "2026-03-11T08:00:00Z #445566 https://x.example/a.png 30 repeats",
       R"({"coverColor":"#445566"})"},
      {"cover colour cleared",
       {.clearCoverColor = true},
       "2026-03-11T08:00:00Z - https://x.example/a.png 30 repeats",
       R"({"coverColor":null})"},
      {"cover colour both",
       {.coverColor = "#445566", .clearCoverColor = true},
       "2026-03-11T08:00:00Z - https://x.example/a.png 30 repeats",
       R"({"coverColor":null})"},
      {"cover image set",
       {.coverImageUrl = "https://x.example/b.png"},
       "2026-03-11T08:00:00Z #112233 https://x.example/b.png 30 repeats",
       R"({"coverImageUrl":"https://x.example/b.png"})"},
      {"cover image cleared",
       {.clearCoverImageUrl = true},
       "2026-03-11T08:00:00Z #112233 - 30 repeats",
       R"({"coverImageUrl":null})"},
      {"cover image both",
       {.coverImageUrl = "https://x.example/b.png", .clearCoverImageUrl = true},
       "2026-03-11T08:00:00Z #112233 - 30 repeats",
       R"({"coverImageUrl":null})"},
      {"reminder set",
       {.remindMinutesBefore = 15},
       "2026-03-11T08:00:00Z #112233 https://x.example/a.png 15 repeats",
       R"({"remindMinutesBefore":15})"},
      {"reminder cleared",
       {.clearRemind = true},
       "2026-03-11T08:00:00Z #112233 https://x.example/a.png - repeats",
       R"({"remindMinutesBefore":null})"},
      {"reminder both",
       {.remindMinutesBefore = 15, .clearRemind = true},
       "2026-03-11T08:00:00Z #112233 https://x.example/a.png - repeats",
       R"({"remindMinutesBefore":null})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the board that the former case edited, so that loaded() brings back F as it was
    // served.
    container->invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
    loaded();
    // Stops at once if the reload did not restore F, since the cases after it would be compared
    // with the wrong starting point.
    ASSERT_EQ(shown(), as);
    server.clearRequests();
    // Holding the PATCH lets the board be read before any answer arrives, so what it shows comes
    // from the local edit alone.
    auto gate = hold("PATCH", "/api/cards/F");
    auto edit = board()->updateCardDetails("F", c.details);
    reached(gate);
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(writes(), std::vector<std::string>{std::string("PATCH /api/cards/F ") + c.body});
    // The edit must finish before the next round replaces the board. The task is moved into
    // await() because a QCoro task cannot be copied.
    gate->release();
    await(std::move(edit));
  }
}

// While the PATCH is held, R must already show its new title and no due date. Its repeat rule goes
// too, although the edit did not mention it.
TEST_F(CardEditsTest, DetailsChangeTheCardLocallyFirst) {
  auto gate = hold("PATCH", "/api/cards/R");
  CardDetails details;
  details.title = "Anders";
  details.clearDueDate = true;
  auto edit = board()->updateCardDetails("R", details);
  reached(gate);
  EXPECT_EQ(card("R").title(), "Anders");
  EXPECT_EQ(card("R").dueDate(), std::nullopt);
  EXPECT_EQ(card("R").repeatRule(), std::nullopt);
  gate->release();
  await(std::move(edit));
}

TEST_F(CardEditsTest, MovingToAListOfThisBoard) {
  // The empty list l3 gives position 0.0. In l2 the last card that counts is C at 4.5, which gives
  // 5.5; the archived Old at 9.0 is passed over, or A would land at 10.0.
  await(board()->moveToList("A", "l3", "b1"));
  EXPECT_EQ(card("A").listId(), "l3");
  EXPECT_EQ(card("A").position(), 0.0);
  await(board()->moveToList("A", "l2", "b1"));
  EXPECT_EQ(card("A").position(), 5.5);
  // Its own list: after the last card that is not itself.
  await(board()->moveToList("A", "l2", "b1"));
  // A now sits at 5.5 itself. Counting it would push it to 6.5 each time it is moved to the list
  // it is already in.
  EXPECT_EQ(card("A").position(), 5.5);
  // The position is worked out for the local board alone; the request names just the list.
  EXPECT_EQ(writes(), (std::vector<std::string>{R"(POST /api/cards/A/move {"listId":"l3"})",
                                                R"(POST /api/cards/A/move {"listId":"l2"})",
                                                R"(POST /api/cards/A/move {"listId":"l2"})"}));
  EXPECT_EQ(discarded(), all);
  EXPECT_TRUE(undoEntries().isEmpty());
}

TEST_F(CardEditsTest, MovingToAnotherBoardReloadsThatBoardAndTheInbox) {
  // Both holders must exist beforehand, or the checks that they are gone would prove nothing.
  container->read(boardWorkspaceProvider("b2"));
  container->read(inboxProvider);
  await(board()->moveToList("A", "x1", "b2"));
  // The board was served with five cards, the archived one included, and A has left it.
  EXPECT_EQ(workspace().cards().size(), 4);
  EXPECT_FALSE(container->contains(boardWorkspaceProvider("b2")));
  EXPECT_FALSE(container->contains(inboxProvider));
  EXPECT_EQ(discarded(), all);
}

TEST_F(CardEditsTest, DeletingCardsAndLists) {
  await(board()->deleteCard("A"));
  EXPECT_EQ(workspace().cards().size(), 4);
  EXPECT_EQ(discarded(), all);
  // Deleting the card dropped the views, so they are needed again to see that deleting the list
  // does the same.
  makeDateViews();
  await(board()->deleteList("l2"));
  EXPECT_EQ(workspace().lists().size(), 2);
  // The archived card of that list goes too.
  EXPECT_EQ(workspace().cards().size(), 2);
  EXPECT_EQ(discarded(), all);
  EXPECT_EQ(writes(), (std::vector<std::string>{"DELETE /api/cards/A", "DELETE /api/lists/l2"}));
}

// The toggle looks at the card's present labels: a label it has is removed with DELETE, one it
// lacks is added with PUT. Taking a out of a, b and adding it again gives b, a. The date views
// stay as they are.
TEST_F(CardEditsTest, ALabelAddedAgainGoesToTheEnd) {
  await(board()->toggleLabel("A", "a"));
  EXPECT_EQ(card("A").labelIds(), QStringList{"b"});
  await(board()->toggleLabel("A", "a"));
  EXPECT_EQ(card("A").labelIds(), (QStringList{"b", "a"}));
  EXPECT_EQ(writes(), (std::vector<std::string>{"DELETE /api/cards/A/labels/a", "PUT /api/cards/A/labels/a"}));
  EXPECT_EQ(discarded(), none);
}

TEST_F(CardEditsTest, AnUnknownCardRaisesWhereItMustAndIsSentElsewhere) {
  // These three start from the card's present state, so an unknown id raises before any request,
  // reads included, is sent.
  EXPECT_THROW(await(board()->toggleCompleted("nope")), NoElementError);
  EXPECT_THROW(await(board()->snooze("nope", Snooze::tomorrow)), NoElementError);
  EXPECT_THROW(await(board()->toggleLabel("nope", "a")), NoElementError);
  EXPECT_TRUE(server.requests().empty());
  const BoardWorkspace before = workspace();
  // Archiving does not need the card: the request goes out for an id the board does not know, and
  // the local cards stay the same in number.
  await(board()->archiveCard("nope"));
  EXPECT_EQ(writes(), std::vector<std::string>{R"(PATCH /api/cards/nope {"archived":true})"});
  EXPECT_EQ(workspace().cards().size(), before.cards().size());
}

// A failed archive leaves the card archived on the board, with no undo entry to take it back. The
// refresh reads the board as served, where A is not archived, and so corrects it.
TEST_F(CardEditsTest, ARefusedEditIsUndoneByTheNextRefresh) {
  serve("PATCH", "/api/cards/A", ScriptedReply::json(500, "{}"));
  EXPECT_THROW(await(board()->archiveCard("A")), ApiException);
  EXPECT_TRUE(card("A").archived());
  EXPECT_TRUE(undoEntries().isEmpty());
  EXPECT_EQ(discarded(), none);
  await(board()->silentRefresh());
  EXPECT_FALSE(card("A").archived());
}

// The holder is discarded (a sign-in change, a card moved in from another board) while one
// request of an action waits: the action's later requests still go out in order and a failure
// still raises, while the new holder keeps what it loaded.
class DiscardedMidActionTest;
// One action with one of its requests held back. The test class is declared ahead because the
// functions in this struct take it by reference.
struct DiscardCase {
  const char* name;
  // Runs before the request log is cleared, so whatever it sends is not part of the expected list.
  std::function<void(DiscardedMidActionTest&)> arrange;
  // Method, path and reply of the request that waits while the board holder is replaced.
  std::string heldMethod;
  std::string heldPath;
  std::string heldReply;
  std::function<QCoro::Task<void>(DiscardedMidActionTest&)> act;
  // All writes of the action in order, from before and after the discard. A held GET is not
  // listed, because writes() leaves reads out.
  std::vector<std::string> sent;
  bool raises;
};
// Lets a failure name the case; the struct holds functions, which have no readable form.
void PrintTo(const DiscardCase& c, std::ostream* out) { *out << c.name; }

// The using lines make protected members of the fixture public, since the lambdas in the table are
// not members of the class and could not reach them otherwise.
class DiscardedMidActionTest : public CardEditsTest, public ::testing::WithParamInterface<DiscardCase> {
public:
  using CardEditsTest::board;
  using CardEditsTest::container;
  using CardEditsTest::once;
  using CardEditsTest::rollsForwardTo;
  using CardEditsTest::serve;
};

TEST_P(DiscardedMidActionTest, SendsEveryRequestOfTheAction) {
  const DiscardCase& c = GetParam();
  // Arranging comes before clearing the log, and the gate is set up before the action starts, so
  // that the chosen request cannot slip past it.
  c.arrange(*this);
  server.clearRequests();
  auto gate = hold(c.heldMethod, c.heldPath, 200, c.heldReply);
  auto action = c.act(*this);
  reached(gate);
  // The request is still waiting at this point, so the rest of the action runs after its board
  // holder has been replaced.
  container->invalidate(boardWorkspaceProvider);
  const BoardWorkspace fresh = loaded();
  // Counted while the request waits: from here on, the finishing action may neither add an undo
  // entry nor remove one.
  const qsizetype entries = undoEntries().size();
  gate->release();
  if (c.raises) {
    EXPECT_THROW(await(std::move(action)), ApiException);
  } else {
    EXPECT_NO_THROW(await(std::move(action)));
  }
  EXPECT_EQ(writes(), c.sent);
  // The late answer must not reach the new board, which has to equal what it loaded.
  EXPECT_TRUE(workspace() == fresh);
  EXPECT_EQ(undoEntries().size(), entries);
}

// Answers each of the successful checklist posts alike.
const std::string checklistItem = R"({"id":"i","card_id":"N","text":"punt","done":false,"position":0})";

// The three cases are held at different stages: at the first request of a new card, halfway
// through an undo, and at the read that precedes a completion.
INSTANTIATE_TEST_SUITE_P(
    Actions, DiscardedMidActionTest,
    ::testing::Values(
        DiscardCase{"aNewCardsChecklist",
                    [](DiscardedMidActionTest& t) {
                      // The first two posts succeed and the third gets the 500. That the error
                      // still raises shows the action ran to its last item after the discard.
                      t.once("POST", "/api/cards/N/checklist-items", ScriptedReply::json(200, checklistItem));
                      t.once("POST", "/api/cards/N/checklist-items", ScriptedReply::json(200, checklistItem));
                      t.serve("POST", "/api/cards/N/checklist-items", ScriptedReply::json(500, "{}"));
                    },
                    "POST",
                    "/api/lists/l1/cards",
                    cardJson("N", "l1", 4.0),
                    [](DiscardedMidActionTest& t) {
                      // The new card goes after D, the last in l1 at 3.0, hence position 4.0. Its
                      // items are numbered from 0.0 and are posted to N, the id in the reply that
                      // was held.
                      return t.board()->addCard("l1", "Nieuw", {.checklist = {"een", "twee", "drie"}});
                    },
                    {R"(POST /api/lists/l1/cards {"title":"Nieuw","position":4.0})",
                     R"(POST /api/cards/N/checklist-items {"text":"een","position":0.0})",
                     R"(POST /api/cards/N/checklist-items {"text":"twee","position":1.0})",
                     R"(POST /api/cards/N/checklist-items {"text":"drie","position":2.0})"},
                    true},
        DiscardCase{"theReticksOfAnUndoneRollForward",
                    [](DiscardedMidActionTest& t) {
                      // Completes R and lets it roll forward first, so there is an entry to undo.
                      // The undo is then held at i1: the card's PATCH is already out, and i3 and
                      // i4 have yet to follow.
                      t.serve("GET", "/api/cards/R/checklist-items", ScriptedReply::json(200, ticked));
                      t.rollsForwardTo(R"(,"due_date":"2026-03-12T08:00:00Z")");
                      await(t.board()->toggleCompleted("R"));
                    },
                    "PATCH",
                    "/api/checklist-items/i1",
                    "",
                    [](DiscardedMidActionTest& t) -> QCoro::Task<void> {
                      // Wrapped in a coroutine so that any result of the undo is dropped and the
                      // type fits act.
                      co_await t.container->notifier(undoProvider)->undoLast();
                    },
                    {R"(PATCH /api/cards/R {"startAt":"2026-03-11T08:00:00.000Z",)"
                     R"("dueDate":"2026-03-11T08:00:00.000Z","completed":false})",
                     R"(PATCH /api/checklist-items/i1 {"done":true})", R"(PATCH /api/checklist-items/i3 {"done":true})",
                     R"(PATCH /api/checklist-items/i4 {"done":true})"},
                    false},
        DiscardCase{"theCompletionOfARepeatingCard",
                    [](DiscardedMidActionTest&) {},
                    "GET",
                    "/api/cards/R/checklist-items",
                    ticked,
                    [](DiscardedMidActionTest& t) { return t.board()->toggleCompleted("R"); },
                    {R"(PATCH /api/cards/R {"completed":true})"},
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
