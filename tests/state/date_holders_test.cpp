/*
 * Runs the agenda, upcoming and calendar card holders against scripted HTTP replies and checks
 * their state, the requests they sent and how often a listener was told. A test scripts a reply,
 * lets the holder load, then scripts the next reply before it refreshes or discards the holder.
 * Gates hold a reply or a write open, so the test decides which of the two finishes first. The
 * agenda is keyed by a moment and gives way to pending writes; the upcoming list has no key and
 * does not.
 */
#include "app/models/json_read_error.h"
#include "app/models/json_reply.h"
#include "app/state/agenda_provider.h"
#include "app/state/calendar_cards_provider.h"
#include "app/state/upcoming_cards_provider.h"
#include "tests/state/holders_fixture.h"

namespace quorvel {
namespace {

using test::held;
using test::listOf;
using test::ok;
using test::ScriptedReply;
using test::upcomingJson;

// Two moments of one calendar day. As keys they differ, so each gets its own holder, yet both must
// ask for the same range.
const QDateTime march11at14(QDate(2026, 3, 11), QTime(14, 0));
const QDateTime march11Midnight(QDate(2026, 3, 11), QTime(0, 0));
// Local midnight to the next local midnight, in UTC and percent-encoded (%3A is a colon). It holds
// for a local zone one hour ahead of UTC: 11 March 00:00 becomes 10 March 23:00Z.
constexpr const char* march11Query = "from=2026-03-10T23%3A00%3A00.000Z&to=2026-03-11T23%3A00%3A00.000Z";

QStringList titles(const QList<UpcomingCard>& cards) {
  QStringList out;
  for (const UpcomingCard& entry : cards) out << entry.card().title();
  return out;
}

class AgendaTest : public test::HoldersTest {
protected:
  std::shared_ptr<AgendaNotifier> agenda(const QDateTime& day = march11at14) {
    return container.notifier(agendaProvider(day));
  }
  AsyncValue<QList<UpcomingCard>> agendaState(const QDateTime& day = march11at14) {
    return container.read(agendaProvider(day));
  }
};

TEST_F(AgendaTest, LoadsTheWholeCalendarDayOfItsKey) {
  answer("GET", "/api/cards/agenda", ok(listOf({upcomingJson("c1", "Tandarts")})));
  EXPECT_EQ(titles(settled(agendaProvider(march11at14))), QStringList{"Tandarts"});
  // Equal keys share one holder and one request; another moment of the day is its own holder.
  EXPECT_EQ(titles(settled(agendaProvider(QDateTime(QDate(2026, 3, 11), QTime(14, 0))))), QStringList{"Tandarts"});
  EXPECT_EQ(requestsTo("/api/cards/agenda"), 1u);
  // Midnight is a new key and sends a second request. The equal queries below prove that the range
  // of the 14:00 key starts at midnight, not at 14:00.
  settled(agendaProvider(march11Midnight));
  const auto requests = requestsOf("/api/cards/agenda");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].query, march11Query);
  EXPECT_EQ(requests[1].query, march11Query);
}

TEST_F(AgendaTest, ADaylightSavingDayHasItsOwnLength) {
  answer("GET", "/api/cards/agenda", ok("[]"));
  // The clock goes forward on this day, so the range is 23 hours; a fixed 24 hours would run an
  // hour into 30 March. On 25 October it goes back and the range is 25 hours.
  settled(agendaProvider(QDateTime(QDate(2026, 3, 29), QTime(12, 0))));
  settled(agendaProvider(QDateTime(QDate(2026, 10, 25), QTime(12, 0))));
  const auto requests = requestsOf("/api/cards/agenda");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].query, "from=2026-03-28T23%3A00%3A00.000Z&to=2026-03-29T22%3A00%3A00.000Z");
  EXPECT_EQ(requests[1].query, "from=2026-10-24T22%3A00%3A00.000Z&to=2026-10-25T23%3A00%3A00.000Z");
}

TEST_F(AgendaTest, StaysUnobservedUntilTheFamilyIsDiscarded) {
  answer("GET", "/api/cards/agenda", ok("[]"));
  {
    Subscription watching = container.listen(agendaProvider(march11at14), [](const auto&) {});
    settled(agendaProvider(march11at14));
  }
  // Gives the event loop a turn, so that a removal put off until then would have happened before
  // the check.
  turn();
  EXPECT_TRUE(container.contains(agendaProvider(march11at14)));
  settled(agendaProvider(march11at14));
  EXPECT_EQ(requestsTo("/api/cards/agenda"), 1u);

  // Naming the family without a key discards the holder of 11 March too, so the next read sends a
  // request.
  container.invalidate(agendaProvider);
  settled(agendaProvider(march11at14));
  EXPECT_EQ(requestsTo("/api/cards/agenda"), 2u);
}

TEST_F(AgendaTest, SilentRefreshAppliesEveryChangedList) {
  answer("GET", "/api/cards/agenda", ok(listOf({upcomingJson("c1", "Tandarts")})));
  settled(agendaProvider(march11at14));
  int changes = 0;
  Subscription watching = container.listen(agendaProvider(march11at14), [&](const auto&) { ++changes; });

  test::await(agenda()->silentRefresh());
  EXPECT_EQ(changes, 0) << "an unchanged list tells no listener";
  EXPECT_EQ(requestsTo("/api/cards/agenda"), 2u);

  // Neither a server error nor a 401 may take the cards away: silentRefresh() completes without
  // throwing and the last good list stays.
  for (const int status : {500, 401}) {
    answer("GET", "/api/cards/agenda", ScriptedReply::json(status, "kapot"));
    test::await(agenda()->silentRefresh());
  }
  answer("GET", "/api/cards/agenda", ok(R"({"id":"c1"})"));
  test::await(agenda()->silentRefresh());
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(agendaState().isData());
  EXPECT_EQ(titles(*agendaState().currentValue()), QStringList{"Tandarts"});

  answer("GET", "/api/cards/agenda", ok(listOf({upcomingJson("c1", "Huisarts")})));
  test::await(agenda()->silentRefresh());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(titles(*agendaState().currentValue()), QStringList{"Huisarts"});
}

TEST_F(AgendaTest, ASilentRefreshWithTheSameBytesReadsNothingAndOneChangedByteReplaces) {
  answer("GET", "/api/cards/agenda", ok(listOf({upcomingJson("c1", "Tandarts")})));
  settled(agendaProvider(march11at14));
  int changes = 0;
  Subscription watching = container.listen(agendaProvider(march11at14), [&](const auto&) { ++changes; });
  const std::uint64_t readBefore = repliesRead();
  test::await(agenda()->silentRefresh());
  EXPECT_EQ(repliesRead(), readBefore);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(requestsTo("/api/cards/agenda"), 2u);

  // One letter differs and the length is the same, so comparing lengths alone would miss the
  // change.
  answer("GET", "/api/cards/agenda", ok(listOf({upcomingJson("c1", "Tandartz")})));
  test::await(agenda()->silentRefresh());
  EXPECT_EQ(repliesRead(), readBefore + 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(titles(*agendaState().currentValue()), QStringList{"Tandartz"});
  test::await(agenda()->silentRefresh());
  EXPECT_EQ(repliesRead(), readBefore + 1);
  EXPECT_EQ(changes, 1);

  // A card changed here: the same reply is read again, and puts the server's card back.
  agenda()->applyLocal("c1", [](const QuorvelCard& card) { return card.copyWith({.title = QStringLiteral("Hier")}); });
  EXPECT_EQ(changes, 2);
  // The bytes equal the last reply, but the list no longer does. Skipping the read here would
  // leave Hier on the agenda for as long as the server sends the same answer.
  test::await(agenda()->silentRefresh());
  EXPECT_EQ(repliesRead(), readBefore + 2);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(titles(*agendaState().currentValue()), QStringList{"Tandartz"});
}

TEST_F(AgendaTest, TheSameBytesInAnotherZoneAreReadAgain) {
  answer("GET", "/api/cards/agenda", ok(listOf({upcomingJson("c1", "Tandarts")})));
  settled(agendaProvider(march11at14));
  const std::uint64_t readBefore = repliesRead();
  // A null array means that TZ was not set at all, which differs from an empty value, so the old
  // state can be put back exactly.
  const QByteArray was = qgetenv("TZ");
  qputenv("TZ", "Asia/Tokyo");
  // The C library keeps the zone it has read; tzset() makes it look at TZ again. Putting the old
  // value back needs the same call.
  tzset();
  test::await(agenda()->silentRefresh());
  if (was.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", was);
  tzset();
  EXPECT_EQ(repliesRead(), readBefore + 1);
  // The last read was done in the Tokyo zone, so going back counts as a change and gives read two.
  // Only the refresh after this one finds both bytes and zone equal.
  test::await(agenda()->silentRefresh());
  EXPECT_EQ(repliesRead(), readBefore + 2);
  test::await(agenda()->silentRefresh());
  EXPECT_EQ(repliesRead(), readBefore + 2);
}

TEST_F(AgendaTest, SilentRefreshSkipsWhileAWriteIsInFlight) {
  answer("GET", "/api/cards/agenda", ok(listOf({upcomingJson("c1", "Tandarts")})));
  settled(agendaProvider(march11at14));
  answer("GET", "/api/cards/agenda", ok(listOf({upcomingJson("c2", "Later")})));
  auto writeGate = gate();
  QCoro::Task<void> write = writeHeldBy(writeGate);
  ASSERT_EQ(pendingWrites(), 1);

  // With a write pending the refresh sends nothing, so the count stays at the one request of the
  // first load.
  test::await(agenda()->silentRefresh());
  EXPECT_EQ(requestsTo("/api/cards/agenda"), 1u);
  writeGate->release();
  test::await(std::move(write));
  test::await(agenda()->silentRefresh());
  EXPECT_EQ(titles(*agendaState().currentValue()), QStringList{"Later"});
}

TEST_F(AgendaTest, SilentRefreshDropsAListOvertakenByAWrite) {
  answer("GET", "/api/cards/agenda", ok(listOf({upcomingJson("c1", "Tandarts")})));
  settled(agendaProvider(march11at14));
  auto fetchGate = gate();
  answer("GET", "/api/cards/agenda", held(listOf({upcomingJson("c2", "Oud")}), fetchGate));
  QCoro::Task<void> refresh = agenda()->silentRefresh();
  // The refresh must already be waiting for its reply when the write starts. Otherwise it would
  // skip at once, and the test would pass without a reply having been dropped.
  test::waitUntil([&] { return fetchGate->reached(); });

  auto writeGate = gate();
  QCoro::Task<void> write = writeHeldBy(writeGate);
  // The reply arrives while the write is pending. It was asked for before the write and may lack
  // its effect, so the holder keeps Tandarts.
  fetchGate->release();
  test::await(std::move(refresh));
  EXPECT_EQ(titles(*agendaState().currentValue()), QStringList{"Tandarts"});
  writeGate->release();
  test::await(std::move(write));
}

TEST_F(AgendaTest, ApplyLocalChangesTheCardAndKeepsItsContext) {
  // c1 comes twice: applyLocal() must change both entries with that id, not stop at the first.
  answer("GET", "/api/cards/agenda",
         ok(listOf({upcomingJson("c1", "Tandarts"), upcomingJson("c2", "Bellen"), upcomingJson("c1", "Tandarts")})));
  settled(agendaProvider(march11at14));
  int changes = 0;
  Subscription watching = container.listen(agendaProvider(march11at14), [&](const auto&) { ++changes; });
  const auto retitled = [](const QuorvelCard& card) { return card.copyWith({.title = QStringLiteral("Huisarts")}); };

  agenda()->applyLocal(QStringLiteral("c1"), retitled);
  const QList<UpcomingCard> after = *agendaState().currentValue();
  EXPECT_EQ(titles(after), (QStringList{"Huisarts", "Bellen", "Huisarts"}));
  // Only the card is replaced; list, board, colour and role stay those of the old entry.
  EXPECT_EQ(after[0].listName(), "Te doen");
  EXPECT_EQ(after[0].boardName(), "Werk");
  EXPECT_EQ(after[0].boardColor(), "#aabbcc");
  EXPECT_EQ(after[0].role(), BoardRole::editor);

  agenda()->applyLocal(QStringLiteral("c-elsewhere"), retitled);
  EXPECT_EQ(titles(*agendaState().currentValue()), (QStringList{"Huisarts", "Bellen", "Huisarts"}));
  EXPECT_EQ(changes, 2) << "a new list of the same entries is still set";
  EXPECT_EQ(requestsTo("/api/cards/agenda"), 1u);
}

TEST_F(AgendaTest, ApplyLocalWaitsForNothingAndRaisesAFailedLoad) {
  auto writeGate = gate();
  answer("GET", "/api/cards/agenda", held(listOf({upcomingJson("c1", "Tandarts")}), writeGate));
  const auto retitled = [](const QuorvelCard& card) { return card.copyWith({.title = QStringLiteral("Huisarts")}); };
  // The reply is still held, so there is no list to change. The call returns at once and the
  // change is not kept for later: the loaded list still says Tandarts.
  agenda()->applyLocal(QStringLiteral("c1"), retitled);
  EXPECT_TRUE(agendaState().isLoading());
  writeGate->release();
  EXPECT_EQ(titles(settled(agendaProvider(march11at14))), QStringList{"Tandarts"});

  answer("GET", "/api/cards/agenda", ScriptedReply::json(500, "kapot"));
  EXPECT_EQ(test::apiFailure(container.future(agendaProvider(march11Midnight))).statusCode, 500);
  // After a failed load there is no list either, but here applyLocal() throws the load's failure
  // instead of passing over it.
  EXPECT_THROW(agenda(march11Midnight)->applyLocal(QStringLiteral("c1"), retitled), ApiException);
}

class UpcomingCardsTest : public test::HoldersTest {};

// A list that never loaded holds the failure of its latest refresh, so its page tells the reason
// of now; a list that loaded keeps its cards.
TEST_F(UpcomingCardsTest, ARefreshThatFailsAgainReplacesTheFirstFailure) {
  using Cards = AsyncValue<QList<UpcomingCard>>;
  // The functions hide the type of the provider, so the same steps can run for both holders.
  const struct {
    const char* name;
    std::string path;
    std::function<Cards()> read;
    std::function<QCoro::Task<void>()> refresh;
  } cases[] = {
      {"upcoming", "/api/cards/upcoming", [this] { return container.read(upcomingCardsProvider); },
       [this] { return container.notifier(upcomingCardsProvider)->silentRefresh(); }},
      {"an agenda", "/api/cards/agenda", [this] { return container.read(agendaProvider(march11at14)); },
       [this] { return container.notifier(agendaProvider(march11at14))->silentRefresh(); }},
  };
  // kind is a null pointer that only carries the exception type to catch and is not followed.
  // Rethrowing reveals the type inside an exception_ptr, and needs a value that has failed.
  const auto failsWith = [](const Cards& value, auto* kind) {
    try {
      std::rethrow_exception(value.failure());
    } catch (const std::remove_pointer_t<decltype(kind)>&) {
      return true;
    } catch (...) {
    }
    return false;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer("GET", c.path, ScriptedReply::json(500, "kapot"));
    c.read();
    test::waitUntil([&] { return c.read().isError(); });
    EXPECT_TRUE(failsWith(c.read(), static_cast<ApiException*>(nullptr)));

    // Status 200 with broken JSON gives another kind of failure, which makes it visible that the
    // second replaced the first.
    answer("GET", c.path, ok("{nope"));
    test::await(c.refresh());
    EXPECT_TRUE(failsWith(c.read(), static_cast<JsonReadError*>(nullptr)));

    answer("GET", c.path, ok(listOf({upcomingJson("c1", "Tandarts")})));
    test::await(c.refresh());
    answer("GET", c.path, ScriptedReply::json(500, "kapot"));
    test::await(c.refresh());
    EXPECT_EQ(titles(*c.read().currentValue()), QStringList{"Tandarts"});
  }
}

TEST_F(UpcomingCardsTest, SilentRefreshReplacesTheValueEvenWithWritesInFlight) {
  answer("GET", "/api/cards/upcoming", ok(listOf({upcomingJson("c1", "Tandarts")})));
  EXPECT_EQ(titles(settled(upcomingCardsProvider)), QStringList{"Tandarts"});
  EXPECT_EQ(requestsOf("/api/cards/upcoming").at(0).query, "");
  int changes = 0;
  Subscription watching = container.listen(upcomingCardsProvider, [&](const auto&) { ++changes; });

  auto writeGate = gate();
  QCoro::Task<void> write = writeHeldBy(writeGate);
  test::await(container.notifier(upcomingCardsProvider)->silentRefresh());
  // The reply equals the loaded list, yet the listener is told, and with a write pending: in both
  // points the agenda would have stayed silent.
  EXPECT_EQ(changes, 1);

  answer("GET", "/api/cards/upcoming", ScriptedReply::json(503, ""));
  test::await(container.notifier(upcomingCardsProvider)->silentRefresh());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(titles(*container.read(upcomingCardsProvider).currentValue()), QStringList{"Tandarts"});
  writeGate->release();
  test::await(std::move(write));
}

TEST_F(UpcomingCardsTest, CalendarCardsLoadWithoutQueryAndAgainWhenDiscarded) {
  answer("GET", "/api/cards/calendar", ok(listOf({upcomingJson("c1", "Tandarts")})));
  {
    Subscription watching = container.listen(calendarCardsProvider, [](const auto&) {});
    EXPECT_EQ(titles(settled(calendarCardsProvider)), QStringList{"Tandarts"});
  }
  // As with the agenda, the holder outlives its last listener, and it loads again after
  // invalidate().
  turn();
  ASSERT_TRUE(container.contains(calendarCardsProvider));
  answer("GET", "/api/cards/calendar", ok(listOf({upcomingJson("c2", "Later")})));
  container.invalidate(calendarCardsProvider);
  EXPECT_EQ(titles(settled(calendarCardsProvider)), QStringList{"Later"});
  const auto requests = requestsOf("/api/cards/calendar");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].query, "");
}

}  // namespace
}  // namespace quorvel
