/*
 * Drives the checklist notifier of card A against a scripted server and checks what it leaves
 * behind in the held list, in the counts on the board's card and in the requests sent. A test
 * scripts the item list, loads it through the provider and then lets the notifier act. Where two
 * operations must overlap, a held reply keeps the first in flight while the second runs, and its
 * release lets the first finish. The board is loaded before each test body, so the card has counts
 * before its checklist is read.
 */
#include "app/state/checklist_notifier.h"
#include "app/models/api_exception.h"
#include "app/state/no_element_error.h"
#include "tests/state/workspace/workspace_fixture.h"

namespace quorvel::test {
namespace {

std::string item(const std::string& id, double position, bool done = false, const std::string& text = "punt") {
  return R"({"id":")" + id + R"(","card_id":"A","text":")" + text + R"(","done":)" + (done ? "true" : "false") +
         R"(,"position":)" + nlohmann::json(position).dump() + "}";
}

class ChecklistTest : public WorkspaceFixture {
protected:
  ChecklistTest() {
    // The marks give card A a total of 2 with 1 done, whatever items a test serves later; loading
    // the checklist alone leaves these counts as they are.
    serveBoard(boardJson({listJson("l1", 1)}, {cardJson("A", "l1", 1.0)}, "Werk",
                         R"([{"card_id":"A","done":true},{"card_id":"A","done":false}])"));
    loaded();
  }
  void serveItems(const std::vector<std::string>& items) {
    serve("GET", "/api/cards/A/checklist-items", ScriptedReply::json(200, joined(items)));
  }
  QList<ChecklistItem> load() { return await(container->future(checklistItemsProvider("A"))); }
  // Lists the held items in their shown order, with "+" after a done one. Needs a finished load,
  // since the optional value is dereferenced unchecked.
  QStringList ids() {
    QStringList result;
    // The copy keeps the list alive for the loop; a range-for straight over the dereferenced
    // temporary would dangle.
    const QList<ChecklistItem> items = *container->read(checklistItemsProvider("A")).currentValueOrNone();
    for (const ChecklistItem& i : items) {
      result << i.id() + (i.done() ? "+" : "");
    }
    return result;
  }
  std::shared_ptr<ChecklistNotifier> checklist() { return container->notifier(checklistItemsProvider("A")); }
  // Total first, then done, read from the board's card and not from the checklist.
  std::pair<int, int> counts() { return {card("A").checklistTotal(), card("A").checklistDone()}; }
};

TEST_F(ChecklistTest, AddedItemsGoAfterTheLastOne) {
  serveItems({item("i1", 9.0), item("i2", 4.5)});
  load();
  server.clearRequests();
  serve("POST", "/api/cards/A/checklist-items", ScriptedReply::json(200, item("i3", 5.5)));
  await(checklist()->addItem("b1", "Nieuw"));
  EXPECT_EQ(ids(), (QStringList{"i1", "i2", "i3"}));
  EXPECT_EQ(counts(), std::make_pair(3, 0));
  // The new position is that of the last item in list order plus one, 4.5 + 1 = 5.5, although i1
  // has the higher position 9.0.
  EXPECT_EQ(writes(), std::vector<std::string>{R"(POST /api/cards/A/checklist-items {"text":"Nieuw","position":5.5})"});
}

TEST_F(ChecklistTest, TheFirstItemIsAtZero) {
  serveItems({});
  load();
  server.clearRequests();
  serve("POST", "/api/cards/A/checklist-items", ScriptedReply::json(200, item("i1", 0.0)));
  await(checklist()->addItem("b1", "Eerste"));
  EXPECT_EQ(writes(),
            std::vector<std::string>{R"(POST /api/cards/A/checklist-items {"text":"Eerste","position":0.0})"});
}

// A change made while the server made the item stays.
TEST_F(ChecklistTest, AnAddKeepsWhatChangedMeanwhile) {
  serveItems({item("i1", 0.0), item("i2", 1.0)});
  load();
  auto gate = hold("POST", "/api/cards/A/checklist-items", 200, item("i3", 2.0));
  auto add = checklist()->addItem("b1", "Nieuw");
  // The toggle may start once the POST is at the server; otherwise the two would not be sure to
  // overlap.
  reached(gate);
  await(checklist()->toggleDone("b1", "i1"));
  gate->release();
  await(std::move(add));
  EXPECT_EQ(ids(), (QStringList{"i1+", "i2", "i3"}));
  EXPECT_EQ(counts(), std::make_pair(3, 1));
}

TEST_F(ChecklistTest, DeleteAndToggleAreOptimisticAndKeepTheCountsInStep) {
  serveItems({item("i1", 0.0, true), item("i2", 1.0), item("i3", 2.0)});
  load();
  server.clearRequests();
  await(checklist()->toggleDone("b1", "i2"));
  EXPECT_EQ(ids(), (QStringList{"i1+", "i2+", "i3"}));
  EXPECT_EQ(counts(), std::make_pair(3, 2));
  await(checklist()->deleteItem("b1", "i1"));
  EXPECT_EQ(ids(), (QStringList{"i2+", "i3"}));
  EXPECT_EQ(counts(), std::make_pair(2, 1));
  EXPECT_EQ(writes(), (std::vector<std::string>{R"(PATCH /api/checklist-items/i2 {"done":true})",
                                                "DELETE /api/checklist-items/i1"}));

  serve("PATCH", "/api/checklist-items/i3", ScriptedReply::json(500, "{}"));
  EXPECT_THROW(await(checklist()->toggleDone("b1", "i3")), ApiException);
  // After the 500 the tick on i3 stays in the held list, while the card keeps the counts 2 and 1
  // from the deletion.
  EXPECT_EQ(ids(), (QStringList{"i2+", "i3+"}));
  EXPECT_EQ(counts(), std::make_pair(2, 1));

  // An unknown id throws before anything is sent: the three writes are the tick of i2, the
  // deletion of i1 and the refused tick of i3.
  EXPECT_THROW(await(checklist()->toggleDone("b1", "nope")), NoElementError);
  EXPECT_EQ(writes().size(), 3u);
}

TEST_F(ChecklistTest, SilentRefreshAppliesAChangedListAndTheCounts) {
  serveItems({item("i1", 0.0), item("i2", 1.0)});
  const QList<ChecklistItem> first = load();
  int notified = 0;
  const Subscription watching = container->listen(checklistItemsProvider("A"), [&](const auto&) { ++notified; });
  await(checklist()->silentRefresh("b1"));
  // The refresh fetched an equal list, so listeners hear nothing.
  EXPECT_EQ(notified, 0);

  serveItems({item("i1", 0.0, true), item("i2", 1.0, true), item("i4", 2.0)});
  await(checklist()->silentRefresh("b1"));
  EXPECT_EQ(ids(), (QStringList{"i1+", "i2+", "i4"}));
  EXPECT_EQ(counts(), std::make_pair(3, 2));
  EXPECT_EQ(notified, 1);
}

// Any local change during the fetch voids it, also one whose request has ended.
TEST_F(ChecklistTest, SilentRefreshLeavesLocalWorkAlone) {
  serveItems({item("i1", 0.0), item("i2", 1.0)});
  load();
  auto fetch = hold("GET", "/api/cards/A/checklist-items", 200, joined({item("i1", 0.0), item("i9", 5.0)}));
  auto refresh = checklist()->silentRefresh("b1");
  reached(fetch);
  await(checklist()->toggleDone("b1", "i2"));
  fetch->release();
  await(std::move(refresh));
  // The late answer is dropped whole: i9 does not appear and i2 keeps its tick.
  EXPECT_EQ(ids(), (QStringList{"i1", "i2+"}));

  auto writing = hold("DELETE", "/api/checklist-items/i1");
  auto removal = checklist()->deleteItem("b1", "i1");
  reached(writing);
  // Clears the DELETE already recorded, so that an empty log shows the refresh returned without a
  // GET while the deletion was pending.
  server.clearRequests();
  await(checklist()->silentRefresh("b1"));
  EXPECT_TRUE(server.requests().empty());
  writing->release();
  await(std::move(removal));
}

TEST_F(ChecklistTest, SilentRefreshWhileLoadingDoesNothing) {
  auto first = hold("GET", "/api/cards/A/checklist-items", 200, joined({item("i1", 0.0)}));
  container->read(checklistItemsProvider("A"));
  reached(first);
  await(checklist()->silentRefresh("b1"));
  EXPECT_EQ(server.requests().size(), 2u);  // the board and the first load
  first->release();
  load();
}

TEST_F(ChecklistTest, AHolderDiscardedMidRequestWritesNowhere) {
  serveItems({item("i1", 0.0)});
  load();
  auto gate = hold("POST", "/api/cards/A/checklist-items", 200, item("i2", 1.0));
  auto add = checklist()->addItem("b1", "Nieuw");
  reached(gate);
  // Replaces the holder whose POST is still waiting; the next load builds a new one from the
  // served list.
  container->invalidate(checklistItemsProvider);
  load();
  gate->release();
  await(std::move(add));
  EXPECT_EQ(ids(), QStringList{"i1"});
  // Still the counts from the constructor. Had the old add written its result, i1 and i2, both
  // open, would give 2 and 0.
  EXPECT_EQ(counts(), std::make_pair(2, 1));
}

}  // namespace
}  // namespace quorvel::test
