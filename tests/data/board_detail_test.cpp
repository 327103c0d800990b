/*
 * Checks how the repository turns one reply for a whole board into a BoardDetail. The valid reply
 * from fullBoard() is the base: a test changes a part of it, lets the fixture serve it, waits for
 * the result and looks at what became of the change. Three outcomes are kept apart: a broken
 * envelope throws JsonReadError, an unreadable card, list or label is left out and counted, and an
 * unreadable label link or checklist item is left out while its card stays. The signature is held
 * against the reply itself, including values that the cards do not take over.
 */
#include "tests/data/repository_fixture.h"
#include "tests/support/await.h"

#include "app/models/json_read_error.h"

namespace quorvel::test {
namespace {

// A board of two lists (one archived), two cards and two labels; card c1 carries two labels and
// three checklist items, two of them done; c2 claims counts of its own, which do not count.
nlohmann::json fullBoard() {
  // The order is part of the data: c2 stands before c1 although its position is higher, and c1's
  // links name lab2 before lab1. Tests pick cards, lists and links by their index, so reordering
  // them here changes which record a case spoils. The link to x9 names a card that this board does
  // not have.
  return nlohmann::json::parse(R"({
    "board": {"id":"b1","name":"Werk","color":"#aabbcc","position":0,"role":"viewer","member_count":3},
    "role": "editor",
    "lists": [
      {"id":"l2","board_id":"b1","name":"Klaar","position":2,"archived":true},
      {"id":"l1","board_id":"b1","name":"Te doen","position":1}
    ],
    "cards": [
      {"id":"c2","list_id":"l1","title":"Twee","position":2,"completed":false,"checklist_total":9,"checklist_done":4},
      {"id":"c1","list_id":"l1","title":"Een","position":1,"completed":true,"archived":true}
    ],
    "labels": [
      {"id":"lab1","board_id":"b1","name":"urgent","color":"#ff0000"},
      {"id":"lab2","board_id":"b1","name":"thuis","color":"#00ff00"}
    ],
    "cardLabels": [
      {"card_id":"c1","label_id":"lab2"},
      {"card_id":"x9","label_id":"lab1"},
      {"card_id":"c1","label_id":"lab1"}
    ],
    "checklistItems": [
      {"card_id":"c1","done":true,"text":"ignored"},
      {"card_id":"c1","done":false},
      {"card_id":"c1","done":true}
    ]
  })");
}

class BoardDetailTest : public RepositoryTest {
protected:
  // Waits for the answer in place, so a reading error comes out of this call as an exception,
  // which is what lets EXPECT_THROW wrap it. The status is fixed at 200 and the body is dumped
  // JSON; a case that needs another status or raw text calls answerAll and await itself.
  BoardDetail fetch(const nlohmann::json& reply) {
    answerAll(200, reply.dump());
    return await(repository.fetchBoardDetail("b1"));
  }
};

TEST_F(BoardDetailTest, FillsLabelsAndChecklistCountsIntoTheCards) {
  const BoardDetail detail = fetch(fullBoard());

  ASSERT_EQ(detail.cards().size(), 2);
  const QuorvelCard& two = detail.cards()[0];
  const QuorvelCard& one = detail.cards()[1];
  EXPECT_EQ(two.id(), "c2");
  EXPECT_TRUE(two.labelIds().isEmpty());
  // No checklist item names c2, so its own claim of 9 items with 4 done has to give way to 0 and
  // 0.
  EXPECT_EQ(two.checklistTotal(), 0);
  EXPECT_EQ(two.checklistDone(), 0);
  EXPECT_EQ(one.id(), "c1");
  // The ids follow the order of the links in the reply, not the order of the labels, where lab1
  // comes first.
  EXPECT_EQ(one.labelIds(), (QStringList{"lab2", "lab1"}));
  EXPECT_EQ(one.checklistTotal(), 3);
  EXPECT_EQ(one.checklistDone(), 2);
  EXPECT_TRUE(one.archived());

  ASSERT_EQ(detail.lists().size(), 2);
  EXPECT_EQ(detail.lists()[0].id(), "l2");
  EXPECT_TRUE(detail.lists()[0].archived());
  ASSERT_EQ(detail.labels().size(), 2);
  EXPECT_EQ(detail.labels()[1].name(), "thuis");
}

TEST_F(BoardDetailTest, TheRoleComesFromTheReplyNotFromTheBoard) {
  // std::nullopt and nlohmann::json() are different cases: the first removes the key, the second
  // sends an explicit null. Both have to end as owner, and so does "Editor", because the capital
  // letter keeps it from matching "editor".
  const struct {
    const char* name;
    std::optional<nlohmann::json> role;  // none: no "role" key
    BoardRole expected;
  } cases[] = {
      {"editor", nlohmann::json("editor"), BoardRole::editor},
      {"viewer", nlohmann::json("viewer"), BoardRole::viewer},
      {"missing, while the board says viewer", std::nullopt, BoardRole::owner},
      {"null", nlohmann::json(), BoardRole::owner},
      {"another text", nlohmann::json("Editor"), BoardRole::owner},
      {"a number", nlohmann::json(2), BoardRole::owner},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json reply = fullBoard();
    if (c.role)
      reply["role"] = *c.role;
    else
      reply.erase("role");
    const BoardDetail detail = fetch(reply);
    EXPECT_EQ(detail.board().role(), c.expected);
    // The member count still comes from the board object; only the role is taken from elsewhere.
    EXPECT_EQ(detail.board().memberCount(), 3);
  }
}

TEST_F(BoardDetailTest, AnUnreadableEnvelopeFailsTheWholeBoard) {
  const struct {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
  } cases[] = {
      {"no cardLabels", [](nlohmann::json& j) { j.erase("cardLabels"); }},
      {"cardLabels null", [](nlohmann::json& j) { j["cardLabels"] = nullptr; }},
      {"no checklistItems", [](nlohmann::json& j) { j.erase("checklistItems"); }},
      {"no board", [](nlohmann::json& j) { j.erase("board"); }},
      {"board not an object", [](nlohmann::json& j) { j["board"] = "b1"; }},
      {"no lists", [](nlohmann::json& j) { j.erase("lists"); }},
      {"cards not a list", [](nlohmann::json& j) { j["cards"] = nlohmann::json::object(); }},
      {"no labels", [](nlohmann::json& j) { j.erase("labels"); }},
      {"a board without color", [](nlohmann::json& j) { j["board"].erase("color"); }},
      {"a list instead of an object", [](nlohmann::json& j) { j = nlohmann::json::array({j}); }},
  };
  // spoil changes the reply in place, so each case starts from a new one; a leftover fault could
  // make the next case throw for the wrong reason.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json reply = fullBoard();
    c.spoil(reply);
    EXPECT_THROW(fetch(reply), JsonReadError);
  }
  // An empty body holds no envelope at all, and that has to throw as well instead of giving an
  // empty board.
  answerAll(204, "");
  EXPECT_THROW(await(repository.fetchBoardDetail("b1")), JsonReadError);
}

// Two levels give "[[]]". Working on text means that the test itself never builds or copies the
// nested value. A negative count is not allowed, as the cast would turn it into a huge length.
std::string nestedText(int levels) {
  return std::string(std::size_t(levels), '[') + std::string(std::size_t(levels), ']');
}

TEST_F(BoardDetailTest, ARecordThatDoesNotReadIsLeftOutAndCounted) {
  // "@deep" in a spoiled reply stands for a value nested 300 levels deep.
  const struct {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
    // Each number is used twice: subtracted from the two records of the base reply, and compared
    // with the unreadable counter. A record that vanishes without being counted therefore fails
    // its case.
    int cards, lists, labels;  // left out
  } cases[] = {
      {"a card without title", [](nlohmann::json& j) { j["cards"][1].erase("title"); }, 1, 0, 0},
      {"a due date in year 0", [](nlohmann::json& j) { j["cards"][1]["due_date"] = "0000-06-01T10:00:00Z"; }, 1, 0, 0},
      {"a due date in year 10000", [](nlohmann::json& j) { j["cards"][1]["due_date"] = "10000-06-01T10:00:00Z"; }, 1, 0,
       0},
      {"a description nested 300 deep", [](nlohmann::json& j) { j["cards"][1]["description"] = "@deep"; }, 1, 0, 0},
      {"a duration as text", [](nlohmann::json& j) { j["cards"][1]["duration_minutes"] = "30"; }, 1, 0, 0},
      {"a reminder as an object",
       [](nlohmann::json& j) {
         j["cards"][1]["remind_minutes_before"] = nlohmann::json::object({{"m", 5}});
       },
       1, 0, 0},
      {"a card that is no object", [](nlohmann::json& j) { j["cards"][1] = "@deep"; }, 1, 0, 0},
      {"a list without name", [](nlohmann::json& j) { j["lists"][0].erase("name"); }, 0, 1, 0},
      {"a label without board_id", [](nlohmann::json& j) { j["labels"][0].erase("board_id"); }, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json spoiled = fullBoard();
    c.spoil(spoiled);
    std::string text = spoiled.dump();
    // The marker is 7 characters with its quotes, and taking the quotes along turns the string
    // into a real array. The inserted text holds only brackets, so the search runs out of markers
    // and the loop ends.
    for (std::size_t at; (at = text.find("\"@deep\"")) != std::string::npos;) text.replace(at, 7, nestedText(300));
    answerAll(200, text);
    const BoardDetail detail = await(repository.fetchBoardDetail("b1"));
    EXPECT_EQ(detail.cards().size(), 2 - c.cards);
    EXPECT_EQ(detail.lists().size(), 2 - c.lists);
    EXPECT_EQ(detail.labels().size(), 2 - c.labels);
    EXPECT_EQ(detail.unreadableCards(), c.cards);
    EXPECT_EQ(detail.unreadableLists(), c.lists);
    EXPECT_EQ(detail.unreadableLabels(), c.labels);
    // The card cases spoil index 1, which is c1, so c2 has to survive in first place in every row.
    EXPECT_EQ(detail.cards().first().id(), "c2");
  }
  EXPECT_EQ(fetch(fullBoard()).unreadableCards(), 0);
}

TEST_F(BoardDetailTest, ALinkThatDoesNotReadIsLeftOutAlone) {
  nlohmann::json reply = fullBoard();
  // Entry 0 links c1 to lab2; without its label_id only the link to lab1 is left for that card.
  reply["cardLabels"][0].erase("label_id");
  // The text "true" is not the boolean, so the whole item drops out: 3 items with 2 done become 2
  // with 1.
  reply["checklistItems"][0]["done"] = "true";
  const BoardDetail detail = fetch(reply);
  ASSERT_EQ(detail.cards().size(), 2);
  EXPECT_EQ(detail.cards()[1].labelIds(), QStringList{"lab1"});
  EXPECT_EQ(detail.cards()[1].checklistTotal(), 2);
  EXPECT_EQ(detail.cards()[1].checklistDone(), 1);
  EXPECT_EQ(detail.unreadableCards(), 0);
}

TEST_F(BoardDetailTest, AValueNestedTooDeepUnderAnUnknownKeyCostsNothing) {
  // Kept whole and copied, such a value would overflow the stack.
  std::string reply = fullBoard().dump();
  // size() - 1 is the place of the outer closing brace, so the new key becomes the last member of
  // the reply.
  reply.insert(reply.size() - 1, R"(,"extra":)" + nestedText(150000));
  answerAll(200, reply);
  const BoardDetail detail = await(repository.fetchBoardDetail("b1"));
  EXPECT_EQ(detail.cards().size(), 2);
  EXPECT_EQ(detail.unreadableCards(), 0);
}

TEST_F(BoardDetailTest, TheSignatureFollowsEveryValueOfTheReply) {
  const std::uint64_t first = fetch(fullBoard()).signature();
  EXPECT_EQ(fetch(fullBoard()).signature(), first);

  // Two of these changes touch values that the cards do not take over: the link to x9 and the text
  // of a checklist item. They have to change the signature too, so it cannot be worked out from
  // the filled-in cards alone.
  const std::function<void(nlohmann::json&)> changes[] = {
      [](nlohmann::json& j) { j["cards"][0]["title"] = "Drie"; },
      [](nlohmann::json& j) { j["cards"][0]["position"] = 2.5; },
      [](nlohmann::json& j) { j["checklistItems"][1]["done"] = true; },
      [](nlohmann::json& j) { j["cardLabels"].erase(1); },  // a link to no card of the board
      [](nlohmann::json& j) { j["role"] = "viewer"; },
      [](nlohmann::json& j) { j["checklistItems"][0]["text"] = "still ignored when read"; },
  };
  for (const auto& change : changes) {
    nlohmann::json reply = fullBoard();
    change(reply);
    EXPECT_NE(fetch(reply).signature(), first) << reply.dump();
  }
}

}  // namespace
}  // namespace quorvel::test
