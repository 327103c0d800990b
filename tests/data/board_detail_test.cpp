#include "tests/data/repository_fixture.h"
#include "tests/support/await.h"

#include "app/models/json_read_error.h"

namespace quorvel::test {
namespace {

// A board of two lists (one archived), two cards and two labels; card c1 carries two labels and
// three checklist items, two of them done; c2 claims counts of its own, which do not count.
nlohmann::json fullBoard() {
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
  EXPECT_EQ(two.checklistTotal(), 0);
  EXPECT_EQ(two.checklistDone(), 0);
  EXPECT_EQ(one.id(), "c1");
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
    EXPECT_EQ(detail.board().memberCount(), 3);
  }
}

TEST_F(BoardDetailTest, AnyUnreadablePartFailsTheWholeBoard) {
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
      {"a card without title", [](nlohmann::json& j) { j["cards"][1].erase("title"); }},
      {"a list without name", [](nlohmann::json& j) { j["lists"][0].erase("name"); }},
      {"a label without board_id", [](nlohmann::json& j) { j["labels"][0].erase("board_id"); }},
      {"a board without color", [](nlohmann::json& j) { j["board"].erase("color"); }},
      {"a card label without label_id", [](nlohmann::json& j) { j["cardLabels"][0].erase("label_id"); }},
      {"a checklist entry whose done is text", [](nlohmann::json& j) { j["checklistItems"][0]["done"] = "true"; }},
      {"a checklist entry without card_id", [](nlohmann::json& j) { j["checklistItems"][2].erase("card_id"); }},
      {"a list instead of an object", [](nlohmann::json& j) { j = nlohmann::json::array({j}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json reply = fullBoard();
    c.spoil(reply);
    EXPECT_THROW(fetch(reply), JsonReadError);
  }
  answerAll(204, "");
  EXPECT_THROW(await(repository.fetchBoardDetail("b1")), JsonReadError);
}

TEST_F(BoardDetailTest, AValueNestedTooDeepFailsTheReplyEvenUnderAnUnknownKey) {
  // Copied or written again, such a value would overflow the stack.
  std::string reply = fullBoard().dump();
  reply.insert(reply.size() - 1, R"(,"extra":)" + std::string(150000, '[') + std::string(150000, ']'));
  answerAll(200, reply);
  EXPECT_THROW(await(repository.fetchBoardDetail("b1")), JsonReadError);
}

TEST_F(BoardDetailTest, TheSignatureFollowsEveryValueOfTheReply) {
  const std::uint64_t first = fetch(fullBoard()).signature();
  EXPECT_EQ(fetch(fullBoard()).signature(), first);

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
