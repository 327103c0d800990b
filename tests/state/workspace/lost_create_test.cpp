#include "app/data/api_exception.h"
#include "app/state/card_details.h"
#include "app/state/checklist_notifier.h"
#include "app/state/lost_creates.h"
#include "app/state/undo_provider.h"
#include "platform/network_exception.h"
#include "tests/state/workspace/workspace_fixture.h"
#include "tests/support/manual_timers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvel::test {
namespace {

// How the answer to a create goes missing: the client gives up waiting for it, or the connection
// closes after the headers. Either way the server may have made the card.
enum class AnswerLoss { stall, reset };

std::string lostItemJson(const std::string& id, const std::string& text, double position) {
  return R"({"id":")" + id + R"(","card_id":"A","text":")" + text + R"(","done":false,"position":)" +
         nlohmann::json(position).dump() + "}";
}

// Board b1 with list l1 holding A and an older card of the title "Kaart N" in l2, on an api client
// whose reply limit runs on the test's timers, and which can be sent to a port that refuses.
class LostAnswerTest : public WorkspaceFixture {
protected:
  LostAnswerTest() {
    _refusing = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Bound but never listening: every connection to it is refused, and no other test takes it.
    ::bind(_refusing, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(_refusing, reinterpret_cast<sockaddr*>(&address), &length);
    _refusingUrl = QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port));
    container->overrideWith(apiClientProvider, [this](Ref&) {
      return std::make_shared<ApiClient>([this] { return refuse ? _refusingUrl : server.baseUrl(); },
                                         [] { return std::optional<QString>(QStringLiteral("tok")); },
                                         []() -> QCoro::Task<bool> { co_return false; }, [] { return quint64(1); },
                                         std::chrono::seconds(30), kDataReplyLimit, kDataReplyMaxBytes, &timers);
    });
    serveBoard(before());
    loaded();
    server.clearRequests();
  }
  ~LostAnswerTest() override { ::close(_refusing); }

  static std::string before() {
    return boardJson({listJson("l1", 1), listJson("l2", 2)}, {cardJson("A", "l1", 1.0), cardJson("N0", "l2", 1.0)});
  }
  // The board once the server made card N of the lost create.
  static std::string withN() {
    return boardJson({listJson("l1", 1), listJson("l2", 2)},
                     {cardJson("A", "l1", 1.0), cardJson("N0", "l2", 1.0), cardJson("N", "l1", 2.0)});
  }
  static std::string titleOfN() { return "Kaart N"; }

  // Runs `task` until its answer is lost the way `loss` says, and returns its failure.
  std::exception_ptr loseAnswer(const std::string& path, AnswerLoss loss, QCoro::Task<void> task,
                                const std::string& method = "POST") {
    std::exception_ptr failure;
    if (loss == AnswerLoss::stall) {
      const auto gate = hold(method, path, 200, "{}");
      auto running = detail::settleVoid(std::move(task), &failure);
      reached(gate);
      timers.advance(kDataReplyLimit);
      QCoro::waitFor(std::move(running));
      gate->release();
    } else {
      once(method, path, ScriptedReply::resetAfterHeaders(201));
      QCoro::waitFor(detail::settleVoid(std::move(task), &failure));
    }
    return failure;
  }

  std::size_t reads(const std::string& path) {
    std::size_t count = 0;
    for (const RecordedRequest& r : server.requests()) count += r.method == "GET" && r.path == path;
    return count;
  }

  bool refuse = false;
  ManualTimers timers;

private:
  int _refusing = -1;
  QString _refusingUrl;
};

// Typed again after its answer was lost, a card the server made then is taken as made: no second
// create, the card shown once, whether a refresh brought it meanwhile or not.
TEST_F(LostAnswerTest, ACardWhoseAnswerWasLostIsNotMadeTwice) {
  const struct Row {
    const char* name;
    AnswerLoss loss;
    bool refreshedBetween;
  } rows[] = {
      {"a stall past the limit", AnswerLoss::stall, false},
      {"a stall, then a refresh shows the card", AnswerLoss::stall, true},
      {"a reset after the headers", AnswerLoss::reset, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    container->invalidate(boardWorkspaceProvider);
    serveBoard(before());
    loaded();
    server.clearRequests();
    const std::exception_ptr failure =
        loseAnswer("/api/lists/l1/cards", row.loss, board()->addCard("l1", QString::fromStdString(titleOfN())));
    EXPECT_THROW(std::rethrow_exception(failure), NetworkException);
    serveBoard(withN());
    if (row.refreshedBetween) {
      await(board()->silentRefresh());
      EXPECT_EQ(shownIds("l1"), (QStringList{"A", "N"}));
    }

    await(board()->addCard("l1", QString::fromStdString(titleOfN())));
    EXPECT_EQ(writes().size(), 1u);
    EXPECT_EQ(shownIds("l1"), (QStringList{"A", "N"}));
    // Its record is done with: the same title once more is a new card.
    serve("POST", "/api/lists/l1/cards", ScriptedReply::json(200, cardJson("N2", "l1", 3.0)));
    await(board()->addCard("l1", QString::fromStdString(titleOfN())));
    EXPECT_EQ(writes().size(), 2u);
    EXPECT_EQ(shownIds("l1"), (QStringList{"A", "N", "N2"}));
  }
}

// A create whose answer is lost is looked up before its outcome is told: what the server made is the
// outcome, shown once and sent once; what it did not make fails as before. A refusal, or a server
// that never took the connection, is told without a look.
TEST_F(LostAnswerTest, ALostAnswerIsLookedUpBeforeTheOutcomeIsTold) {
  enum class Loss { stall, reset, unreadable, refused, notConnected };
  const struct Row {
    const char* name;
    Loss loss;
    bool made;  // by the server, before the answer went missing
    bool checklist;
  } rows[] = {
      {"a card, a stall, made", Loss::stall, true, false},
      {"a card, a stall, not made", Loss::stall, false, false},
      {"a card, a reset, made", Loss::reset, true, false},
      {"a card, a reset, not made", Loss::reset, false, false},
      {"a card, an unreadable success", Loss::unreadable, true, false},
      {"a card, refused", Loss::refused, false, false},
      {"a card, no connection", Loss::notConnected, false, false},
      {"an item, a stall, made", Loss::stall, true, true},
      {"an item, a reset, not made", Loss::reset, false, true},
      {"an item, an unreadable success", Loss::unreadable, true, true},
      {"an item, refused", Loss::refused, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    container->invalidate(boardWorkspaceProvider);
    container->invalidate(lostCreatesProvider);
    container->invalidate(checklistItemsProvider);
    serveBoard(before());
    serve("GET", "/api/cards/A/checklist-items", ScriptedReply::json(200, "[]"));
    loaded();
    await(container->future(checklistItemsProvider("A")));
    const std::string path = row.checklist ? "/api/cards/A/checklist-items" : "/api/lists/l1/cards";
    const std::string readPath = row.checklist ? "/api/cards/A/checklist-items" : "/api/boards/b1/full";
    if (row.made && row.checklist)
      serve("GET", readPath, ScriptedReply::json(200, joined({lostItemJson("i1", "Verf", 0)})));
    if (row.made && !row.checklist) serveBoard(withN());
    server.clearRequests();
    const auto add = [&] {
      return row.checklist ? container->notifier(checklistItemsProvider("A"))->addItem("b1", "Verf")
                           : board()->addCard("l1", QString::fromStdString(titleOfN()));
    };
    std::exception_ptr failure;
    if (row.loss == Loss::stall || row.loss == Loss::reset) {
      failure = loseAnswer(path, row.loss == Loss::stall ? AnswerLoss::stall : AnswerLoss::reset, add());
    } else {
      if (row.loss == Loss::unreadable) once("POST", path, ScriptedReply::json(201, "<html>ok</html>"));
      if (row.loss == Loss::refused) once("POST", path, ScriptedReply::json(500, R"({"error":"nee"})"));
      refuse = row.loss == Loss::notConnected;
      QCoro::waitFor(detail::settleVoid(add(), &failure));
      refuse = false;
    }

    EXPECT_EQ(failure == nullptr, row.made);
    EXPECT_EQ(writes().size(), row.loss == Loss::notConnected ? 0u : 1u);
    const bool looked = row.loss != Loss::refused && row.loss != Loss::notConnected;
    EXPECT_EQ(reads(readPath), looked ? 1u : 0u);
    if (row.checklist) {
      QStringList ids;
      const AsyncValue<QList<ChecklistItem>> items = container->read(checklistItemsProvider("A"));
      for (const ChecklistItem& item : *items.currentValueOrNone()) ids << item.id();
      EXPECT_EQ(ids, row.made ? QStringList{"i1"} : QStringList{});
    } else {
      EXPECT_EQ(shownIds("l1"), row.made ? (QStringList{"A", "N"}) : QStringList{"A"});
    }
  }
}

// An edit whose answer was lost reads the board back before its outcome is told: when the server
// holds the change it stands, sent once; when it does not, the edit fails as before. A refusal is
// told without a look.
TEST_F(LostAnswerTest, AnEditWhoseAnswerWasLostIsCheckedAgainstTheBoard) {
  const std::string doneA = R"({"id":"A","list_id":"l1","title":"Kaart A","position":1.0,"completed":true})";
  const std::string renamedA = R"({"id":"A","list_id":"l1","title":"Nieuw","position":1.0,"completed":false})";
  const std::vector<std::string> lists{listJson("l1", 1), listJson("l2", 2)};
  const struct Edit {
    const char* name;
    std::string method;
    std::string path;
    std::function<QCoro::Task<void>(BoardWorkspaceNotifier&)> run;
    std::string held;                                  // the board once the server made the change
    std::function<bool(const BoardWorkspace&)> shown;  // the change on screen
  } edits[] = {
      {"a tick", "PATCH", "/api/cards/A", [](BoardWorkspaceNotifier& b) { return b.toggleCompleted("A"); },
       boardJson(lists, {doneA, cardJson("N0", "l2", 1.0)}),
       [](const BoardWorkspace& w) { return w.cards().first().completed(); }},
      {"a new title", "PATCH", "/api/cards/A",
       [](BoardWorkspaceNotifier& b) {
         return b.updateCardDetails("A", CardDetails{.title = QStringLiteral("Nieuw")});
       },
       boardJson(lists, {renamedA, cardJson("N0", "l2", 1.0)}),
       [](const BoardWorkspace& w) { return w.cards().first().title() == QStringLiteral("Nieuw"); }},
      {"a deletion", "DELETE", "/api/cards/A", [](BoardWorkspaceNotifier& b) { return b.deleteCard("A"); },
       boardJson(lists, {cardJson("N0", "l2", 1.0)}), [](const BoardWorkspace& w) { return w.cards().size() == 1; }},
      {"a list archived", "PATCH", "/api/lists/l2", [](BoardWorkspaceNotifier& b) { return b.archiveList("l2"); },
       boardJson({listJson("l1", 1), listJson("l2", 2, true)}, {cardJson("A", "l1", 1.0), cardJson("N0", "l2", 1.0)}),
       [](const BoardWorkspace& w) { return w.lists().last().archived(); }},
  };
  enum class Loss { stall, reset, refused };
  for (const Edit& edit : edits) {
    for (const Loss loss : {Loss::stall, Loss::reset, Loss::refused}) {
      for (const bool made : {true, false}) {
        if (loss == Loss::refused && made) continue;
        SCOPED_TRACE(std::string(edit.name) +
                     (loss == Loss::stall   ? ", stall"
                      : loss == Loss::reset ? ", reset"
                                            : ", refused") +
                     (made ? ", made" : ", not made"));
        container->invalidate(boardWorkspaceProvider);
        serveBoard(before());
        loaded();
        if (made) serveBoard(edit.held);
        server.clearRequests();
        std::exception_ptr failure;
        if (loss == Loss::refused) {
          once(edit.method, edit.path, ScriptedReply::json(500, R"({"error":"nee"})"));
          QCoro::waitFor(detail::settleVoid(edit.run(*board()), &failure));
        } else {
          failure = loseAnswer(edit.path, loss == Loss::stall ? AnswerLoss::stall : AnswerLoss::reset,
                               edit.run(*board()), edit.method);
        }
        EXPECT_EQ(failure == nullptr, made);
        EXPECT_EQ(writes().size(), 1u);
        EXPECT_EQ(reads("/api/boards/b1/full"), loss == Loss::refused ? 0u : 1u);
        if (made) {
          EXPECT_TRUE(edit.shown(workspace()));
          // Nothing to repair: the next refresh keeps what is shown.
          await(board()->silentRefresh());
          EXPECT_TRUE(edit.shown(workspace()));
        } else {
          // The refused edit goes with the next refresh.
          await(board()->silentRefresh());
          EXPECT_FALSE(edit.shown(workspace()));
        }
      }
    }
  }
}

// A checklist change whose answer was lost is checked against the card's list before its outcome is
// told; one item's changes go out one after the other.
TEST_F(LostAnswerTest, AChecklistChangeWhoseAnswerWasLostIsCheckedAndChangesGoInOrder) {
  const std::string open = joined({lostItemJson("i0", "Verf", 0)});
  const std::string ticked = R"([{"id":"i0","card_id":"A","text":"Verf","done":true,"position":0}])";
  const struct Row {
    const char* name;
    bool remove;
    AnswerLoss loss;
    bool made;
  } rows[] = {
      {"a tick, a stall, made", false, AnswerLoss::stall, true},
      {"a tick, a reset, made", false, AnswerLoss::reset, true},
      {"a tick, a reset, not made", false, AnswerLoss::reset, false},
      {"a deletion, a stall, made", true, AnswerLoss::stall, true},
      {"a deletion, a reset, not made", true, AnswerLoss::reset, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    container->invalidate(checklistItemsProvider);
    serve("GET", "/api/cards/A/checklist-items", ScriptedReply::json(200, open));
    await(container->future(checklistItemsProvider("A")));
    const auto checklist = container->notifier(checklistItemsProvider("A"));
    if (row.made) serve("GET", "/api/cards/A/checklist-items", ScriptedReply::json(200, row.remove ? "[]" : ticked));
    server.clearRequests();
    const std::exception_ptr failure =
        row.remove ? loseAnswer("/api/checklist-items/i0", row.loss, checklist->deleteItem("b1", "i0"), "DELETE")
                   : loseAnswer("/api/checklist-items/i0", row.loss, checklist->toggleDone("b1", "i0"), "PATCH");
    EXPECT_EQ(failure == nullptr, row.made);
    EXPECT_EQ(writes().size(), 1u);
    EXPECT_EQ(reads("/api/cards/A/checklist-items"), 1u);
  }

  container->invalidate(checklistItemsProvider);
  serve("GET", "/api/cards/A/checklist-items", ScriptedReply::json(200, open));
  await(container->future(checklistItemsProvider("A")));
  const auto checklist = container->notifier(checklistItemsProvider("A"));
  server.clearRequests();
  const auto first = hold("PATCH", "/api/checklist-items/i0", 200, "");
  std::exception_ptr tickFailure, untickFailure;
  auto tick = detail::settleVoid(checklist->toggleDone("b1", "i0"), &tickFailure);
  auto untick = detail::settleVoid(checklist->toggleDone("b1", "i0"), &untickFailure);
  reached(first);
  // The untick waits for the tick's answer.
  QCoreApplication::processEvents();
  EXPECT_EQ(writes().size(), 1u);
  first->release();
  QCoro::waitFor(std::move(tick));
  QCoro::waitFor(std::move(untick));
  EXPECT_EQ(writes(), (std::vector<std::string>{R"(PATCH /api/checklist-items/i0 {"done":true})",
                                                R"(PATCH /api/checklist-items/i0 {"done":false})"}));
}

// Completing a repeating card whose answer was lost reads the board back: a card moved on to its
// next occurrence, or completed for good, is what the server did and is shown so; a card as it was
// fails as before. A refusal is told without a look.
TEST_F(LostAnswerTest, ARepeatingCompletionWhoseAnswerWasLostShowsWhatTheServerDid) {
  const auto withR = [](const std::string& extra) {
    return boardJson(
        {listJson("l1", 1)},
        {cardJson("A", "l1", 1.0), cardJson("R", "l1", 2.0, extra + R"(,"repeat_rule":{"unit":"day","every":1})")});
  };
  const std::string open = withR(R"(,"due_date":"2026-03-11T08:00:00Z")");
  enum class Held { next, completed, unchanged };
  enum class Loss { stall, reset, refused };
  const struct Row {
    const char* name;
    Loss loss;
    Held held;
  } rows[] = {
      {"a stall, moved on", Loss::stall, Held::next},
      {"a reset, moved on", Loss::reset, Held::next},
      {"a reset, completed for good", Loss::reset, Held::completed},
      {"a reset, not done", Loss::reset, Held::unchanged},
      {"refused", Loss::refused, Held::unchanged},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    container->invalidate(boardWorkspaceProvider);
    container->invalidate(undoProvider);
    serveBoard(open);
    loaded();
    serveBoard(row.held == Held::next        ? withR(R"(,"due_date":"2026-03-12T08:00:00Z")")
               : row.held == Held::completed ? withR(R"(,"due_date":"2026-03-11T08:00:00Z","completed":true)")
                                             : open);
    server.clearRequests();
    std::exception_ptr failure;
    if (row.loss == Loss::refused) {
      once("PATCH", "/api/cards/R", ScriptedReply::json(500, R"({"error":"nee"})"));
      QCoro::waitFor(detail::settleVoid(board()->toggleCompleted("R"), &failure));
    } else {
      failure = loseAnswer("/api/cards/R", row.loss == Loss::stall ? AnswerLoss::stall : AnswerLoss::reset,
                           board()->toggleCompleted("R"), "PATCH");
    }
    EXPECT_EQ(failure == nullptr, row.held != Held::unchanged);
    EXPECT_EQ(writes().size(), 1u);
    EXPECT_EQ(reads("/api/boards/b1/full"), row.loss == Loss::refused ? 0u : 1u);
    if (row.held == Held::unchanged) await(board()->silentRefresh());
    const QuorvelCard shown = card("R");
    EXPECT_EQ(shown.completed(), row.held == Held::completed);
    EXPECT_EQ(shown.dueDate(), QDateTime(QDate(2026, 3, row.held == Held::next ? 12 : 11), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(undoLabels(), row.held == Held::next        ? QStringList{"Herhaald, volgende keer do 12 mrt."}
                            : row.held == Held::completed ? QStringList{"Kaart afgevinkt"}
                                                          : QStringList{});
  }
}

// The undo of a roll-forward checks each lost answer too: the card against the board, a re-ticked
// item against the card's checklist. What the server holds stands; what it does not fails the undo.
TEST_F(LostAnswerTest, TheUndoOfARollForwardChecksItsLostAnswers) {
  const auto withR = [](const std::string& due, const std::string& marks) {
    return boardJson(
        {listJson("l1", 1)},
        {cardJson("R", "l1", 2.0, R"(,"due_date":")" + due + R"(","repeat_rule":{"unit":"day","every":1})")}, "Werk",
        marks);
  };
  const std::string before = withR("2026-03-11T08:00:00Z", R"([{"card_id":"R","done":true}])");
  const std::string moved = withR("2026-03-12T08:00:00Z", R"([{"card_id":"R","done":false}])");
  const std::string tickedI1 = R"([{"id":"i1","card_id":"R","text":"a","done":true,"position":0}])";
  const std::string openI1 = R"([{"id":"i1","card_id":"R","text":"a","done":false,"position":0}])";
  const struct Row {
    const char* name;
    bool cardLost;  // else the item's answer is lost
    bool made;
  } rows[] = {
      {"the card, made", true, true},
      {"the card, not made", true, false},
      {"the item, made", false, true},
      {"the item, not made", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    container->invalidate(boardWorkspaceProvider);
    container->invalidate(undoProvider);
    serveBoard(before);
    loaded();
    serve("GET", "/api/cards/R/checklist-items", ScriptedReply::json(200, tickedI1));
    once("PATCH", "/api/cards/R",
         ScriptedReply::json(200, cardJson("R", "l1", 2.0,
                                           R"(,"due_date":"2026-03-12T08:00:00Z",)"
                                           R"("repeat_rule":{"unit":"day","every":1},"recurred":true)")));
    await(board()->toggleCompleted("R"));
    ASSERT_EQ(undoLabels(), QStringList{"Herhaald, volgende keer do 12 mrt."});
    serve("GET", "/api/cards/R/checklist-items", ScriptedReply::json(200, row.made ? tickedI1 : openI1));
    serveBoard(row.cardLost && !row.made ? moved : before);
    server.clearRequests();
    once("PATCH", row.cardLost ? "/api/cards/R" : "/api/checklist-items/i1", ScriptedReply::resetAfterHeaders(200));
    std::exception_ptr failure;
    QCoro::waitFor(detail::settleVoid(
        [this]() -> QCoro::Task<void> { co_await container->notifier(undoProvider)->undoLast(); }(), &failure));
    EXPECT_EQ(failure == nullptr, row.made);
    EXPECT_EQ(writes().size(), row.cardLost && !row.made ? 1u : 2u);
    // A failed undo also reloads the board to drop its change.
    EXPECT_EQ(reads("/api/boards/b1/full"), (row.cardLost ? 1u : 0u) + (row.made ? 0u : 1u));
    EXPECT_EQ(reads("/api/cards/R/checklist-items"), row.cardLost ? 0u : 1u);
    const QuorvelCard shown = card("R");
    EXPECT_EQ(shown.dueDate(), QDateTime(QDate(2026, 3, row.cardLost && !row.made ? 12 : 11), QTime(8, 0), Qt::UTC));
  }
}

// Only the lost title in the lost place is looked up: another title, or the same one in another
// list, is made at once. When the server does not hold the lost card, it is made after the look;
// a look that fails sends nothing.
TEST_F(LostAnswerTest, OnlyTheSameTitleInTheSamePlaceIsLookedUpFirst) {
  loseAnswer("/api/lists/l1/cards", AnswerLoss::stall, board()->addCard("l1", QString::fromStdString(titleOfN())));
  serveBoard(before());
  server.clearRequests();

  serve("POST", "/api/lists/l1/cards", ScriptedReply::json(200, cardJson("B", "l1", 2.0)));
  await(board()->addCard("l1", "Anders"));
  serve("POST", "/api/lists/l2/cards", ScriptedReply::json(200, cardJson("M", "l2", 2.0)));
  await(board()->addCard("l2", QString::fromStdString(titleOfN())));
  EXPECT_EQ(requestLines(), (std::vector<std::string>{"POST /api/lists/l1/cards", "POST /api/lists/l2/cards"}));

  server.clearRequests();
  once("GET", "/api/boards/b1/full", ScriptedReply::json(500, R"({"error":"weg"})"));
  EXPECT_THROW(await(board()->addCard("l1", QString::fromStdString(titleOfN()))), ApiException);
  EXPECT_EQ(requestLines(), std::vector<std::string>{"GET /api/boards/b1/full"});

  server.clearRequests();
  serve("POST", "/api/lists/l1/cards", ScriptedReply::json(200, cardJson("N", "l1", 3.0)));
  await(board()->addCard("l1", QString::fromStdString(titleOfN())));
  EXPECT_EQ(requestLines(), (std::vector<std::string>{"GET /api/boards/b1/full", "POST /api/lists/l1/cards"}));
  EXPECT_EQ(shownIds("l1"), (QStringList{"A", "B", "N"}));
}

// A refused connection never reached the server: the card is sent again without a look first.
TEST_F(LostAnswerTest, ARefusedCreateIsSentAgainWithoutALook) {
  refuse = true;
  EXPECT_THROW(await(board()->addCard("l1", QString::fromStdString(titleOfN()))), NetworkException);
  refuse = false;
  serve("POST", "/api/lists/l1/cards", ScriptedReply::json(200, cardJson("N", "l1", 2.0)));
  await(board()->addCard("l1", QString::fromStdString(titleOfN())));
  EXPECT_EQ(requestLines(), std::vector<std::string>{"POST /api/lists/l1/cards"});
  EXPECT_EQ(shownIds("l1"), (QStringList{"A", "N"}));
}

// A list or label whose answer was lost is not made twice either: typed again, the board is read
// first and the one the server made counts. Another name meanwhile is made at once, without a look.
TEST_F(LostAnswerTest, AListOrLabelWhoseAnswerWasLostIsNotMadeTwice) {
  const struct Row {
    const char* name;
    bool label;
    AnswerLoss loss;
    bool refreshedBetween;
  } rows[] = {
      {"a list, a stall past the limit", false, AnswerLoss::stall, false},
      {"a list, a stall, then a refresh shows it", false, AnswerLoss::stall, true},
      {"a list, a reset after the headers", false, AnswerLoss::reset, false},
      {"a label, a stall past the limit", true, AnswerLoss::stall, false},
      {"a label, a stall, then a refresh shows it", true, AnswerLoss::stall, true},
      {"a label, a reset after the headers", true, AnswerLoss::reset, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = row.label ? "/api/boards/b1/labels" : "/api/boards/b1/lists";
    const auto make = [&](const std::string& id) {
      return row.label ? board()->createLabel(QString::fromStdString("Label " + id), "#aabbcc")
                       : board()->addList(QString::fromStdString("Lijst " + id));
    };
    const auto madeJson = [&](const std::string& id) { return row.label ? labelJson(id) : listJson(id, 3); };
    // The board with the lists l1 and l2 and the made ones.
    const auto boardWith = [&](const std::vector<std::string>& ids) {
      std::vector<std::string> lists{listJson("l1", 1), listJson("l2", 2)}, labels;
      for (const std::string& id : ids) (row.label ? labels : lists).push_back(madeJson(id));
      return boardJson(lists, {cardJson("A", "l1", 1.0)}, "Werk", "[]", "[]", labels);
    };
    const auto shown = [&] {
      QStringList ids;
      if (row.label) {
        for (const QuorvelLabel& label : workspace().labels()) ids << label.id();
      } else {
        for (const BoardList& list : workspace().lists()) ids << list.id();
      }
      return ids;
    };
    const QStringList before = row.label ? QStringList{} : QStringList{"l1", "l2"};
    container->invalidate(boardWorkspaceProvider);
    serveBoard(boardWith({}));
    loaded();
    server.clearRequests();

    const std::exception_ptr failure = loseAnswer(path, row.loss, make("L"));
    EXPECT_THROW(std::rethrow_exception(failure), NetworkException);
    // The board was looked at once before the failure was told.
    EXPECT_EQ(reads("/api/boards/b1/full"), 1u);
    server.clearRequests();
    serve("POST", path, ScriptedReply::json(200, madeJson("M")));
    await(make("M"));
    // Other holders may read in the background; what counts is that no look went out first.
    std::size_t posts = 0;
    for (const RecordedRequest& r : server.requests()) posts += r.method == "POST" && r.path == path;
    EXPECT_EQ(posts, 1u);
    EXPECT_EQ(reads("/api/boards/b1/full"), 0u);
    serveBoard(boardWith({"L", "M"}));
    // Shown in the server's order after a refresh, else in the order they were made.
    const QStringList made = row.refreshedBetween ? QStringList{"L", "M"} : QStringList{"M", "L"};
    if (row.refreshedBetween) {
      await(board()->silentRefresh());
      EXPECT_EQ(shown(), before + made);
    }
    server.clearRequests();

    await(make("L"));
    EXPECT_EQ(writes(), std::vector<std::string>{});
    EXPECT_EQ(reads("/api/boards/b1/full"), 1u);
    EXPECT_EQ(shown(), before + made);
  }
}

// A checklist item whose answer was lost is not made twice either; an item of the same text that
// was there before does not count as the lost one.
TEST_F(LostAnswerTest, AChecklistItemWhoseAnswerWasLostIsNotMadeTwice) {
  serve("GET", "/api/cards/A/checklist-items", ScriptedReply::json(200, joined({lostItemJson("i0", "Verf", 0)})));
  await(container->future(checklistItemsProvider("A")));
  const auto checklist = container->notifier(checklistItemsProvider("A"));
  server.clearRequests();
  loseAnswer("/api/cards/A/checklist-items", AnswerLoss::stall, checklist->addItem("b1", "Verf"));
  EXPECT_EQ(writes().size(), 1u);

  // Not made then: the looks at the loss and before the next try find only the older one, and the
  // item is sent again, to be lost again.
  loseAnswer("/api/cards/A/checklist-items", AnswerLoss::reset, checklist->addItem("b1", "Verf"));
  EXPECT_EQ(reads("/api/cards/A/checklist-items"), 3u);
  EXPECT_EQ(writes().size(), 2u);

  // Made by the second try: found, and nothing more is sent.
  serve("GET", "/api/cards/A/checklist-items",
        ScriptedReply::json(200, joined({lostItemJson("i0", "Verf", 0), lostItemJson("i1", "Verf", 1)})));
  await(checklist->addItem("b1", "Verf"));
  EXPECT_EQ(reads("/api/cards/A/checklist-items"), 4u);
  EXPECT_EQ(writes().size(), 2u);
  QStringList ids;
  const std::optional<QList<ChecklistItem>> items = container->read(checklistItemsProvider("A")).currentValueOrNone();
  ASSERT_TRUE(items);
  for (const ChecklistItem& item : *items) ids << item.id();
  EXPECT_EQ(ids, (QStringList{"i0", "i1"}));
}

}  // namespace
}  // namespace quorvel::test
