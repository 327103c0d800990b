/*
 * Checks how calendarsProvider keeps the list of calendar feeds in step with the server and when
 * eventsProvider loads its events again. Add, refresh and remove change the list after the
 * server's answer, while setEnabled shows the flag first and goes back if refused. Counting event
 * requests through an observed window tells whether a change made the events reload. The last test
 * breaks the connection during a change, after which the notifier reads the feeds back to learn
 * the outcome.
 */
#include "app/state/calendars_provider.h"
#include "app/state/events_provider.h"
#include "app/state/lost_creates.h"
#include "platform/network_exception.h"
#include "tests/state/holders_fixture.h"

namespace quorvel {
namespace {

using test::calendarOne;
using test::calendarTwo;
using test::held;
using test::listOf;
using test::ok;
using test::ScriptedReply;

// One local day, from midnight to the next midnight; the query sent for it is in UTC.
const DateWindow march11Window{QDateTime(QDate(2026, 3, 11), QTime(0, 0)), QDateTime(QDate(2026, 3, 12), QTime(0, 0))};

// The part of a source that most checks need, with equality so whole lists can be compared in
// order.
struct Shown {
  QString id;
  bool enabled;
  bool operator==(const Shown&) const = default;
};

std::vector<Shown> shown(const QList<CalendarSource>& sources) {
  std::vector<Shown> out;
  for (const CalendarSource& source : sources) out.push_back({source.id(), source.enabled()});
  return out;
}

class CalendarsHolderTest : public test::HoldersTest {
protected:
  CalendarsHolderTest() {
    answer("GET", "/api/calendars", ok(listOf({calendarOne, calendarTwo})));
    answer("GET", "/api/calendars/events", ok("[]"));
  }
  std::shared_ptr<CalendarsNotifier> calendars() { return container.notifier(calendarsProvider); }
  // Needs a list that has loaded: the value is read without a check, so settle calendarsProvider
  // first.
  std::vector<Shown> sources() { return shown(*container.read(calendarsProvider).currentValue()); }
  // An observed events window that has loaded once.
  Subscription watchEvents() {
    // The caller must keep the returned subscription, because an unobserved events window is
    // dropped and would load again for that reason alone.
    Subscription watching = container.listen(eventsProvider(march11Window), [](const auto&) {});
    settled(eventsProvider(march11Window));
    return watching;
  }
  // Returns the total since the requests were last cleared, with the first load in it: 1 means no
  // reload and 2 means one. It settles the window before counting, so a reload under way is
  // included.
  std::size_t eventFetches() {
    turn();
    settled(eventsProvider(march11Window));
    return requestsTo("/api/calendars/events");
  }
};

TEST_F(CalendarsHolderTest, AddRemoveAndRefreshChangeTheListAndReloadTheEvents) {
  settled(calendarsProvider);
  Subscription events = watchEvents();
  // The reply has no enabled field, and the new source is expected to be on.
  answer("POST", "/api/calendars", ok(R"({"id":"cal3","name":"Nieuw"})"));
  test::await(calendars()->add(QStringLiteral("webcal://agenda.example/nieuw.ics")));
  EXPECT_EQ(sources(), (std::vector<Shown>{{"cal1", true}, {"cal2", true}, {"cal3", true}}));
  EXPECT_EQ(eventFetches(), 2u);

  // The refresh reply replaces the source at its own place in the list, with the flag and the
  // error it carries; a feed error is data here and not a failed call.
  answer("POST", "/api/calendars/cal1/refresh", ok(R"({"id":"cal1","name":"Werk","enabled":false,"error":"timeout"})"));
  test::await(calendars()->refresh(QStringLiteral("cal1")));
  EXPECT_EQ(sources(), (std::vector<Shown>{{"cal1", false}, {"cal2", true}, {"cal3", true}}));
  EXPECT_EQ(container.read(calendarsProvider).currentValue()->at(0).error(), "timeout");
  EXPECT_EQ(eventFetches(), 3u);

  // A 204 has no body, so the removal must work from the id alone.
  answer("DELETE", "/api/calendars/cal2", ScriptedReply::json(204, ""));
  test::await(calendars()->remove(QStringLiteral("cal2")));
  EXPECT_EQ(sources(), (std::vector<Shown>{{"cal1", false}, {"cal3", true}}));
  EXPECT_EQ(eventFetches(), 4u);
}

TEST_F(CalendarsHolderTest, AFailedCallChangesNothing) {
  settled(calendarsProvider);
  Subscription events = watchEvents();
  answer("POST", "/api/calendars", ScriptedReply::json(422, R"({"error":"invalid_url"})"));
  answer("DELETE", "/api/calendars/cal1", ScriptedReply::json(500, ""));
  answer("POST", "/api/calendars/cal1/refresh", ScriptedReply::json(404, ""));
  // Three different status codes, so each failure can be matched to its own call.
  EXPECT_EQ(test::apiFailure(calendars()->add(QStringLiteral("nope"))).statusCode, 422);
  EXPECT_EQ(test::apiFailure(calendars()->remove(QStringLiteral("cal1"))).statusCode, 500);
  EXPECT_EQ(test::apiFailure(calendars()->refresh(QStringLiteral("cal1"))).statusCode, 404);
  EXPECT_EQ(sources(), (std::vector<Shown>{{"cal1", true}, {"cal2", true}}));
  EXPECT_EQ(eventFetches(), 1u);
}

TEST_F(CalendarsHolderTest, SetEnabledShowsTheFlagAtOnceAndKeepsEveryOtherField) {
  settled(calendarsProvider);
  Subscription events = watchEvents();
  auto storing = gate();
  // The reply carries another name and no flag, so using it would change the name and be noticed
  // below.
  answer("PATCH", "/api/calendars/cal2", held(R"({"id":"cal2","name":"Anders"})", storing));

  QCoro::Task<void> change = calendars()->setEnabled(QStringLiteral("cal2"), false);
  // The storing gate is still closed, so the flag was changed before the server answered.
  EXPECT_EQ(sources(), (std::vector<Shown>{{"cal1", true}, {"cal2", false}}));
  const CalendarSource off = container.read(calendarsProvider).currentValue()->at(1);
  EXPECT_EQ(off.name(), "Sport");
  EXPECT_EQ(off.host(), "club.example");
  storing->release();
  test::await(std::move(change));
  EXPECT_EQ(container.read(calendarsProvider).currentValue()->at(1).name(), "Sport") << "the reply is not used";
  EXPECT_EQ(eventFetches(), 2u);
  // The body holds the flag alone, so the server isn't sent a name or address that may be out of
  // date.
  EXPECT_EQ(requestsOf("/api/calendars/cal2").at(0).body, R"({"enabled":false})");
}

TEST_F(CalendarsHolderTest, ARefusedSetEnabledGoesBackAndKeepsTheEvents) {
  settled(calendarsProvider);
  Subscription events = watchEvents();
  answer("PATCH", "/api/calendars/cal1", ScriptedReply::json(403, ""));
  std::vector<std::vector<Shown>> seen;
  Subscription watching = container.listen(calendarsProvider, [&](const AsyncValue<QList<CalendarSource>>& next) {
    seen.push_back(shown(*next.currentValue()));
  });

  EXPECT_EQ(test::apiFailure(calendars()->setEnabled(QStringLiteral("cal1"), false)).statusCode, 403);
  // The listener sees the flag go off and come back, and the events are not fetched again for a
  // change that didn't last.
  EXPECT_EQ(seen,
            (std::vector<std::vector<Shown>>{{{"cal1", false}, {"cal2", true}}, {{"cal1", true}, {"cal2", true}}}));
  EXPECT_EQ(eventFetches(), 1u);
}

TEST_F(CalendarsHolderTest, AFailedLoadIsRaisedBeforeOrAfterTheServerCall) {
  answer("GET", "/api/calendars", ScriptedReply::json(500, "kapot"));
  EXPECT_EQ(test::apiFailure(container.future(calendarsProvider)).statusCode, 500);
  // Both changes would succeed on the server, so a 500 from either call can only come from the
  // failed load.
  answer("PATCH", "/api/calendars/cal1", ok(calendarOne));
  answer("POST", "/api/calendars", ok(calendarOne));

  EXPECT_EQ(test::apiFailure(calendars()->setEnabled(QStringLiteral("cal1"), false)).statusCode, 500);
  // setEnabled needs the loaded list first, so the load's error stops it before a PATCH goes out.
  EXPECT_EQ(requestsTo("/api/calendars/cal1"), 0u);
  // The subscription exists on the server by then.
  EXPECT_EQ(test::apiFailure(calendars()->add(QStringLiteral("webcal://a.example/x.ics"))).statusCode, 500);
  // For add the order is the other way round: the POST goes out, and the load's error is raised
  // after it.
  EXPECT_EQ(requestsOf("/api/calendars").back().method, "POST");
  EXPECT_TRUE(container.read(calendarsProvider).isError());
}

TEST_F(CalendarsHolderTest, EventsOfEqualWindowsShareOneLoadAndGoWhenUnobserved) {
  answer(
      "GET", "/api/calendars/events",
      ok(R"([{"calendar_id":"cal1","title":"Overleg","start":"2026-03-11T08:00:00Z","end":"2026-03-11T09:00:00Z"}])"));
  {
    Subscription first = container.listen(eventsProvider(march11Window), [](const auto&) {});
    // Built from the same two times as a separate window, to show that windows are matched by
    // value and not by identity.
    Subscription second = container.listen(eventsProvider({march11Window.from, march11Window.to}), [](const auto&) {});
    const QList<CalEvent> events = settled(eventsProvider(march11Window));
    ASSERT_EQ(events.size(), 1);
    // The server sends 08:00Z; the events are handed on in local time.
    EXPECT_EQ(events[0].start().timeSpec(), Qt::LocalTime);
  }
  EXPECT_EQ(requestsTo("/api/calendars/events"), 1u);
  // Midnight on 11 March is 23:00 UTC on the 10th at one hour ahead, so this text holds in a zone
  // such as Amsterdam.
  EXPECT_EQ(requestsOf("/api/calendars/events").at(0).query,
            "from=2026-03-10T23%3A00%3A00.000Z&to=2026-03-11T23%3A00%3A00.000Z");
  turn();
  // Both subscriptions ended with the block above, so the window is gone and the next read has to
  // load it anew.
  EXPECT_FALSE(container.contains(eventsProvider(march11Window)));
  settled(eventsProvider(march11Window));
  EXPECT_EQ(requestsTo("/api/calendars/events"), 2u);
}

// A change whose answer was lost reads the feeds back before its outcome is told: what the server
// holds stands, sent once; a feed added for a lost answer is found by its host, also at the next try.
TEST_F(CalendarsHolderTest, AChangeWhoseAnswerWasLostIsCheckedAgainstTheFeeds) {
  // Its host is the host of the url below, which is how the lost add is matched to it.
  const std::string cal3 = R"({"id":"cal3","name":"Nieuw","host":"nieuw.example","enabled":true})";
  const std::string disabledOne = R"({"id":"cal1","name":"Werk","host":"agenda.example","enabled":false})";
  const QString url = QStringLiteral("webcal://nieuw.example/feed.ics");
  // One row per kind of change: the request whose answer is lost, the call that sends it, the list
  // the server gives back if the change was made, and what must then be shown.
  const struct Row {
    const char* name;
    std::string method;
    std::string path;
    std::function<QCoro::Task<void>()> run;
    std::string held;
    std::vector<Shown> shownWhenHeld;
  } rows[] = {
      {"an added feed",
       "POST",
       "/api/calendars",
       [&] { return calendars()->add(url); },
       listOf({calendarOne, calendarTwo, cal3}),
       {{"cal1", true}, {"cal2", true}, {"cal3", true}}},
      {"a removed feed",
       "DELETE",
       "/api/calendars/cal2",
       [&] { return calendars()->remove("cal2"); },
       listOf({calendarOne}),
       {{"cal1", true}}},
      {"a feed switched off",
       "PATCH",
       "/api/calendars/cal1",
       [&] { return calendars()->setEnabled("cal1", false); },
       listOf({disabledOne, calendarTwo}),
       {{"cal1", false}, {"cal2", true}}},
  };
  for (const Row& row : rows) {
    for (const bool made : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (made ? ", made" : ", not made"));
      container.invalidate(calendarsProvider);
      // Without this an add left open by one round could be taken up again in the next.
      container.invalidate(lostCreatesProvider);
      answer("GET", "/api/calendars", ok(listOf({calendarOne, calendarTwo})));
      settled(calendarsProvider);
      answer(row.method, row.path, ScriptedReply::resetAfterHeaders(200));
      // When the change was not made the server keeps giving the two original feeds, so the check
      // finds nothing new and the call fails.
      if (made) answer("GET", "/api/calendars", ok(row.held));
      server.clearRequests();
      // Stays null if the call succeeds; the error is caught here so that both outcomes run
      // through the same checks.
      std::exception_ptr failure;
      QCoro::waitFor(test::detail::settleVoid(row.run(), &failure));
      EXPECT_EQ(failure == nullptr, made);
      // An add counts two, the POST and the GET that checks it. For the others the check reads the
      // list at another path, so 1 means the change was sent once.
      EXPECT_EQ(requestsTo(row.path), row.method == "POST" ? 2u : 1u);  // the look reads the same path
      if (made) EXPECT_EQ(sources(), row.shownWhenHeld);
      if (!made) EXPECT_EQ(sources(), (std::vector<Shown>{{"cal1", true}, {"cal2", true}}));
    }
  }
  // A feed the server added after all is found at the next try, which sends nothing.
  container.invalidate(calendarsProvider);
  answer("GET", "/api/calendars", ok(listOf({calendarOne, calendarTwo})));
  settled(calendarsProvider);
  answer("POST", "/api/calendars", ScriptedReply::resetAfterHeaders(200));
  // The list read back has no cal3 yet, so the first try fails although the server may still add
  // the feed.
  EXPECT_THROW(test::await(calendars()->add(url)), NetworkException);
  answer("GET", "/api/calendars", ok(listOf({calendarOne, calendarTwo, cal3})));
  // Clears the first try's requests, so the single GET counted below belongs to the second try.
  // lostCreatesProvider is not invalidated between the two, unlike in the rounds above.
  server.clearRequests();
  test::await(calendars()->add(url));
  EXPECT_TRUE(requestsOf("/api/calendars").size() == 1u && requestsOf("/api/calendars")[0].method == "GET");
}

}  // namespace
}  // namespace quorvel
