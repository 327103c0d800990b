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
  EXPECT_EQ(end.ended(), c.kind != FocusEndKind::failed);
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
        FocusEndCase{"ACardTheServerLostEndsUnrecorded", 30'000, 404, FocusEndKind::cardGone, 30, false, {}}),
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
  };
  for (const Row& row : rows) EXPECT_EQ(focusEndMessage(row.end, row.completion), row.text) << row.end.seconds;
}

}  // namespace
}  // namespace quorvel::test
