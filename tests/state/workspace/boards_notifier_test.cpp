/*
 * Checks the holder of the board list: its first load, a full reload, a silent reload in the
 * background and the creation of boards. A test scripts the list, waits for the provider's future,
 * then calls the notifier and compares the names held with the requests and notifications seen.
 * Silent reloads get the closest look, since they must replace a changed list, stay quiet on an
 * equal one and yield to writes. Gates from hold fix the order in which overlapping requests start
 * and finish.
 */
#include "app/state/boards_notifier.h"
#include "app/models/api_exception.h"
#include "app/models/json_reply.h"
#include "tests/state/workspace/workspace_fixture.h"

#include <QCoreApplication>

namespace quorvel::test {
namespace {

// Colour and position are fixed, so boards built here differ by id and name alone.
std::string boardObject(const std::string& id, const std::string& name, const std::string& extra = "") {
  return R"({"id":")" + id + R"(","name":")" + name + R"(","color":"#aabbcc","position":0)" + extra + "}";
}

// No list is scripted by default; a test does that before it first reads the provider.
class BoardsTest : public WorkspaceFixture {
protected:
  // Needs a list to be held. One that loaded earlier is still returned after a failed reload,
  // which the first test relies on.
  QList<Board> boards() { return *container->read(boardsProvider).currentValueOrNone(); }
  QStringList names() {
    QStringList result;
    for (const Board& b : boards()) result << b.name();
    return result;
  }
  std::shared_ptr<BoardsNotifier> notifier() { return container->notifier(boardsProvider); }
  void serveBoards(const std::vector<std::string>& list) {
    serve("GET", "/api/boards", ScriptedReply::json(200, joined(list)));
  }
};

TEST_F(BoardsTest, LoadsReloadsAndAppendsCreatedBoards) {
  serveBoards({boardObject("b1", "Werk"), boardObject("b2", "Thuis")});
  await(container->future(boardsProvider));
  EXPECT_EQ(names(), (QStringList{"Werk", "Thuis"}));

  serve("POST", "/api/boards", ScriptedReply::json(200, boardObject("b3", "Nieuw")));
  const Board created = await(notifier()->createBoard("Nieuw", "#112233"));
  EXPECT_EQ(created.id(), "b3");
  // The scripted list still has two boards, so the third comes from the creation's reply and goes
  // at the end.
  EXPECT_EQ(names(), (QStringList{"Werk", "Thuis", "Nieuw"}));
  EXPECT_EQ(writes(), std::vector<std::string>{R"(POST /api/boards {"name":"Nieuw","color":"#112233"})"});

  serve("GET", "/api/boards", ScriptedReply::json(500, "{}"));
  EXPECT_THROW(await(notifier()->reload()), ApiException);
  // A failed reload raises but keeps the list, including the board added since the load.
  EXPECT_EQ(names(), (QStringList{"Werk", "Thuis", "Nieuw"}));
}

// Each field of the signature, and the order, counts as a change.
// A board whose answer was lost is looked up by its name among the boards before the outcome is
// told: the one the server made is the new board, made once; without it the failure stands.
TEST_F(BoardsTest, ABoardWhoseAnswerWasLostIsLookedUpByItsName) {
  for (const bool made : {true, false}) {
    SCOPED_TRACE(made);
    // The first round leaves a third board behind, so the second has to load afresh.
    container->invalidate(boardsProvider);
    serveBoards({boardObject("b1", "Werk"), boardObject("b2", "Nieuw")});
    await(container->future(boardsProvider));
    // The server answers with a success status and then drops the connection, so the caller cannot
    // tell whether the board exists.
    once("POST", "/api/boards", ScriptedReply::resetAfterHeaders(201));
    // An older board of the same name is no proof.
    if (made) serveBoards({boardObject("b1", "Werk"), boardObject("b2", "Nieuw"), boardObject("b3", "Nieuw")});
    server.clearRequests();
    std::exception_ptr failure;
    std::optional<Board> created;
    // Either outcome is recorded, so both rounds share the checks below. The lambda captures by
    // reference and is a coroutine; it is a temporary that lives until waitFor returns, so its
    // captures stay valid while it is suspended.
    QCoro::waitFor([&]() -> QCoro::Task<void> {
      try {
        created = co_await notifier()->createBoard("Nieuw", "#112233");
      } catch (...) {
        failure = std::current_exception();
      }
    }());
    EXPECT_EQ(failure == nullptr, made);
    // The look-up replaces a second attempt: one POST in both rounds.
    EXPECT_EQ(writes().size(), 1u);
    if (made) {
      // b2 has the same name but was held before the creation, so b3 is the one recognised as new.
      EXPECT_EQ(created->id(), "b3");
      EXPECT_EQ(names(), (QStringList{"Werk", "Nieuw", "Nieuw"}));
    } else {
      // b2 alone does not count as the new board, and the held list stays as it was.
      EXPECT_EQ(names(), (QStringList{"Werk", "Nieuw"}));
    }
  }
}

TEST_F(BoardsTest, SilentReloadReplacesOnlyAChangedList) {
  serve("GET", "/api/boards",
        ScriptedReply::json(200, joined({boardObject("b1", "Werk"), boardObject("b2", "Thuis")})));
  await(container->future(boardsProvider));
  int notified = 0;
  const Subscription watching = container->listen(boardsProvider, [&](const auto&) { ++notified; });
  await(notifier()->silentReload());
  EXPECT_EQ(notified, 0);

  // The rows build on one another: each keeps the changes of the rows before it and adds one, so
  // the list differs from the held one in the named respect alone. Their order therefore matters.
  const std::vector<std::pair<const char*, std::vector<std::string>>> changes = {
      {"name", {boardObject("b1", "Werk!"), boardObject("b2", "Thuis")}},
      {"colour", {R"({"id":"b1","name":"Werk!","color":"#000000","position":0})", boardObject("b2", "Thuis")}},
      {"role",
       {R"({"id":"b1","name":"Werk!","color":"#000000","position":0,"role":"viewer"})", boardObject("b2", "Thuis")}},
      {"members",
       {R"({"id":"b1","name":"Werk!","color":"#000000","position":0,"role":"viewer","member_count":3})",
        boardObject("b2", "Thuis")}},
      {"position",
       {R"({"id":"b1","name":"Werk!","color":"#000000","position":2,"role":"viewer","member_count":3})",
        boardObject("b2", "Thuis")}},
      {"order",
       {boardObject("b2", "Thuis"),
        R"({"id":"b1","name":"Werk!","color":"#000000","position":2,"role":"viewer","member_count":3})"}},
  };
  for (const auto& [what, list] : changes) {
    SCOPED_TRACE(what);
    serveBoards(list);
    // The count runs on over the rows, so each row compares with its own start. The first reload
    // notifies once and the repeat, with the same list, does not.
    const int before = notified;
    await(notifier()->silentReload());
    EXPECT_EQ(notified, before + 1);
    await(notifier()->silentReload());
    EXPECT_EQ(notified, before + 1);
  }
}

TEST_F(BoardsTest, ASilentReloadWithTheSameBytesReadsNothingAndOneChangedByteReplaces) {
  serveBoards({boardObject("b1", "Werk"), boardObject("b2", "Thuis")});
  await(container->future(boardsProvider));
  int notified = 0;
  const Subscription watching = container->listen(boardsProvider, [&](const auto&) { ++notified; });
  const std::uint64_t readBefore = repliesRead();
  await(notifier()->silentReload());
  // The fetch brought the same bytes as the load, so it was not parsed.
  EXPECT_EQ(repliesRead(), readBefore);
  EXPECT_EQ(notified, 0);

  // Werk becomes Werf, a single byte in a reply of the same length.
  serveBoards({boardObject("b1", "Werf"), boardObject("b2", "Thuis")});
  await(notifier()->silentReload());
  EXPECT_EQ(repliesRead(), readBefore + 1);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(names(), (QStringList{"Werf", "Thuis"}));
  await(notifier()->silentReload());
  EXPECT_EQ(repliesRead(), readBefore + 1);

  // A list changed here is no longer the one the reply was read as: the same reply is read again.
  serve("POST", "/api/boards", ScriptedReply::json(200, boardObject("b3", "Nieuw")));
  await(notifier()->createBoard("Nieuw", "#112233"));
  await(notifier()->silentReload());
  // The count goes from 1 to 2 for the creation's own reply and to 3 for the list, whose bytes are
  // unchanged but are parsed again.
  EXPECT_EQ(repliesRead(), readBefore + 3);
  // The fetched list does not contain the created board, so it disappears: a silent reload takes
  // the server's list as it is.
  EXPECT_EQ(names(), (QStringList{"Werf", "Thuis"}));
  await(notifier()->silentReload());
  // Once parsed again, the reply matches the held list and is skipped as before.
  EXPECT_EQ(repliesRead(), readBefore + 3);
}

TEST_F(BoardsTest, SilentReloadRespectsWritesInFlight) {
  serveBoards({boardObject("b1", "Werk")});
  await(container->future(boardsProvider));
  // The server now has another name, so a reload that wrongly applied its result would show.
  serveBoards({boardObject("b1", "Anders")});

  auto writing = hold("POST", "/api/boards", 200, boardObject("b2", "Nieuw"));
  auto create = notifier()->createBoard("Nieuw", "#112233");
  reached(writing);
  // Clears the POST already at the server, leaving the check below to see just what the reload
  // sends.
  server.clearRequests();
  await(notifier()->silentReload());
  EXPECT_TRUE(server.requests().empty());
  writing->release();
  await(std::move(create));

  // A write that starts during the fetch drops what it brought.
  auto fetch = hold("GET", "/api/boards", 200, joined({boardObject("b1", "Anders")}));
  auto reload = notifier()->silentReload();
  reached(fetch);
  // Held as well, so this write is still in flight when the fetch returns.
  auto again = hold("POST", "/api/boards", 200, boardObject("b3", "Later"));
  auto second = notifier()->createBoard("Later", "#112233");
  reached(again);
  fetch->release();
  await(std::move(reload));
  // Anders was dropped, and Later is missing because its creation has not been answered yet.
  EXPECT_EQ(names(), (QStringList{"Werk", "Nieuw"}));
  again->release();
  await(std::move(second));
}

TEST_F(BoardsTest, SilentReloadSetsAListWhileTheFirstLoadRuns) {
  // The gate takes the first load's request; the list scripted next answers the silent reload that
  // overtakes it.
  auto first = hold("GET", "/api/boards", 200, joined({boardObject("b1", "Oud")}));
  serveBoards({boardObject("b1", "Werk")});
  container->read(boardsProvider);
  reached(first);
  // The reload does not wait for the first load: it fetches by itself and sets its list while that
  // one is still held.
  await(notifier()->silentReload());
  EXPECT_EQ(names(), QStringList{"Werk"});
  // The load's future has to complete even though a list was set in the meantime.
  first->release();
  await(container->future(boardsProvider));
}

TEST_F(BoardsTest, AHolderThatNeverLoadedStaysFailedForCreateButAReloadOfEitherKindFetches) {
  serve("GET", "/api/boards", ScriptedReply::json(500, "{}"));
  EXPECT_THROW(await(container->future(boardsProvider)), ApiException);
  // The creation is scripted to succeed, so the exception below is the failed load's and not the
  // server's answer to the POST.
  serve("POST", "/api/boards", ScriptedReply::json(200, boardObject("b2", "Nieuw")));
  EXPECT_THROW(await(notifier()->createBoard("Nieuw", "#112233")), ApiException);
  // A creation does not turn the error into a list of one board, which would pass for the full
  // list.
  EXPECT_TRUE(container->read(boardsProvider).isError());
  serve("GET", "/api/boards", ScriptedReply::json(200, joined({boardObject("b1", "Werk")})));
  await(notifier()->reload());
  EXPECT_EQ(names(), QStringList{"Werk"});
}

// The background refresh is how the home comes back after a failed first load.
TEST_F(BoardsTest, SilentReloadAfterAFailedFirstLoadSetsTheFetchedList) {
  serve("GET", "/api/boards", ScriptedReply::json(500, "{}"));
  EXPECT_THROW(await(container->future(boardsProvider)), ApiException);
  serve("GET", "/api/boards", ScriptedReply::json(503, "{}"));
  EXPECT_THROW(await(notifier()->silentReload()), ApiException);
  // A silent reload that fails as well leaves the holder in error, and the next one can still
  // recover it.
  EXPECT_TRUE(container->read(boardsProvider).isError());
  serve("GET", "/api/boards", ScriptedReply::json(200, joined({boardObject("b1", "Werk")})));
  await(notifier()->silentReload());
  EXPECT_TRUE(container->read(boardsProvider).isData());
  EXPECT_EQ(names(), QStringList{"Werk"});
}

}  // namespace
}  // namespace quorvel::test
