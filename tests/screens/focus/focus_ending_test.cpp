/*
 * Checks how a focus session ends: which period is sent to the server, whether the session stays
 * on the device and what the user is told. The first suite runs one ending against one server
 * status. The second loses the answer to the recording and follows the session over a second
 * ending, where the server's review tells what it already holds. The last test covers the closing
 * text alone.
 */
#include "app/screens/focus/focus_ending.h"
#include "tests/screens/focus/focus_fixture.h"
#include "tests/support/await.h"
#include "tests/support/request_faults.h"

namespace quorvel::test {
namespace {

// One ending: how long the session ran, what the server replies and what must be left afterwards.
// No sentSeconds means that no period may be sent, and an empty message that nothing is said.
struct FocusEndCase {
  const char* name;
  qint64 ranMs;
  int status;  // of the recording; 0 when nothing is sent
  FocusEndKind kind;
  std::optional<int> sentSeconds;
  bool sessionKept;
  QString message;
};

class FocusEndingTest : public FocusTest, public ::testing::WithParamInterface<FocusEndCase> {};

TEST_P(FocusEndingTest, RecordsTheCappedPeriodAndEndsTheSessionUnlessRefused) {
  const FocusEndCase& c = GetParam();
  // The start is set back by the running time, and stored before the frame opens, so the session
  // is picked up as if after a restart.
  storeSession(FocusSession::start(QStringLiteral("c1"), now.addMSecs(-c.ranMs)));
  // With status 0 the fixture's standing 201 stays in place; a period sent by mistake would be
  // accepted and then show up in the list of posts.
  if (c.status) answer("POST", "/api/cards/c1/sessions", R"({"total_seconds":100})", c.status);
  openFrame();

  const FocusEnd end = await(endFocusSession(*context, *session(), now));

  EXPECT_EQ(end.kind, c.kind);
  EXPECT_EQ(end.ended(), !c.sessionKept);
  const auto posts = requests("POST", "/api/cards/c1/sessions");
  if (c.sentSeconds) {
    ASSERT_EQ(posts.size(), 1u);
    const auto body = nlohmann::json::parse(posts[0].body);
    EXPECT_EQ(body["seconds"], *c.sentSeconds);
    EXPECT_TRUE(body["startedAt"].is_string());
  } else {
    EXPECT_TRUE(posts.empty());
  }
  // The running state and the stored copy must agree; a copy left behind would bring an ended
  // session back after a restart.
  EXPECT_EQ(session().has_value(), c.sessionKept);
  EXPECT_EQ(prefs->getString(QStringLiteral("focus_session")).has_value(), c.sessionKept);
  EXPECT_EQ(message(), c.message);
}

// Part seconds are dropped, so 45.9 s is sent as 45, and 12 hours, 43,200 s, are cut to 28,800.
// The names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Periods, FocusEndingTest,
    ::testing::Values(
        FocusEndCase{"EightSecondsSendNothing", 8'000, 0, FocusEndKind::tooShort, std::nullopt, false, {}},
        FocusEndCase{"TwentySecondsAreRecorded", 20'000, 201, FocusEndKind::recorded, 20, false, {}},
        FocusEndCase{"FortyFiveSeconds", 45'900, 201, FocusEndKind::recorded, 45, false, {}},
        FocusEndCase{"TwelveHoursAreCappedAtEight", 12 * 3'600'000LL, 201, FocusEndKind::recorded, 28'800, false, {}},
        FocusEndCase{"ARefusalKeepsTheSession", 30'000, 500, FocusEndKind::failed, 30, true, kFocusSaveFailed},
        FocusEndCase{"ACardTheServerLostEndsUnrecorded", 30'000, 404, FocusEndKind::cardGone, 30, false, {}},
        // Refused for good: kept, and nothing said, for the caller to offer stopping unsaved.
        FocusEndCase{"AForbiddenPeriodIsRefusedForGood", 30'000, 403, FocusEndKind::refused, 30, true, {}},
        FocusEndCase{"AnUnreadablePeriodToo", 30'000, 422, FocusEndKind::refused, 30, true, {}},
        FocusEndCase{"ATimedOutRequestIsWorthAnotherTry", 30'000, 408, FocusEndKind::failed, 30, true,
                     kFocusSaveFailed},
        FocusEndCase{"TooManyRequestsToo", 30'000, 429, FocusEndKind::failed, 30, true, kFocusSaveFailed}),
    [](const auto& info) { return std::string(info.param.name); });

// The review's periods of one day, as the server holds them.
std::string focusPeriods(const std::vector<std::pair<std::string, QDateTime>>& periods, int seconds) {
  // All periods get the same length. Starts are written in UTC with milliseconds, so they name the
  // same moment in any local time zone.
  std::string list;
  for (const auto& [card, start] : periods) {
    if (!list.empty()) list += ",";
    list += R"({"card_id":")" + card + R"(","title":"Kaart","started_at":")" +
            start.toUTC().toString(Qt::ISODateWithMs).toStdString() + R"(","seconds":)" + std::to_string(seconds) + "}";
  }
  return R"({"completed":[],"planned":[],"sessions":[)" + list + R"(],"postponed":[]})";
}

// One lost answer and what follows, over at most two endings 20 seconds apart.
struct FocusLostAnswerCase {
  const char* name;
  RequestFault fault;              // of the first recording
  bool held;                       // the server holds the first recording's period
  int firstLook;                   // the status of the look right after the loss
  int secondLook;                  // and of the look at the next ending
  std::vector<int> sent;           // the seconds of each period sent, over both endings
  std::vector<int> offsets;        // where each starts, in seconds after the session's start
  std::optional<qint64> recorded;  // the seconds of the ended session, none while it runs on
};

// Found by GoogleTest through its name and argument, so a failing case prints as its name and not
// as raw bytes.
void PrintTo(const FocusLostAnswerCase& c, std::ostream* out) { *out << c.name; }

// The session is passed by value because the caller hands over a temporary, and a reference to it
// would dangle once the coroutine is suspended. The target of out must live until the result is
// written.
QCoro::Task<void> endInto(ScreenContext context, FocusSession session, QDateTime now, std::optional<FocusEnd>* out) {
  *out = co_await endFocusSession(context, session, now);
}

class FocusLostAnswerTest : public WithRequestFaults<FocusTest>,
                            public ::testing::WithParamInterface<FocusLostAnswerCase> {
protected:
  // Starts the ending without awaiting it, so the fault can be sat out while the request is under
  // way, and then waits for the result.
  FocusEnd end(const std::optional<RequestFault>& fault) {
    std::optional<FocusEnd> result;
    detach(endInto(*context, *session(), now, &result));
    if (fault) outlast(*fault);
    waitUntil([&] { return result.has_value(); });
    return *result;
  }
};

// The whole session is recorded once: a period the server holds after a lost answer is a success at
// once; one whose fate is not known is looked up at the next ending, which sends only the rest.
TEST_P(FocusLostAnswerTest, ARecordingWhoseAnswerWasLostIsStoredOnceAndWhole) {
  const FocusLostAnswerCase& c = GetParam();
  const FocusSession running = FocusSession::start(QStringLiteral("c1"), now.addSecs(-30));
  storeSession(running);
  // Another card's period from the same moment is no proof.
  std::vector<std::pair<std::string, QDateTime>> held{{"c2", running.startedAt()}};
  if (c.held) held.emplace_back("c1", running.startedAt());
  // The first look gets its own status, and the standing answer below serves the next one. Both
  // list the same periods, so only the status decides whether a look helps.
  once("GET", "/api/review", focusPeriods(held, 30), c.firstLook);
  answer("GET", "/api/review", focusPeriods(held, 30), c.secondLook);
  openFrame();
  failNext("POST /api/cards/c1/sessions", c.fault);

  const FocusEnd first = end(c.fault);
  // Only a look that works and finds this card's period proves that the recording arrived.
  const bool endedAtOnce = c.held && c.firstLook == 200;
  EXPECT_EQ(first.kind, endedAtOnce ? FocusEndKind::recorded : FocusEndKind::failed);
  EXPECT_EQ(requests("GET", "/api/review").size(), 1u);
  if (!endedAtOnce) {
    EXPECT_EQ(message(), kFocusSaveFailed);
    frame->messages().clearMessages();
    // The second ending comes with 50 seconds on the clock.
    now = now.addSecs(20);
    const FocusEnd again = end(std::nullopt);
    EXPECT_EQ(requests("GET", "/api/review").size(), 2u);
    EXPECT_EQ(again.ended(), c.recorded.has_value());
    // The result counts the whole session, 50 s, even when only the last 20 were sent.
    if (c.recorded) EXPECT_EQ(again.seconds, *c.recorded);
  } else {
    EXPECT_EQ(first.seconds, *c.recorded);
  }
  // The lost first request is in this list too, so a period sent twice shows up as an extra entry.
  // Offsets count from the session's start: 0 is a period from the beginning, 30 one that follows
  // the first.
  std::vector<int> sent, offsets;
  for (const auto& post : requests("POST", "/api/cards/c1/sessions")) {
    const auto body = nlohmann::json::parse(post.body);
    sent.push_back(body["seconds"].get<int>());
    const QDateTime start =
        QDateTime::fromString(QString::fromStdString(body["startedAt"].get<std::string>()), Qt::ISODateWithMs);
    offsets.push_back(int(running.startedAt().secsTo(start)));
  }
  EXPECT_EQ(sent, c.sent);
  EXPECT_EQ(offsets, c.offsets);
  EXPECT_EQ(session().has_value(), !c.recorded.has_value());
  EXPECT_EQ(message(), c.recorded ? QString() : kFocusSaveFailed);
}

const RequestFault kFocusReset{"reset", 201, true};
const RequestFault kFocusStall{"stall", 0};

// When a working look does not find the period, the next ending sends all 50 s from the start.
// When both looks fail, the second ending sends nothing, as the first 30 s might be counted twice,
// and the session runs on.
INSTANTIATE_TEST_SUITE_P(
    Tries, FocusLostAnswerTest,
    ::testing::Values(
        FocusLostAnswerCase{"AResetPeriodTheServerHoldsIsRecorded", kFocusReset, true, 200, 200, {30}, {0}, 30},
        FocusLostAnswerCase{"AStalledOneToo", kFocusStall, true, 200, 200, {30}, {0}, 30},
        FocusLostAnswerCase{"OneNotHeldFailsAndGoesWholeNextTime", kFocusReset, false, 200, 200, {30, 50}, {0, 0}, 50},
        // 30 s held, found only at the next ending, 50 s on the clock: the 20 s not held go on their own.
        FocusLostAnswerCase{"AfterAFailedLookOnlyTheRestIsSent", kFocusStall, true, 500, 200, {30, 20}, {0, 30}, 50},
        FocusLostAnswerCase{"NotHeldAfterAFailedLookGoesWhole", kFocusReset, false, 500, 200, {30, 50}, {0, 0}, 50},
        FocusLostAnswerCase{"WithoutAWorkingLookNothingMoreIsSent", kFocusReset, true, 500, 500, {30}, {0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// 20 s reads as less than a minute and 45 s as 1 min. A completed card is named first, a failed
// completion last. A lost card or a dropped session has a fixed text without the time.
TEST(FocusEndMessage, NamesTheTimeAndTheCompletion) {
  struct Row {
    FocusEnd end;
    FocusCompletion completion;
    QString text;
  };
  const std::vector<Row> rows{
      {{FocusEndKind::tooShort, 8}, FocusCompletion::none, QStringLiteral("Te kort om te bewaren")},
      {{FocusEndKind::recorded, 20}, FocusCompletion::none, QStringLiteral("Tijd bewaard: minder dan een minuut")},
      {{FocusEndKind::recorded, 45}, FocusCompletion::none, QStringLiteral("Tijd bewaard: 1 min")},
      {{FocusEndKind::recorded, 28'800}, FocusCompletion::none, QStringLiteral("Tijd bewaard: 8 u")},
      {{FocusEndKind::recorded, 1'200}, FocusCompletion::completed, QStringLiteral("Afgevinkt · Tijd bewaard: 20 min")},
      {{FocusEndKind::tooShort, 3}, FocusCompletion::completed, QStringLiteral("Afgevinkt · Te kort om te bewaren")},
      {{FocusEndKind::recorded, 1'200},
       FocusCompletion::failed,
       QStringLiteral("Tijd bewaard: 20 min · afvinken is niet gelukt")},
      {{FocusEndKind::cardGone, 1'200}, FocusCompletion::none, kFocusDroppedUnsaved},
      {{FocusEndKind::dropped, 1'200}, FocusCompletion::none, kFocusStoppedUnsaved},
  };
  for (const Row& row : rows) EXPECT_EQ(focusEndMessage(row.end, row.completion), row.text) << row.end.seconds;
}

}  // namespace
}  // namespace quorvel::test
