#include "app/screens/focus/focus_ending.h"
#include "tests/screens/focus/focus_fixture.h"
#include "tests/support/await.h"

namespace quorvel::test {
namespace {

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
  storeSession(FocusSession::start(QStringLiteral("c1"), now.addMSecs(-c.ranMs)));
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
  EXPECT_EQ(session().has_value(), c.sessionKept);
  EXPECT_EQ(prefs->getString(QStringLiteral("focus_session")).has_value(), c.sessionKept);
  EXPECT_EQ(message(), c.message);
}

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
  std::string list;
  for (const auto& [card, start] : periods) {
    if (!list.empty()) list += ",";
    list += R"({"card_id":")" + card + R"(","title":"Kaart","started_at":")" +
            start.toUTC().toString(Qt::ISODateWithMs).toStdString() + R"(","seconds":)" + std::to_string(seconds) + "}";
  }
  return R"({"completed":[],"planned":[],"sessions":[)" + list + R"(],"postponed":[]})";
}

struct FocusLostAnswerCase {
  const char* name;
  bool held;       // the server holds the first try's period
  int readStatus;  // of the read of the periods
  FocusEndKind kind;
  std::vector<int> sent;  // the seconds of each recording sent
  qint64 seconds;
};

class FocusLostAnswerTest : public FocusTest, public ::testing::WithParamInterface<FocusLostAnswerCase> {};

TEST_P(FocusLostAnswerTest, ARecordingWhoseAnswerWasLostIsNotSentTwice) {
  const FocusLostAnswerCase& c = GetParam();
  const FocusSession running = FocusSession::start(QStringLiteral("c1"), now.addSecs(-30));
  storeSession(running);
  queue("POST /api/cards/c1/sessions", ScriptedReply::resetAfterHeaders(201));
  // Another card's period from the same moment is no proof.
  std::vector<std::pair<std::string, QDateTime>> held{{"c2", running.startedAt()}};
  if (c.held) held.emplace_back("c1", running.startedAt());
  answer("GET", "/api/review", focusPeriods(held, 30), c.readStatus);
  openFrame();

  const FocusEnd first = await(endFocusSession(*context, *session(), now));
  EXPECT_EQ(first.kind, FocusEndKind::failed);
  EXPECT_EQ(message(), kFocusSaveFailed);
  EXPECT_TRUE(requests("GET", "/api/review").empty());

  frame->messages().clearMessages();
  now = now.addSecs(20);
  const FocusEnd again = await(endFocusSession(*context, *session(), now));
  EXPECT_EQ(again.kind, c.kind);
  EXPECT_EQ(again.seconds, c.seconds);
  std::vector<int> sent;
  for (const auto& post : requests("POST", "/api/cards/c1/sessions"))
    sent.push_back(nlohmann::json::parse(post.body)["seconds"].get<int>());
  EXPECT_EQ(sent, c.sent);
  ASSERT_EQ(requests("GET", "/api/review").size(), 1u);
  EXPECT_EQ(session().has_value(), c.kind == FocusEndKind::failed);
  EXPECT_EQ(message(), c.kind == FocusEndKind::failed ? kFocusSaveFailed : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Tries, FocusLostAnswerTest,
    ::testing::Values(
        FocusLostAnswerCase{"AHeldPeriodEndsTheSessionUnsent", true, 200, FocusEndKind::recorded, {30}, 30},
        FocusLostAnswerCase{"OneNotHeldIsSentAgain", false, 200, FocusEndKind::recorded, {30, 50}, 50},
        FocusLostAnswerCase{"WithoutAReadNothingIsSent", true, 500, FocusEndKind::failed, {30}, 50}),
    [](const auto& info) { return std::string(info.param.name); });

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
