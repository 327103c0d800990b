/*
 * Puts five families of keyed one-shot values through the same checks of sharing, dropping and
 * failure, then tests what is particular to some of them and to the inbox. Each family is wrapped
 * in closures that hide its key type, so one parameterized test can watch and load any of them by
 * key index. A subscription keeps a value alive for as long as it is in scope, and the requests
 * counted at the test server tell whether a value was loaded again. Replies have to be scripted
 * before a load starts, as an unscripted path is answered with 404.
 */
#include "app/state/board_invites_provider.h"
#include "app/state/board_members_provider.h"
#include "app/state/inbox_provider.h"
#include "app/state/review_provider.h"
#include "app/state/search_results_provider.h"
#include "app/state/spent_seconds_provider.h"
#include "tests/state/holders_fixture.h"

#include <functional>

namespace quorvel {
namespace {

using test::ok;
using test::ScriptedReply;

// One keyed one-shot value: two equal keys, another key, and how to load one of them.
struct OneShotCase {
  // Becomes the last part of the test's name, so it must be unique and made of characters that
  // GoogleTest accepts there.
  const char* name;
  std::string path;       // of the first key
  std::string otherPath;  // of the other key
  std::string reply;
  // Subscribes to the value of key 0, 1 (equal to 0) or 2 (the other one).
  std::function<Subscription(ProviderContainer&, int)> watch;
  // Waits for the value of key 0 or 2.
  std::function<void(ProviderContainer&, int)> load;
};

// Hides the types of the family and its key behind the two functions. The family is held by
// reference and must outlive the case.
template <typename Family, typename K>
OneShotCase oneShot(const char* name, std::string path, std::string otherPath, std::string reply, const Family& family,
                    K first, K equal, K other) {
  // Both lambdas copy this array, so the keys stay valid after the function returns.
  const K keys[] = {first, equal, other};
  return {name,
          std::move(path),
          std::move(otherPath),
          std::move(reply),
          [&family, keys](ProviderContainer& c, int i) { return c.listen(family(keys[i]), [](const auto&) {}); },
          [&family, keys](ProviderContainer& c, int i) { test::await(c.future(family(keys[i]))); }};
}

const SearchQuery rapport{.text = "rapport", .label = QStringLiteral("werk"), .openOnly = true};

// Search and review send their key in the query string, so both of their keys have the same path.
// The first and second key are separate but equal objects, which shows that sharing goes by value.
std::vector<OneShotCase> cases() {
  return {
      oneShot("invites", "/api/boards/b1/invites", "/api/boards/b2/invites",
              R"([{"id":"inv1","role":"viewer","expires_at":"2026-03-20T10:00:00Z","max_uses":1,"uses":0}])",
              boardInvitesProvider, QString("b1"), QString("b1"), QString("b2")),
      oneShot("members", "/api/boards/b1/members", "/api/boards/b2/members",
              R"([{"user_id":"u1","email":"an@example.com","role":"editor"}])", boardMembersProvider, QString("b1"),
              QString("b1"), QString("b2")),
      oneShot("search", "/api/search", "/api/search", "[]", searchResultsProvider, rapport, SearchQuery(rapport),
              SearchQuery{.text = "rapport"}),
      oneShot("spentSeconds", "/api/cards/c1/sessions", "/api/cards/c2/sessions", R"({"total_seconds":1500})",
              spentSecondsProvider, QString("c1"), QString("c1"), QString("c2")),
      oneShot("review", "/api/review", "/api/review", R"({"completed":[],"planned":[],"sessions":[],"postponed":[]})",
              reviewProvider, QDateTime(QDate(2026, 3, 9), QTime(0, 0)), QDateTime(QDate(2026, 3, 9), QTime(0, 0)),
              QDateTime(QDate(2026, 3, 16), QTime(0, 0))),
  };
}

class OneShotValues : public test::HoldersTest, public ::testing::WithParamInterface<OneShotCase> {
protected:
  // A path shared by both keys is counted once; otherwise two searches would count as four
  // requests.
  std::size_t fetches() {
    return requestsTo(GetParam().path) +
           (GetParam().otherPath == GetParam().path ? 0 : requestsTo(GetParam().otherPath));
  }
};

TEST_P(OneShotValues, EqualKeysShareOneLoadThatGoesWhenUnobserved) {
  const OneShotCase& c = GetParam();
  answer("GET", c.path, ok(c.reply));
  answer("GET", c.otherPath, ok(c.reply));
  {
    Subscription first = c.watch(container, 0);
    Subscription equal = c.watch(container, 1);
    // Both subscriptions are open by now, so a single request means that the equal key found the
    // first key's entry.
    c.load(container, 0);
    EXPECT_EQ(fetches(), 1u);
    Subscription other = c.watch(container, 2);
    c.load(container, 2);
    EXPECT_EQ(fetches(), 2u);
  }
  // The subscriptions closed with the block, but the dropping is deferred work. Once it has run,
  // loading key 0 needs a third request after the two above.
  turn();
  c.load(container, 0);
  EXPECT_EQ(fetches(), 3u) << "dropped when nothing observed it";
}

TEST_P(OneShotValues, AFailedLoadIsTheFailedState) {
  const OneShotCase& c = GetParam();
  answer("GET", c.path, ScriptedReply::json(403, R"({"error":"forbidden"})"));
  Subscription watching = c.watch(container, 0);
  try {
    // Awaiting the future rethrows the failure of the load, with the status that the server sent.
    c.load(container, 0);
    ADD_FAILURE() << "no failure";
  } catch (const ApiException& failure) {
    EXPECT_EQ(failure.statusCode, 403);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, OneShotValues, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

class OneShotTest : public test::HoldersTest {};

// The time of day is cut off: 25 March 00:00 at UTC+1 is 23:00Z the day before. Summer time starts
// on 29 March, so 1 April 00:00 at UTC+2 is 22:00Z on 31 March. The span is 167 hours, which shows
// that the end is counted in calendar days and not as 7 times 24 hours. The expected text needs a
// local time zone with these offsets.
TEST_F(OneShotTest, TheReviewOfAWednesdayRunsToTheNextWednesday) {
  answer("GET", "/api/review", ok(R"({"completed":[],"planned":[],"sessions":[],"postponed":[]})"));
  test::await(container.future(reviewProvider(QDateTime(QDate(2026, 3, 25), QTime(15, 30)))));
  EXPECT_EQ(requestsOf("/api/review").at(0).query, "from=2026-03-24T23%3A00%3A00.000Z&to=2026-03-31T22%3A00%3A00.000Z");
}

TEST_F(OneShotTest, SearchSendsTheQueryAndSpentSecondsReadsTheTotal) {
  answer("GET", "/api/search", ok("[]"));
  answer("GET", "/api/cards/c1/sessions", ok(R"({"total_seconds":1500})"));
  test::await(container.future(searchResultsProvider(rapport)));
  EXPECT_EQ(requestsOf("/api/search").at(0).query, "q=rapport&label=werk&openOnly=true");
  EXPECT_EQ(test::await(container.future(spentSecondsProvider(QStringLiteral("c1")))), 1500);
  // The focus screen discards a card's entry after a recorded period, so it loads again.
  answer("GET", "/api/cards/c1/sessions", ok(R"({"total_seconds":2100})"));
  // Keeps the entry observed while it is discarded and loaded again. The path's reply has been
  // replaced by now, so 2100 can come only from a new request.
  Subscription watching = container.listen(spentSecondsProvider(QStringLiteral("c1")), [](const auto&) {});
  container.invalidate(spentSecondsProvider(QStringLiteral("c1")));
  test::waitUntil([&] { return container.read(spentSecondsProvider(QStringLiteral("c1"))).isData(); });
  EXPECT_EQ(*container.read(spentSecondsProvider(QStringLiteral("c1"))).currentValue(), 2100);
}

TEST_F(OneShotTest, TheInboxIsKeptAndFollowsTheRepository) {
  answer("GET", "/api/inbox", ok(R"({"board_id":"b1","list_id":"l1","card_count":3})"));
  {
    Subscription watching = container.listen(inboxProvider, [](const auto&) {});
    EXPECT_EQ(test::await(container.future(inboxProvider)).listId(), "l1");
  }
  // This turn would drop an unobserved keyed value, but the inbox stays in the container and the
  // next await is served without a request.
  turn();
  EXPECT_TRUE(container.contains(inboxProvider));
  test::await(container.future(inboxProvider));
  EXPECT_EQ(requestsTo("/api/inbox"), 1u);

  // Holding the old repository keeps its address from being reused, so the comparison below really
  // tells two objects apart.
  const auto before = repository();
  container.invalidate(repositoryProvider);
  turn();
  EXPECT_NE(repository(), before);
  // The inbox was not invalidated itself: the second request comes from its dependence on the
  // repository.
  test::await(container.future(inboxProvider));
  EXPECT_EQ(requestsTo("/api/inbox"), 2u);
}

}  // namespace
}  // namespace quorvel
