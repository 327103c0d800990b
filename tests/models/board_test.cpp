/*
 * Checks how the board, list, checklist item and label records are read from JSON, and the fixed
 * board templates. Each reading test starts from one valid object and changes a key at a time, so
 * a failure points to that key. Records are values: copyWith returns a new one and leaves its
 * source as it was.
 */
#include "app/models/board.h"
#include "app/models/board_list.h"
#include "app/models/board_role.h"
#include "app/models/board_template.h"
#include "app/models/checklist_item.h"
#include "app/models/quorvel_label.h"
#include "tests/models/json_cases.h"

namespace quorvel {
namespace {

using test::expectKeyCases;
using test::Json;
using test::parse;
using test::with;

// Holds the required keys only, so tests that use it unchanged see the defaults for role and
// member count. Cases work on copies made by with.
const Json board = parse(R"({"id": "b1", "name": "Thuis", "color": "#a1b2c3", "position": 1})");

TEST(BoardRoleRule, OnlyExactEditorAndViewerAreNotOwner) {
  // The match is exact in case and spacing, and whatever else comes falls back to owner. A number
  // or an array does so too, where other keys of the wrong kind fail the reading.
  const struct {
    Json role;
    BoardRole expected;
  } cases[] = {
      {"editor", BoardRole::editor}, {"viewer", BoardRole::viewer},
      {"owner", BoardRole::owner},   {"Editor", BoardRole::owner},
      {"VIEWER", BoardRole::owner},  {" viewer", BoardRole::owner},
      {nullptr, BoardRole::owner},   {"<missing>", BoardRole::owner},
      {2, BoardRole::owner},         {Json::array({"viewer"}), BoardRole::owner},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role.dump());
    EXPECT_EQ(Board::fromJson(with(board, "role", c.role)).role(), c.expected);
  }
  EXPECT_EQ(boardRoleName(BoardRole::owner), "owner");
  EXPECT_EQ(boardRoleName(BoardRole::editor), "editor");
  EXPECT_EQ(boardRoleName(BoardRole::viewer), "viewer");
}

TEST(BoardReading, MemberCountIsTruncatedAndDefaultsToOne) {
  const Board read = Board::fromJson(board);
  EXPECT_EQ(read.id(), "b1");
  EXPECT_EQ(read.name(), "Thuis");
  EXPECT_EQ(read.color(), "#a1b2c3");
  EXPECT_EQ(read.position(), 1.0);
  EXPECT_EQ(read.role(), BoardRole::owner);
  EXPECT_EQ(read.memberCount(), 1);
  // 2.9 becomes 2, where rounding would give 3. A null counts as absent and gives 1.
  EXPECT_EQ(Board::fromJson(with(board, "member_count", 2.9)).memberCount(), 2);
  EXPECT_EQ(Board::fromJson(with(board, "member_count", 3)).memberCount(), 3);
  EXPECT_EQ(Board::fromJson(with(board, "member_count", nullptr)).memberCount(), 1);
}

TEST(BoardReading, RequiredKeysAndKinds) {
  // The last value in a row tells whether reading must fail. "<missing>" stands for an absent key:
  // color accepts strings such as "blauw" or an empty one, yet fails on this. The color's format
  // is not checked, "1" is not converted to a number, and a count of 1e30, too large for an
  // integer, is refused rather than cut.
  expectKeyCases(board,
                 {
                     {"id", "<missing>", true},
                     {"name", nullptr, true},
                     {"color", "<missing>", true},
                     {"color", "blauw", false},
                     {"color", "", false},
                     {"position", "1", true},
                     {"position", nullptr, true},
                     {"member_count", "2", true},
                     {"member_count", 1e30, true},
                 },
                 [](const Json& json) { Board::fromJson(json); });
}

TEST(BoardListRecord, ReadsAndCopies) {
  const Json json = parse(R"({"id": "l1", "board_id": "b1", "name": "Doen", "position": 2})");
  const BoardList list = BoardList::fromJson(json);
  EXPECT_EQ(list.id(), "l1");
  EXPECT_EQ(list.boardId(), "b1");
  EXPECT_EQ(list.name(), "Doen");
  EXPECT_EQ(list.position(), 2.0);
  EXPECT_FALSE(list.archived());
  // Null for archived counts as absent, so false, but 1 is not taken as a boolean.
  expectKeyCases(json,
                 {
                     {"board_id", "<missing>", true},
                     {"position", "<missing>", true},
                     {"archived", nullptr, false},
                     {"archived", true, false},
                     {"archived", 1, true},
                 },
                 [](const Json& j) { BoardList::fromJson(j); });

  // Fields not named in the braces keep their value, here the position.
  const BoardList archived = list.copyWith({.archived = true});
  EXPECT_TRUE(archived.archived());
  EXPECT_EQ(archived.position(), 2.0);
  // Copied from the archived list, to show that leaving archived out keeps true and does not reset
  // it to false.
  const BoardList moved = archived.copyWith({.position = 0.5});
  EXPECT_EQ(moved.position(), 0.5);
  EXPECT_TRUE(moved.archived());
  EXPECT_EQ(moved.name(), "Doen");
  EXPECT_FALSE(list.archived());
}

TEST(ChecklistItemRecord, ReadsAndCopiesTheDoneFlag) {
  const Json json = parse(R"({"id": "i1", "card_id": "c1", "text": "Bellen", "done": false, "position": 0})");
  const ChecklistItem item = ChecklistItem::fromJson(json);
  EXPECT_EQ(item.cardId(), "c1");
  EXPECT_EQ(item.text(), "Bellen");
  // Takes the done flag alone; the other fields are carried over.
  const ChecklistItem done = item.copyWith(true);
  EXPECT_TRUE(done.done());
  EXPECT_EQ(done.id(), "i1");
  EXPECT_EQ(done.position(), 0.0);
  EXPECT_FALSE(item.done());
  // Unlike a list's archived, done has no default: absent or null, it fails the reading. Positions
  // may be fractions.
  expectKeyCases(json,
                 {
                     {"done", "<missing>", true},
                     {"done", nullptr, true},
                     {"text", 1, true},
                     {"card_id", "<missing>", true},
                     {"position", 0.25, false},
                 },
                 [](const Json& j) { ChecklistItem::fromJson(j); });
}

TEST(QuorvelLabelRecord, NeedsItsBoardIdWithoutHoldingIt) {
  const Json json = parse(R"({"id": "t1", "name": "Werk", "color": "#ff0000", "board_id": "b1"})");
  const QuorvelLabel label = QuorvelLabel::fromJson(json);
  EXPECT_EQ(label.id(), "t1");
  EXPECT_EQ(label.name(), "Werk");
  EXPECT_EQ(label.color(), "#ff0000");
  // The board id must be there and be a string, even though the label does not keep it.
  expectKeyCases(json,
                 {
                     {"board_id", "<missing>", true},
                     {"board_id", 3, true},
                     {"color", nullptr, true},
                     {"name", "<missing>", true},
                 },
                 [](const Json& j) { QuorvelLabel::fromJson(j); });
}

TEST(BoardTemplates, TheThreeStartingShapesInOrder) {
  // Templates are checked by index, so their order is part of what is tested; one added in front
  // would shift the rest.
  const QList<BoardTemplate>& templates = boardTemplates();
  ASSERT_EQ(templates.size(), 3);
  EXPECT_EQ(templates[0].name(), "Leeg bord");
  // The empty board is a template too, with no lists, so code that uses templates must cope with
  // an empty list of names.
  EXPECT_TRUE(templates[0].listNames().isEmpty());
  EXPECT_EQ(templates[1].name(), "Weekplanning");
  EXPECT_EQ(templates[1].listNames(),
            (QStringList{"Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "Zaterdag", "Zondag"}));
  EXPECT_EQ(templates[2].name(), "Project");
  EXPECT_EQ(templates[2].listNames(), (QStringList{"Backlog", "In uitvoering", "Review", "Klaar"}));
}

}  // namespace
}  // namespace quorvel
