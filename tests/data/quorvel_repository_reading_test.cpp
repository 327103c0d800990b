/*
 * Runs repository calls against the test server and checks the edges in both directions: replies
 * of an unexpected shape, and search text or identifiers that need encoding. Each test loops over
 * its cases, scripts the reply with answerAll, drives the call through await, and then compares
 * the outcome or the request the server recorded. A reply of the wrong shape ends in
 * JsonReadError, while a single bad record in certain lists is only dropped. An identifier that
 * cannot form a path segment is refused before the server sees a request.
 */
#include "tests/data/repository_fixture.h"
#include "tests/support/await.h"

#include "app/models/json_read_error.h"

#include <functional>
#include <stdexcept>

namespace quorvel::test {
namespace {

using R = QuorvelRepository;
using Call = std::function<QCoro::Task<void>(R&)>;

// Every row is a successful status, so the failure has to come from reading the body. The rows
// cover a wrong outer type, an empty body, a missing key, a null and a value of the wrong type.
TEST_F(RepositoryTest, AReplyOfTheWrongShapeFailsAsAReadingError) {
  const QDateTime now = QDateTime(QDate(2026, 3, 11), QTime(9, 0), Qt::UTC);
  const struct {
    const char* name;
    // The table keeps each lambda alive for the whole loop. A coroutine lambda reaches its
    // captures, such as now, through the closure object, so a closure destroyed while its
    // coroutine is suspended would leave them dangling.
    Call call;
    int status;
    std::string reply;
  } cases[] = {
      {"a list read from an object", [](R& r) -> QCoro::Task<void> { co_await r.fetchBoards(); }, 200, boardJson},
      {"a list read from nothing", [](R& r) -> QCoro::Task<void> { co_await r.fetchBoards(); }, 204, ""},
      {"a list element that is no object", [](R& r) -> QCoro::Task<void> { co_await r.fetchBoards(); }, 200,
       std::string("[") + boardJson + ",7]"},
      {"a board without name", [](R& r) -> QCoro::Task<void> { co_await r.fetchBoards(); }, 200,
       R"([{"id":"b1","color":"#aabbcc","position":0}])"},
      {"an object read from nothing", [](R& r) -> QCoro::Task<void> { co_await r.createBoard("a", "#000000"); }, 204,
       ""},
      {"an object read from a list", [](R& r) -> QCoro::Task<void> { co_await r.createCard("l1", "a", 0); }, 200,
       listOf(cardJson)},
      {"an inbox without card_count", [](R& r) -> QCoro::Task<void> { co_await r.fetchInbox(); }, 200,
       R"({"board_id":"b9","list_id":"l9"})"},
      {"a list of search hits that is an object", [](R& r) -> QCoro::Task<void> { co_await r.search({.text = "x"}); },
       200, searchHitJson},
      {"preferences without availability", [](R& r) -> QCoro::Task<void> { co_await r.fetchAvailability(); }, 200,
       R"({"feed":null})"},
      {"saved preferences with a null availability",
       [](R& r) -> QCoro::Task<void> { co_await r.saveAvailability(Availability()); }, 200, R"({"availability":null})"},
      {"a feed reply that is a list", [](R& r) -> QCoro::Task<void> { co_await r.fetchFeedUrl(); }, 200, "[]"},
      {"a feed url that is no text", [](R& r) -> QCoro::Task<void> { co_await r.fetchFeedUrl(); }, 200, R"({"url":5})"},
      {"a created feed url that is null", [](R& r) -> QCoro::Task<void> { co_await r.createFeedUrl(); }, 200,
       R"({"url":null})"},
      {"spent seconds missing", [](R& r) -> QCoro::Task<void> { co_await r.fetchSpentSeconds("c1"); }, 200, "{}"},
      {"spent seconds with a fraction", [](R& r) -> QCoro::Task<void> { co_await r.fetchSpentSeconds("c1"); }, 200,
       R"({"total_seconds":12.5})"},
      {"a session total missing", [now](R& r) -> QCoro::Task<void> { co_await r.addSession("c1", now, 60); }, 200,
       R"({"ok":true})"},
      {"a review without sessions", [now](R& r) -> QCoro::Task<void> { co_await r.fetchReview(now, now); }, 200,
       R"({"completed":[],"planned":[],"postponed":[]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reply has to be in place before the call is made, because a QCoro task starts running at
    // once and does not wait to be awaited.
    answerAll(c.status, c.reply);
    EXPECT_THROW(await(c.call(repository)), JsonReadError);
  }
}

// These lists are lenient per record, unlike the list of boards above, where one board without a
// name fails the whole call.
TEST_F(RepositoryTest, ARecordOfAListThatDoesNotReadIsLeftOutAlone) {
  const QDateTime now = QDateTime(QDate(2026, 3, 11), QTime(9, 0), Qt::UTC);
  using Count = std::function<QCoro::Task<qsizetype>(R&)>;
  // Everything but the label's color is present, so this row shows that one unreadable label drops
  // the whole hit and not just that label.
  const std::string hitWithoutLabelColor =
      R"({"id":"c1","list_id":"l1","title":"T","position":1,"completed":false,"list_name":"L","board_id":"b1",)"
      R"("board_name":"B","board_color":"#aabbcc","label_list":[{"name":"werk"}]})";
  const struct {
    const char* name;
    Count count;
    std::string good;
    std::string bad;
  } cases[] = {
      {"upcoming", [](R& r) -> QCoro::Task<qsizetype> { co_return (co_await r.fetchUpcoming()).size(); }, upcomingJson,
       R"({"id":"c9","title":"T"})"},
      {"calendar cards", [](R& r) -> QCoro::Task<qsizetype> { co_return (co_await r.fetchCalendar()).size(); },
       upcomingJson, "7"},
      {"an agenda", [now](R& r) -> QCoro::Task<qsizetype> { co_return (co_await r.fetchAgenda(now, now)).size(); },
       upcomingJson, "null"},
      {"search hits", [](R& r) -> QCoro::Task<qsizetype> { co_return (co_await r.search({.text = "x"})).size(); },
       searchHitJson, hitWithoutLabelColor},
      {"members", [](R& r) -> QCoro::Task<qsizetype> { co_return (co_await r.fetchMembers("b1")).size(); }, memberJson,
       R"({"user_id":7,"email":"x@example.com"})"},
      {"invitations", [](R& r) -> QCoro::Task<qsizetype> { co_return (co_await r.fetchInvites("b1")).size(); },
       inviteJson, "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The good record sits between two bad ones, as in [7,{...},7]. A reader that stopped at the
    // first failure would count 0, and one that kept unreadable records as blanks would count 3.
    answerAll(200, "[" + c.bad + "," + c.good + "," + c.bad + "]");
    EXPECT_EQ(await(c.count(repository)), 1);
    // The list itself still has to read.
    answerAll(200, c.good);
    // The good record without its brackets is an object, so leniency towards records must not turn
    // it into an empty or one-element list.
    EXPECT_THROW(await(c.count(repository)), JsonReadError);
  }
}

TEST_F(RepositoryTest, TheFeedUrlIsNoneWhenNullOrMissing) {
  // Only null and a missing key mean that there is no feed. A number under the same key fails in
  // the first test, and so does a null when the feed url has just been created.
  for (const char* reply : {R"({"url":null})", "{}"}) {
    answerAll(200, reply);
    EXPECT_EQ(await(repository.fetchFeedUrl()), std::nullopt) << reply;
  }
}

// An unset field leaves no trace in the query, and neither does an empty text. The fields that are
// set appear as q, label, hasDue and openOnly, in that order, whatever their values.
TEST_F(RepositoryTest, SearchWritesItsParametersInOrderAsQueryComponents) {
  const struct {
    SearchQuery query;
    // The text after the question mark, still encoded. A space becomes + here, so a literal + has
    // to become %2B; é is written as its two UTF-8 bytes, %C3%A9.
    const char* expected;
  } cases[] = {
      {{.text = "rapport q1", .openOnly = true}, "q=rapport+q1&openOnly=true"},
      {{.text = "", .label = "werk", .hasDue = true, .openOnly = true}, "label=werk&hasDue=true&openOnly=true"},
      {{.text = "tandarts", .label = "Thuis werk", .hasDue = true}, "q=tandarts&label=Thuis+werk&hasDue=true"},
      {{.text = "a&b=c+d/é?#%"}, "q=a%26b%3Dc%2Bd%2F%C3%A9%3F%23%25"},
      {{.text = "~-._09AZaz"}, "q=~-._09AZaz"},
      {{.text = "", .label = QString()}, "label"},  // an empty value is the key alone
      {{}, ""},
  };
  answerAll(200, "[]");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // Forgets the requests of earlier cases, so that requests[0] below belongs to this one.
    server.clearRequests();
    await(repository.search(c.query));
    const auto requests = server.requests();
    // Fatal on purpose: indexing an empty list on the next line would be undefined.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/search");
    EXPECT_EQ(requests[0].query, c.expected);
  }
}

// Whatever characters an identifier holds, it may not add a segment, start a query or be decoded
// twice. A % is itself encoded, so a%2Fb goes out as a%252Fb and decodes back to the same
// identifier.
TEST_F(RepositoryTest, AnIdentifierIsAlwaysOnePathSegment) {
  const struct {
    const char* name;
    Call call;
    // Compared in encoded form. A space is %20 in a path, not the + that the search query uses.
    const char* path;
  } cases[] = {
      {"an ordinary id",
       [](R& r) -> QCoro::Task<void> { co_await r.deleteCard("3f2a9c1e-77b0-4d2e-9a61-0c5d8e7f1a2b"); },
       "/api/cards/3f2a9c1e-77b0-4d2e-9a61-0c5d8e7f1a2b"},
      {"slashes and dots", [](R& r) -> QCoro::Task<void> { co_await r.deleteCard("a/../b"); }, "/api/cards/a%2F..%2Fb"},
      {"query and fragment marks", [](R& r) -> QCoro::Task<void> { co_await r.deleteCard("c 1?x=1#y"); },
       "/api/cards/c%201%3Fx%3D1%23y"},
      {"an encoded slash stays encoded", [](R& r) -> QCoro::Task<void> { co_await r.deleteCard("a%2Fb"); },
       "/api/cards/a%252Fb"},
      {"letters beyond ASCII", [](R& r) -> QCoro::Task<void> { co_await r.deleteCard("kaart-é"); },
       "/api/cards/kaart-%C3%A9"},
      {"two identifiers", [](R& r) -> QCoro::Task<void> { co_await r.removeMember("b 1", "../u"); },
       "/api/boards/b%201/members/..%2Fu"},
      {"before a fixed part", [](R& r) -> QCoro::Task<void> { co_await r.fetchBoardDetail("b1/lists"); },
       "/api/boards/b1%2Flists/full"},
  };
  // An empty reply suits the deletes and the removal, which read none. The board fetch does read
  // one and fails, but only after its request was recorded.
  answerAll(200, "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    try {
      await(c.call(repository));
    } catch (const JsonReadError&) {
      // The empty reply of the board fetch; only the path matters here.
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, c.path);
  }
}

// Dots are refused only when they are the whole identifier. Encoding cannot help there, as a dot
// segment is resolved away, and an empty identifier would leave no segment at all; a/../b in the
// test above passes because its slashes are encoded.
TEST_F(RepositoryTest, AnIdentifierThatCannotBeASegmentIsRefusedBeforeSending) {
  const struct {
    const char* name;
    Call call;
  } cases[] = {
      {"..", [](R& r) -> QCoro::Task<void> { co_await r.deleteCard(".."); }},
      {".", [](R& r) -> QCoro::Task<void> { co_await r.deleteList("."); }},
      {"empty", [](R& r) -> QCoro::Task<void> { co_await r.deleteCard(""); }},
      {"the second of two", [](R& r) -> QCoro::Task<void> { co_await r.attachLabel("c1", ".."); }},
      {"in a read", [](R& r) -> QCoro::Task<void> { co_await r.fetchBoardDetail(".."); }},
  };
  answerAll(200, "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(await(c.call(repository)), std::invalid_argument);
  }
  // The fixture is built anew for each test, so zero means that none of the five calls reached the
  // server.
  EXPECT_EQ(server.requestCount(), 0u);
  // Four of the calls are writes. A refusal must not leave one of them counted as pending.
  EXPECT_EQ(api.pendingWrites(), 0);
}

}  // namespace
}  // namespace quorvel::test
