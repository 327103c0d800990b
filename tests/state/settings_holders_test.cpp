/*
 * Runs the holders for the feed address and the card templates in a container against a scripted
 * server, checking both what they hold and what they send. A test scripts replies with answer,
 * settles the provider so the first load is over, starts an operation and then reads the held
 * value. A later answer for the same method and path replaces the earlier one, which is how the
 * server's state is moved on between steps. Refusals are read through apiFailure for their status,
 * while the lost-answer tests catch the exception themselves because success and failure share one
 * path there.
 */
#include "app/state/feed_url_provider.h"
#include "app/state/lost_creates.h"
#include "app/state/templates_provider.h"
#include "tests/state/holders_fixture.h"

namespace quorvel {
namespace {

using test::ok;
using test::ScriptedReply;

// No reply is scripted here, so a test has to script the GET before it settles the provider.
class FeedUrlHolderTest : public test::HoldersTest {
protected:
  std::shared_ptr<FeedUrlNotifier> feed() { return container.notifier(feedUrlProvider); }
  // The dereference needs a finished load. The optional that comes out is the loaded value itself:
  // none means the server reported no address, not that loading is still going on.
  std::optional<QString> url() { return *container.read(feedUrlProvider).currentValue(); }
};

TEST_F(FeedUrlHolderTest, RemoveLeavesNoneAndCreateHoldsTheNewAddress) {
  answer("GET", "/api/preferences/feed", ok(R"({"url":"https://quorvel.example/feed/old.ics"})"));
  EXPECT_EQ(settled(feedUrlProvider), "https://quorvel.example/feed/old.ics");
  answer("DELETE", "/api/preferences/feed", ScriptedReply::json(204, ""));
  test::await(feed()->remove());
  EXPECT_EQ(url(), std::nullopt);
  answer("POST", "/api/preferences/feed", ok(R"({"url":"https://quorvel.example/feed/new.ics"})"));
  test::await(feed()->create());
  EXPECT_EQ(url(), "https://quorvel.example/feed/new.ics");
}

// Both starting points are covered: a refused creation while there is no address, and a refused
// removal while there is one.
TEST_F(FeedUrlHolderTest, AFailureLeavesTheAddress) {
  answer("GET", "/api/preferences/feed", ok(R"({"url":null})"));
  EXPECT_EQ(settled(feedUrlProvider), std::nullopt);
  answer("POST", "/api/preferences/feed", ScriptedReply::json(500, ""));
  EXPECT_EQ(test::apiFailure(feed()->create()).statusCode, 500);
  EXPECT_EQ(url(), std::nullopt);
  // This creation succeeds so that the refused removal below has an address to keep; on an empty
  // holder the last check would prove nothing.
  answer("POST", "/api/preferences/feed", ok(R"({"url":"https://quorvel.example/feed/a.ics"})"));
  test::await(feed()->create());
  answer("DELETE", "/api/preferences/feed", ScriptedReply::json(503, ""));
  EXPECT_EQ(test::apiFailure(feed()->remove()).statusCode, 503);
  EXPECT_EQ(url(), "https://quorvel.example/feed/a.ics");
}

class TemplatesHolderTest : public test::HoldersTest {
protected:
  // The names are out of order and two are equal, so one list shows both whether sorting happened
  // and whether t1 stays ahead of t3 in a tie.
  TemplatesHolderTest() {
    answer("GET", "/api/templates",
           ok(R"([{"id":"t1","name":"Gamma","title":"G"},{"id":"t2","name":"alpha","title":"A"},)"
              R"({"id":"t3","name":"Gamma","title":"G2"}])"));
  }
  std::shared_ptr<TemplatesNotifier> templates() { return container.notifier(templatesProvider); }
  // Gives the ids in the order held, without sorting, so comparisons check the order too. The list
  // must have loaded first.
  QStringList ids() {
    QStringList out;
    const QList<CardTemplate> templates = *container.read(templatesProvider).currentValue();
    for (const CardTemplate& entry : templates) out << entry.id();
    return out;
  }
};

TEST_F(TemplatesHolderTest, SaveSendsTheDraftAndSortsByNameIgnoringCase) {
  settled(templatesProvider);
  // Loading does not sort: Gamma stays ahead of alpha until a save puts the list in order.
  EXPECT_EQ(ids(), (QStringList{"t1", "t2", "t3"})) << "the server's order";
  answer("POST", "/api/templates", ok(R"({"id":"t4","name":"beta","title":"B"})"));
  test::await(templates()->save({.name = "beta",
                                 .title = "B",
                                 .description = std::nullopt,
                                 .durationMinutes = 30,
                                 .priority = 2,
                                 .energy = std::nullopt,
                                 .checklist = {"een", "twee"}}));
  // Ignoring case gives alpha, beta, Gamma, Gamma. A plain character comparison would put the
  // capital G first and yield t1, t3, t2, t4.
  EXPECT_EQ(ids(), (QStringList{"t2", "t4", "t1", "t3"}));
  // The body is compared as text, so key order counts. The description and energy, both none, are
  // left out instead of being sent as null.
  EXPECT_EQ(requestsOf("/api/templates").back().body,
            R"({"name":"beta","title":"B","durationMinutes":30,"priority":2,"checklist":["een","twee"]})");
}

TEST_F(TemplatesHolderTest, RemoveKeepsTheOrderAndAFailureChangesNothing) {
  settled(templatesProvider);
  answer("DELETE", "/api/templates/t2", ScriptedReply::json(204, ""));
  test::await(templates()->remove(QStringLiteral("t2")));
  EXPECT_EQ(ids(), (QStringList{"t1", "t3"}));

  // Both refusals are scripted before either call, and one check of the ids afterwards covers the
  // two.
  answer("DELETE", "/api/templates/t1", ScriptedReply::json(500, ""));
  answer("POST", "/api/templates", ScriptedReply::json(422, ""));
  EXPECT_EQ(test::apiFailure(templates()->remove(QStringLiteral("t1"))).statusCode, 500);
  EXPECT_EQ(test::apiFailure(templates()->save({.name = "x", .title = "y"})).statusCode, 422);
  EXPECT_EQ(ids(), (QStringList{"t1", "t3"}));
}

// A save or removal whose answer was lost reads the templates back before its outcome is told:
// what the server holds stands, sent once; what it does not hold fails as before, and a refusal
// is told without a look.
TEST_F(TemplatesHolderTest, AChangeWhoseAnswerWasLostIsCheckedAgainstTheServersTemplates) {
  // What the server lists once the change has gone through. It puts beta last, so the expected t2,
  // t4, t1, t3 also shows that the held list ends up sorted after a save.
  const std::string withBeta = R"([{"id":"t1","name":"Gamma","title":"G"},{"id":"t2","name":"alpha","title":"A"},)"
                               R"({"id":"t3","name":"Gamma","title":"G2"},{"id":"t4","name":"beta","title":"B"}])";
  const std::string withoutAlpha =
      R"([{"id":"t1","name":"Gamma","title":"G"},{"id":"t3","name":"Gamma","title":"G2"}])";
  // A reset breaks the connection after the status was sent, unreadable is a success status with a
  // body that is not JSON, and refused is a proper error answer. The first two leave the outcome
  // open; the third settles it.
  enum class Loss { reset, unreadable, refused };
  const struct Row {
    const char* name;
    bool save;
    Loss loss;
    // Whether the server holds the change afterwards, and so also whether the call is expected to
    // succeed.
    bool made;
    QStringList shown;
  } rows[] = {
      {"a save, a reset, made", true, Loss::reset, true, {"t2", "t4", "t1", "t3"}},
      {"a save, a reset, not made", true, Loss::reset, false, {"t1", "t2", "t3"}},
      {"a save, an unreadable success", true, Loss::unreadable, true, {"t2", "t4", "t1", "t3"}},
      {"a save, refused", true, Loss::refused, false, {"t1", "t2", "t3"}},
      {"a removal, a reset, made", false, Loss::reset, true, {"t1", "t3"}},
      {"a removal, a reset, not made", false, Loss::reset, false, {"t1", "t2", "t3"}},
      {"a removal, refused", false, Loss::refused, false, {"t1", "t2", "t3"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Rows must not affect each other: the list goes back to unloaded, and a lost save kept from
    // an earlier row would make the next save of the same draft look before sending, which changes
    // the read count.
    container.invalidate(templatesProvider);
    container.invalidate(lostCreatesProvider);
    answer("GET", "/api/templates",
           ok(R"([{"id":"t1","name":"Gamma","title":"G"},{"id":"t2","name":"alpha","title":"A"},)"
              R"({"id":"t3","name":"Gamma","title":"G2"}])"));
    settled(templatesProvider);
    const std::string method = row.save ? "POST" : "DELETE";
    const std::string path = row.save ? "/api/templates" : "/api/templates/t2";
    answer(method, path,
           row.loss == Loss::reset        ? ScriptedReply::resetAfterHeaders(row.save ? 201 : 204)
           : row.loss == Loss::unreadable ? ScriptedReply::json(201, "<html>ok</html>")
                                          : ScriptedReply::json(500, R"({"error":"nee"})"));
    // Replaced after the first load and before the change, so the holder starts from the old list
    // and finds the new one when it looks back.
    if (row.made) answer("GET", "/api/templates", ok(row.save ? withBeta : withoutAlpha));
    // Drops the first load's GET, which would otherwise count as a look.
    server.clearRequests();
    std::exception_ptr failure;
    // The exception is stored instead of thrown, so rows that succeed and rows that fail run
    // through the same checks.
    QCoro::waitFor(test::detail::settleVoid(
        row.save ? templates()->save({.name = "beta", .title = "B"}) : templates()->remove(QStringLiteral("t2")),
        &failure));
    EXPECT_EQ(failure == nullptr, row.made);
    EXPECT_EQ(ids(), row.shown);
    std::size_t writes = 0, reads = 0;
    for (const auto& request : server.requests()) {
      writes += request.method == method;
      reads += request.method == "GET";
    }
    // One write even where the change was not made: a lost answer leads to a read, not to a second
    // attempt.
    EXPECT_EQ(writes, 1u);
    EXPECT_EQ(reads, row.loss == Loss::refused ? 0u : 1u);
  }
}

// A save whose answer was lost looks before it is sent again: a template the server made since
// is the outcome, and nothing is sent twice.
TEST_F(TemplatesHolderTest, ASaveTriedAgainAfterALostAnswerSendsNothingWhenTheServerMadeIt) {
  settled(templatesProvider);
  // The GET still gives the list without beta, so the look after this lost answer finds nothing
  // and the save fails.
  answer("POST", "/api/templates", ScriptedReply::resetAfterHeaders(201));
  std::exception_ptr failure;
  QCoro::waitFor(test::detail::settleVoid(templates()->save({.name = "beta", .title = "B"}), &failure));
  EXPECT_NE(failure, nullptr);
  answer("GET", "/api/templates",
         ok(R"([{"id":"t1","name":"Gamma","title":"G"},{"id":"t2","name":"alpha","title":"A"},)"
            R"({"id":"t3","name":"Gamma","title":"G2"},{"id":"t4","name":"beta","title":"B"}])"));
  server.clearRequests();
  // The POST is still scripted to reset, so this call can succeed without a write only because the
  // list now holds beta.
  test::await(templates()->save({.name = "beta", .title = "B"}));
  EXPECT_EQ(ids(), (QStringList{"t2", "t4", "t1", "t3"}));
  EXPECT_EQ(requestsOf("/api/templates").size(), 1u);
  EXPECT_EQ(requestsOf("/api/templates").front().method, "GET");
}

// The GET keeps failing, so the single entry comes from the save's own reply; a failed load does
// not block saving.
TEST_F(TemplatesHolderTest, SaveOnAFailedListStartsANewOne) {
  answer("GET", "/api/templates", ScriptedReply::json(500, ""));
  EXPECT_EQ(test::apiFailure(container.future(templatesProvider)).statusCode, 500);
  answer("POST", "/api/templates", ok(R"({"id":"t9","name":"Nieuw","title":"N"})"));
  test::await(templates()->save({.name = "Nieuw", .title = "N"}));
  EXPECT_EQ(ids(), QStringList{"t9"});
}

}  // namespace
}  // namespace quorvel
