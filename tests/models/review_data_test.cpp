/*
 * Checks how a review reply with four lists is read: completed, planned, sessions and postponed.
 * One sample reply serves all the tests; each variant alters a copy or swaps out a list, then
 * looks at the values read or at the path in the read error. Out-of-range numbers are pulled to a
 * bound, whereas a missing list, a missing required key or a wrong type fails the whole reply.
 */
#include "app/models/review_data.h"
#include "tests/models/json_cases.h"

namespace quorvel {
namespace {

using test::expectKeyCases;
using test::expectReadError;
using test::Json;
using test::parse;
using test::with;

// Where a list has two entries, the second leaves out optional keys, so one read covers both
// forms. The start_at of c4 has no Z, which makes it a local time.
const Json review = parse(R"({
  "completed": [{"id": "c1", "title": "A", "completed_at": "2025-06-02T08:00:00Z",
                 "duration_minutes": 30, "board_name": "Thuis"},
                {"id": "c2", "title": "B", "completed_at": "2025-06-03T09:00:00Z"}],
  "planned": [{"id": "c3", "title": "C", "start_at": "2025-06-04T10:00:00Z",
               "duration_minutes": 60, "completed": true},
              {"id": "c4", "title": "D", "start_at": "2025-06-05T10:00:00"}],
  "sessions": [{"card_id": "c1", "title": "A", "started_at": "2025-06-02T07:00:00Z",
                "seconds": 1500}],
  "postponed": [{"id": "c5", "title": "E", "postponed_count": 3, "board_id": "b1",
                 "board_name": "Werk", "list_name": "Doen"},
                {"id": "c6", "title": "F", "postponed_count": 1, "board_id": "b2"}]})");

TEST(ReviewDataReading, RecordedSecondsDurationsAndCountsAreHeldAtTheirBounds) {
  // The sample is shared and constant, so the extreme values go into a copy.
  Json huge = review;
  // 2147483647 is the largest 32-bit signed int, so it still counts as a whole number and is held
  // at the bound instead of failing. Minutes stop at 1440, one day; seconds stop at 7 * 86400 =
  // 604800, seven days.
  huge["planned"][0]["duration_minutes"] = 2147483647;
  huge["sessions"][0]["seconds"] = 2147483647;
  // The lower bound works the same way: a count of -3 is raised to 0.
  huge["postponed"][0]["postponed_count"] = -3;
  const ReviewData read = ReviewData::fromJson(huge);
  EXPECT_EQ(read.planned()[0].durationMinutes(), 1440);
  EXPECT_EQ(read.sessions()[0].seconds(), 7 * 86400);
  EXPECT_EQ(read.postponed()[0].postponedCount(), 0);
}

TEST(ReviewDataReading, FourListsInReplyOrder) {
  const ReviewData read = ReviewData::fromJson(review);
  ASSERT_EQ(read.completed().size(), 2);
  EXPECT_EQ(read.completed()[0].completedAt(), QDateTime(QDate(2025, 6, 2), QTime(8, 0), Qt::UTC));
  // QDateTime equality compares the moment, so the check above would also pass for the same moment
  // in local time. This one pins that a time ending in Z stays in UTC.
  EXPECT_EQ(read.completed()[0].completedAt().timeSpec(), Qt::UTC);
  EXPECT_EQ(read.completed()[1].completedAt().date(), QDate(2025, 6, 3));

  ASSERT_EQ(read.planned().size(), 2);
  EXPECT_EQ(read.planned()[0].durationMinutes(), 60);
  EXPECT_TRUE(read.planned()[0].completed());
  EXPECT_FALSE(read.planned()[1].durationMinutes());
  // An absent completed key reads as false.
  EXPECT_FALSE(read.planned()[1].completed());
  // Text without a zone is taken as local time, not as UTC.
  EXPECT_EQ(read.planned()[1].startAt().timeSpec(), Qt::LocalTime);

  ASSERT_EQ(read.sessions().size(), 1);
  EXPECT_EQ(read.sessions()[0].seconds(), 1500);
  EXPECT_EQ(read.sessions()[0].startedAt().time(), QTime(7, 0));

  ASSERT_EQ(read.postponed().size(), 2);
  EXPECT_EQ(read.postponed()[0].id(), "c5");
  EXPECT_EQ(read.postponed()[0].title(), "E");
  EXPECT_EQ(read.postponed()[0].postponedCount(), 3);
  EXPECT_EQ(read.postponed()[0].boardId(), "b1");
  EXPECT_EQ(read.postponed()[0].boardName(), "Werk");
  // An absent board name reads as empty text and does not fail the entry.
  EXPECT_EQ(read.postponed()[1].boardName(), "");
}

// An empty array is a valid list, but an absent key or null is not read as one, and an object is
// not accepted in its place.
TEST(ReviewDataReading, EveryListIsRequired) {
  expectKeyCases(review,
                 {
                     {"completed", "<missing>", true},
                     {"planned", nullptr, true},
                     {"sessions", "<missing>", true},
                     {"postponed", Json::object(), true},
                     {"sessions", Json::array(), false},
                 },
                 [](const Json& j) { ReviewData::fromJson(j); });
}

TEST(ReviewDataReading, EntryKeysAreCheckedAlsoWhenNotHeld) {
  // Replaces one list with a single entry, so the expected path always has index 0, as in
  // completed.0.title. The other three lists keep their readable sample entries, which leaves this
  // entry as the only source of an error.
  const auto entryCase = [](const char* list, const char* entry, const char* key) {
    SCOPED_TRACE(std::string(list) + " " + key);
    Json json = review;
    json[list] = Json::array({parse(entry)});
    expectReadError([&] { ReviewData::fromJson(json); }, QString("%1.0.%2").arg(list, key));
  };
  entryCase("completed", R"({"id": "c1", "completed_at": "2025-06-02T08:00:00Z"})", "title");
  entryCase("completed", R"({"title": "A", "completed_at": "2025-06-02T08:00:00Z"})", "id");
  entryCase("completed", R"({"id": "c1", "title": "A"})", "completed_at");
  // An optional key may be left out, but once present its type is checked: 2.5 minutes fails
  // instead of being rounded, and so does a number as board name.
  entryCase("completed",
            R"({"id": "c1", "title": "A", "completed_at": "2025-06-02T08:00:00Z",
                "duration_minutes": 2.5})",
            "duration_minutes");
  entryCase("completed",
            R"({"id": "c1", "title": "A", "completed_at": "2025-06-02T08:00:00Z",
                "board_name": 4})",
            "board_name");
  entryCase("planned", R"({"id": "c1", "title": "A", "start_at": "nooit"})", "start_at");
  entryCase("planned", R"({"id": "c1", "start_at": "2025-06-02T08:00:00Z"})", "title");
  // The number 1 is not taken as true here; completed must be a JSON boolean when present.
  entryCase("planned", R"({"id": "c1", "title": "A", "start_at": "2025-06-02T08:00:00Z", "completed": 1})",
            "completed");
  entryCase("sessions", R"({"title": "A", "started_at": "2025-06-02T08:00:00Z", "seconds": 5})", "card_id");
  entryCase("sessions",
            R"({"card_id": "c", "title": "A", "started_at": "2025-06-02T08:00:00Z",
                "seconds": 5.5})",
            "seconds");
  entryCase("postponed", R"({"id": "c", "title": "A", "board_id": "b"})", "postponed_count");
  entryCase("postponed", R"({"id": "c", "title": "A", "postponed_count": 1})", "board_id");
  entryCase("postponed",
            R"({"id": "c", "title": "A", "postponed_count": 1, "board_id": "b",
                "list_name": 3})",
            "list_name");
  // When the entry itself is not an object, the path stops at its index because there is no key to
  // name.
  expectReadError([] { ReviewData::fromJson(with(review, "sessions", {1})); }, "sessions.0");
}

}  // namespace
}  // namespace quorvel
