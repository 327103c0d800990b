/*
 * Checks how availabilityProvider loads the weekly hours from the preferences endpoint and how its
 * notifier's save changes them. A failed load counts as data with the default week, while a save
 * shows the new week before the server has answered and then takes the server's reply or goes
 * back. Gates hold scripted replies, so a test can decide whether the load or the save ends first.
 * The number of agenda requests tells whether a save made the loaded day agenda reload.
 */
#include "app/state/agenda_provider.h"
#include "app/state/availability_provider.h"
#include "tests/state/holders_fixture.h"

#include <QTcpServer>

namespace quorvel {
namespace {

using test::held;
using test::ok;
using test::ScriptedReply;

const QDateTime march11(QDate(2026, 3, 11), QTime(9, 0));
const Availability mondayOff = defaultAvailability().withDay(1, std::nullopt);
const Availability earlyTuesday = defaultAvailability().withDay(2, AvailabilityWindow{420, 900});
// Spells out the default week with Monday off, so a load of it must equal mondayOff.
constexpr const char* mondayOffReply =
    R"({"availability":{"1":null,"2":[540,1260],"3":[540,1260],"4":[540,1260],"5":[540,1260],"6":[540,1260],"7":[540,1260]}})";
// Names Tuesday alone; the tests expect the other days to come from the default week, which makes
// it equal to earlyTuesday.
constexpr const char* earlyTuesdayReply = R"({"availability":{"2":[420,900]}})";

class AvailabilityHolderTest : public test::HoldersTest {
protected:
  // The agenda stays empty because these tests look at how often it is fetched, not at what it
  // holds.
  AvailabilityHolderTest() { answer("GET", "/api/cards/agenda", ok("[]")); }
  std::shared_ptr<AvailabilityNotifier> availability() { return container.notifier(availabilityProvider); }
  AsyncValue<Availability> state() { return container.read(availabilityProvider); }
  // A day agenda that has loaded once, to see whether a save discards it.
  void loadAgenda() {
    settled(agendaProvider(march11));
    // Sets the base for later counts: 2 means a save made the agenda reload, 1 means it was kept.
    ASSERT_EQ(requestsTo("/api/cards/agenda"), 1u);
  }
};

// A good load comes first, so a failure must replace mondayOff with the default and not keep the
// earlier value. The second failing reply is a 200 without the availability key, which has to end
// the same way as the 500.
TEST_F(AvailabilityHolderTest, AFailedLoadGivesTheDefaultAsData) {
  answer("GET", "/api/preferences", ok(mondayOffReply));
  EXPECT_EQ(settled(availabilityProvider), mondayOff);

  for (const ScriptedReply& failing : {ScriptedReply::json(500, "kapot"), ok(R"({"theme":"dark"})")}) {
    answer("GET", "/api/preferences", failing);
    container.invalidate(availabilityProvider);
    EXPECT_EQ(settled(availabilityProvider), defaultAvailability());
    EXPECT_TRUE(state().isData());
  }
}

TEST_F(AvailabilityHolderTest, AnUnreachableServerGivesTheDefault) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  // The port has to be read before close(), since a closed server reports 0. After that nothing
  // listens there and the connection is refused.
  const QString address = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
  closed.close();
  ProviderContainer offline;
  offline.overrideWith(apiClientProvider, [address](Ref&) {
    return std::make_shared<ApiClient>([address] { return address; }, [] { return std::optional<QString>(); },
                                       []() -> QCoro::Task<bool> { co_return false; });
  });
  EXPECT_EQ(test::await(offline.future(availabilityProvider)), defaultAvailability());
  EXPECT_EQ(defaultAvailability().forWeekday(7), (AvailabilityWindow{540, 1260}));
}

TEST_F(AvailabilityHolderTest, SaveShowsTheNewWeekAtOnceThenTheServersAndReloadsAgendas) {
  answer("GET", "/api/preferences", ok(R"({"availability":{}})"));
  settled(availabilityProvider);
  loadAgenda();
  auto saving = gate();
  // The reply differs from the week that is sent, so the last state shows whether it came from the
  // server or from the caller.
  answer("PATCH", "/api/preferences", held(earlyTuesdayReply, saving));

  QCoro::Task<void> save = availability()->save(mondayOff);
  // The reply is still held at the gate, so this value can't come from the server.
  EXPECT_EQ(state().currentValue(), mondayOff);
  saving->release();
  test::await(std::move(save));
  EXPECT_EQ(state().currentValue(), earlyTuesday);
  EXPECT_EQ(requestsOf("/api/preferences").back().body, R"({"availability":)" + mondayOff.toJson().dump() + "}");
  settled(agendaProvider(march11));
  EXPECT_EQ(requestsTo("/api/cards/agenda"), 2u);
}

TEST_F(AvailabilityHolderTest, ARefusedSaveRestoresTheDataAndKeepsTheAgendas) {
  answer("GET", "/api/preferences", ok(earlyTuesdayReply));
  settled(availabilityProvider);
  loadAgenda();
  answer("PATCH", "/api/preferences", ScriptedReply::json(422, "nee"));
  std::vector<Availability> seen;
  // Reads the value without a check, which needs a value in both states the refused save passes
  // through.
  Subscription watching = container.listen(
      availabilityProvider, [&](const AsyncValue<Availability>& next) { seen.push_back(*next.currentValue()); });

  EXPECT_EQ(test::apiFailure(availability()->save(mondayOff)).statusCode, 422);
  // Two changes in this order: the new week at once, then the week from before the save.
  EXPECT_EQ(seen, (std::vector<Availability>{mondayOff, earlyTuesday}));
  EXPECT_TRUE(state().isData());
  turn();
  EXPECT_TRUE(container.read(agendaProvider(march11)).isData());
  EXPECT_EQ(requestsTo("/api/cards/agenda"), 1u);
}

TEST_F(AvailabilityHolderTest, ASaveRefusedWhileTheFirstLoadRunsReturnsToLoading) {
  auto loading = gate();
  answer("GET", "/api/preferences", held(earlyTuesdayReply, loading));
  answer("PATCH", "/api/preferences", ScriptedReply::json(500, "kapot"));
  // Reading the state starts the first load, which then waits at its gate, so the save has no
  // earlier data to go back to.
  ASSERT_TRUE(state().isLoading());

  EXPECT_EQ(test::apiFailure(availability()->save(mondayOff)).statusCode, 500);
  EXPECT_TRUE(state().isLoading());
  // The week shown early must go too, or a refused week would look like a loaded one.
  EXPECT_FALSE(state().hasValue());
  loading->release();
  EXPECT_EQ(settled(availabilityProvider), earlyTuesday);
}

TEST_F(AvailabilityHolderTest, ASaveRefusedAfterTheFirstLoadEndedKeepsItsData) {
  auto loading = gate();
  auto saving = gate();
  answer("GET", "/api/preferences", held(earlyTuesdayReply, loading));
  answer("PATCH", "/api/preferences", held("kapot", saving, 500));
  ASSERT_TRUE(state().isLoading());

  QCoro::Task<void> save = availability()->save(mondayOff);
  // The load may end only after the save has reached the server, or the order under test would not
  // be certain.
  test::waitUntil([&] { return saving->reached(); });
  loading->release();
  // The load's answer replaces the week the save showed early, so it is also what the refusal must
  // leave in place.
  test::waitUntil([&] { return state().currentValue() == earlyTuesday; });
  saving->release();
  EXPECT_EQ(test::apiFailure(std::move(save)).statusCode, 500);
  // Not loading again: no load would ever end that state.
  EXPECT_TRUE(state().isData());
  EXPECT_EQ(state().currentValue(), earlyTuesday);
}

TEST_F(AvailabilityHolderTest, AFirstLoadThatEndsAfterASuccessfulSaveDoesNotUndoIt) {
  auto loading = gate();
  answer("GET", "/api/preferences", held(earlyTuesdayReply, loading));
  answer("PATCH", "/api/preferences", ok(mondayOffReply));
  ASSERT_TRUE(state().isLoading());

  test::await(availability()->save(mondayOff));
  bool loadEnded = false;
  // Listening starts after the save is done, so its own changes can't set the flag; the next
  // notification is the end of the load, even though the value stays the same.
  const Subscription watching = container.listen(availabilityProvider, [&](const auto&) { loadEnded = true; });
  loading->release();
  test::waitUntil([&] { return loadEnded; });
  // The server holds the saved week; the older answer of the load must not replace it.
  EXPECT_EQ(state().currentValue(), mondayOff);
}

// A save whose answer was lost stands when the server holds the week as sent; otherwise it is
// refused as before and the week shown goes back.
TEST_F(AvailabilityHolderTest, ASaveWhoseAnswerWasLostIsCheckedAgainstTheServersWeek) {
  for (const bool made : {true, false}) {
    SCOPED_TRACE(made);
    container.invalidate(availabilityProvider);
    answer("GET", "/api/preferences", ok(earlyTuesdayReply));
    settled(availabilityProvider);
    // The connection breaks after the status, so the caller can't tell whether the week was stored
    // and has to read it back.
    answer("PATCH", "/api/preferences", ScriptedReply::resetAfterHeaders(200));
    // Without this line the server still answers with the old week, which stands for a save that
    // never took place.
    if (made) answer("GET", "/api/preferences", ok(mondayOffReply));
    server.clearRequests();
    std::exception_ptr failure;
    QCoro::waitFor(test::detail::settleVoid(availability()->save(mondayOff), &failure));
    EXPECT_EQ(failure == nullptr, made);
    EXPECT_EQ(state().currentValue(), made ? mondayOff : earlyTuesday);
    // One PATCH and one GET to check it: the save isn't sent a second time.
    EXPECT_EQ(requestsTo("/api/preferences"), 2u);
  }
}

}  // namespace
}  // namespace quorvel
