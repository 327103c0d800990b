/*
 * Drives quick add from typed line to the card request that reaches the test server, and checks
 * the message shown afterwards. Most tests go through the dialog: they set the server's answers,
 * open the home, open the dialog, type or pick a template, submit, and wait for the end. The later
 * ones call addToInbox directly, where no dialog is needed. The fixture's clock stands at
 * Wednesday 11 March 2026, 10:00, which fixes the dates that words such as "morgen" and "vrijdag"
 * give.
 */
#include "app/screens/common/add_to_inbox.h"
#include "app/screens/common/quick_add_preview.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/inbox_provider.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/text/clamped_label.h"
#include "tests/screens/quick_add/quick_add_fixture.h"
#include "tests/support/request_faults.h"

namespace quorvel {
namespace {

using test::byKey;
using test::flushDeletes;
using test::hasKey;

class QuickAddTest : public test::RemindersScreenTest {
protected:
  // Returns only once the dialog is on top and its input has the focus, so a test can type or
  // press Tab straight away. The dialog is looked for first, because line() searches the top page
  // for an input that exists only with the dialog. Where no dialog is expected, call quickAdd()
  // instead, since the wait here would not be met.
  void openDialog() {
    quickAdd();
    test::waitUntil(
        [&] { return hasKey(frame->navigator().top(), QStringLiteral("quick-add-dialog")) && line()->hasFocus(); });
  }
  void type(const QString& text) { QTest::keyClicks(line(), text); }
  // Waits until the quick add has ended: dialog gone, card added or failed.
  void untilEnded() {
    // quickAddOpen outlasts the dialog: it stays true while the card request runs, so a vanished
    // dialog alone does not mean that the add is over.
    test::waitUntil([&] { return !quickAddOpen(frame->navigator()); });
    waitForIdle();
  }
  // Formats the parsed line held by the preview with previewChips, so the tests compare the texts
  // and their order without looking up chip widgets.
  QStringList chips() {
    QStringList texts;
    for (const PreviewChip& chip : previewChips(key<QuickAddPreview>(QStringLiteral("quick-add-preview"))->quickAdd()))
      texts.append(chip.text);
    return texts;
  }
  // Call it before open(), so that the templates are there whenever they are loaded. The first one
  // fills every field the tests check, including two checklist items; the second has only a title,
  // which leaves the planning to the typed line.
  void withTemplates() {
    answer("GET", "/api/templates",
           "[" +
               test::templateJson("t1", "Tandarts", "Controle tandarts",
                                  R"(,"duration_minutes":45,"priority":3,"energy":1,"description":"Pas meenemen",)"
                                  R"("checklist":["Pas","Vragen"])") +
               "," + test::templateJson("t2", "Boodschappen", "Boodschappen doen") + "]");
  }
};

TEST_F(QuickAddTest, OpensOnceAndAgainAfterCancel) {
  open();
  openDialog();
  // Asks for a second dialog while the first is open. Processing events gives it the chance to
  // appear, and the count of one shows that it did not.
  quickAdd();
  QCoreApplication::processEvents();
  EXPECT_EQ(frame->findChildren<QWidget*>(QStringLiteral("quick-add-dialog")).size(), 1);
  EXPECT_TRUE(quickAddOpen(frame->navigator()));
  click(QStringLiteral("quick-add-cancel"));
  untilEnded();
  // A closed dialog stays among the frame's children until its deferred delete has run, so without
  // this the search of the whole frame could still find it.
  flushDeletes();
  EXPECT_FALSE(hasKey(frame.get(), QStringLiteral("quick-add-dialog")));
  openDialog();
  EXPECT_EQ(frame->findChildren<QWidget*>(QStringLiteral("quick-add-dialog")).size(), 1);
}

TEST_F(QuickAddTest, EscapeInTheLineClosesTheDialogAndAddsNothing) {
  open();
  openDialog();
  type(QStringLiteral("tandarts morgen"));
  QTest::keyClick(line(), Qt::Key_Escape);
  untilEnded();
  flushDeletes();
  EXPECT_FALSE(hasKey(frame.get(), QStringLiteral("quick-add-dialog")));
  EXPECT_TRUE(createdCards().empty());
}

TEST_F(QuickAddTest, ThePreviewFollowsEveryKeystroke) {
  open();
  openDialog();
  auto* preview = key<QuickAddPreview>(QStringLiteral("quick-add-preview"));
  type(QStringLiteral("tandarts vrijda"));
  // "vrijda" is not yet a day, so there is nothing to preview. The next letter completes
  // "vrijdag", which from Wednesday the 11th is Friday the 13th.
  EXPECT_FALSE(preview->isVisible());
  type(QStringLiteral("g"));
  EXPECT_TRUE(preview->isVisible());
  EXPECT_EQ(chips(), QStringList{"vr 13 mrt."});
  type(QStringLiteral(" 14:00 1 uur"));
  EXPECT_EQ(chips(), (QStringList{"vr 13 mrt.", "14:00", "1 u"}));
  EXPECT_EQ(byKey<ClampedLabel>(preview, QStringLiteral("quick-add-title"))->text(), "tandarts");
  // Takes the last letter off "uur"; "1 uu" is no duration, so that chip goes while day and time
  // stay.
  QTest::keyClick(line(), Qt::Key_Backspace);
  EXPECT_EQ(chips(), (QStringList{"vr 13 mrt.", "14:00"}));
}

TEST_F(QuickAddTest, AnEmptyLineAddsNothing) {
  open();
  openDialog();
  type(QStringLiteral("   "));
  click(QStringLiteral("quick-add-submit"));
  untilEnded();
  // The first round sent only spaces with the button; this one sends a line with nothing in it
  // with Return. Neither may make a card or show a message.
  openDialog();
  QTest::keyClick(line(), Qt::Key_Return);
  untilEnded();
  flushDeletes();
  EXPECT_FALSE(hasKey(frame.get(), QStringLiteral("quick-add-dialog")));
  EXPECT_TRUE(createdCards().empty());
  EXPECT_FALSE(frame->messages().hasMessage());
}

TEST_F(QuickAddTest, AnEmptyLineWithATemplateAddsTheTemplatesCard) {
  withTemplates();
  // Checklist items are posted to the card just made, so the path carries N, the id in the
  // fixture's answer to the card request.
  answer("POST", "/api/cards/N/checklist-items", R"({"id":"i","card_id":"N","text":"Pas","done":false,"position":0})");
  open();
  openDialog();
  // The chips appear once the templates have loaded, which can be after the dialog has opened, so
  // wait for the chip before clicking it.
  test::waitUntil([&] { return hasKey(frame.get(), QStringLiteral("quick-template-t1")); });
  EXPECT_EQ(line()->placeholderText(), "vrijdag 14:00 tandarts 1 uur");
  click(QStringLiteral("quick-template-t1"));
  EXPECT_TRUE(key<OptionChip>(QStringLiteral("quick-template-t1"))->isSelected());
  EXPECT_EQ(line()->placeholderText(), "Wanneer? Bijvoorbeeld: vrijdag 14:00");
  click(QStringLiteral("quick-add-submit"));
  untilEnded();
  ASSERT_EQ(createdCards().size(), 1u);
  const nlohmann::json card = createdCards()[0];
  EXPECT_EQ(card["title"], "Controle tandarts");
  EXPECT_EQ(card["durationMinutes"], 45);
  EXPECT_EQ(card["priority"], 3);
  EXPECT_EQ(card["energy"], 1);
  EXPECT_EQ(card["description"], "Pas meenemen");
  // The line was empty and the template holds no date, so the card must go out without either
  // planning field.
  EXPECT_FALSE(card.contains("dueDate"));
  EXPECT_FALSE(card.contains("startAt"));
  // One request for each checklist item: "Pas" and "Vragen".
  EXPECT_EQ(requestsOf("POST", "/api/cards/N/checklist-items").size(), 2u);
  EXPECT_EQ(frame->messages().currentText(), "Toegevoegd aan je inbox");
}

TEST_F(QuickAddTest, TabGoesThroughTheTemplatesToTheButtons) {
  withTemplates();
  open();
  openDialog();
  test::waitUntil([&] { return hasKey(frame.get(), QStringLiteral("quick-template-t2")); });
  QStringList order;
  // Starts from the input, which openDialog left focused. Each Tab goes to whichever widget has
  // the focus by then, so the list records the real order of the chain.
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.append(QApplication::focusWidget()->objectName());
  }
  EXPECT_EQ(order, (QStringList{"quick-template-t1", "quick-template-t2", "quick-add-cancel", "quick-add-submit"}));
}

TEST_F(QuickAddTest, ATemplateTakesThePlanningWordsOfTheLine) {
  withTemplates();
  open();
  openDialog();
  test::waitUntil([&] { return hasKey(frame.get(), QStringLiteral("quick-template-t2")); });
  click(QStringLiteral("quick-template-t2"));
  type(QStringLiteral("morgen 9u"));
  QTest::keyClick(line(), Qt::Key_Return);
  untilEnded();
  ASSERT_EQ(createdCards().size(), 1u);
  // Both words are planning, "morgen" for the 12th and "9u" for 9:00, so nothing is left for a
  // title and the template's is used.
  EXPECT_EQ(createdCards()[0]["title"], "Boodschappen doen");
  // Cards carry their start in UTC. Building the expected text from the local time keeps the check
  // right in any time zone.
  EXPECT_EQ(createdCards()[0]["startAt"],
            QDateTime(QDate(2026, 3, 12), QTime(9, 0)).toUTC().toString(Qt::ISODateWithMs).toStdString());
  EXPECT_EQ(frame->messages().currentText(), "Toegevoegd en ingepland");
}

TEST_F(QuickAddTest, TappingTheChosenTemplateAgainClearsIt) {
  withTemplates();
  open();
  openDialog();
  test::waitUntil([&] { return hasKey(frame.get(), QStringLiteral("quick-template-t2")); });
  click(QStringLiteral("quick-template-t2"));
  click(QStringLiteral("quick-template-t2"));
  EXPECT_FALSE(key<OptionChip>(QStringLiteral("quick-template-t2"))->isSelected());
  // Without the template, a line of planning words only is a title.
  type(QStringLiteral("morgen 9u"));
  click(QStringLiteral("quick-add-submit"));
  untilEnded();
  ASSERT_EQ(createdCards().size(), 1u);
  EXPECT_EQ(createdCards()[0]["title"], "morgen 9u");
  EXPECT_FALSE(createdCards()[0].contains("startAt"));
}

// The server refuses: the dialog opens again with the line and the template, and a second try adds
// the card. A card that was made before its checklist failed is not offered again.
TEST_F(QuickAddTest, ARefusedLineComesBackInTheDialogAsTyped) {
  withTemplates();
  answer("POST", "/api/lists/inbox-list/cards", R"({"error":"nee"})", 500);
  open();
  openDialog();
  test::waitUntil([&] { return hasKey(frame.get(), QStringLiteral("quick-template-t2")); });
  click(QStringLiteral("quick-template-t2"));
  type(QStringLiteral("morgen 9u"));
  QTest::keyClick(line(), Qt::Key_Return);
  // The message and the reopened dialog are waited for separately, so the test does not depend on
  // which of them comes first.
  test::waitUntil([&] { return frame->messages().currentText() == QStringLiteral("Toevoegen is niet gelukt."); });
  test::waitUntil(
      [&] { return hasKey(frame->navigator().top(), QStringLiteral("quick-add-dialog")) && line()->hasFocus(); });
  // Removes the dialog that was submitted, so that the count of one below is about the reopened
  // one.
  flushDeletes();
  EXPECT_TRUE(quickAddOpen(frame->navigator()));
  EXPECT_EQ(line()->text(), QStringLiteral("morgen 9u"));
  EXPECT_TRUE(byKey<OptionChip>(frame->navigator().top(), QStringLiteral("quick-template-t2"))->isSelected());
  EXPECT_EQ(frame->findChildren<QWidget*>(QStringLiteral("quick-add-dialog")).size(), 1);

  answer("POST", "/api/lists/inbox-list/cards",
         R"({"id":"N","list_id":"inbox-list","title":"Boodschappen doen","position":0,"completed":false})");
  QTest::keyClick(line(), Qt::Key_Return);
  untilEnded();
  ASSERT_EQ(createdCards().size(), 2u);
  // Equal bodies show that both the line and the chosen template came back whole: losing the
  // template would change the title, losing the line would drop the start.
  EXPECT_EQ(createdCards()[1], createdCards()[0]);
  EXPECT_EQ(frame->messages().currentText(), "Toegevoegd en ingepland");

  // The card is made, its checklist is not: said so, and not offered again.
  answer("POST", "/api/cards/N2/checklist-items", R"({"error":"nee"})", 500);
  answer("POST", "/api/lists/inbox-list/cards",
         R"({"id":"N2","list_id":"inbox-list","title":"Controle tandarts","position":1,"completed":false})");
  openDialog();
  test::waitUntil([&] { return hasKey(frame->navigator().top(), QStringLiteral("quick-template-t1")); });
  // Searched from the top page, because the dialog that closed just before may still await its
  // delete and has a chip with the same key.
  QTest::mouseClick(byKey<OptionChip>(frame->navigator().top(), QStringLiteral("quick-template-t1")), Qt::LeftButton);
  QTest::keyClick(line(), Qt::Key_Return);
  untilEnded();
  // The refused try, the second try and this one: the card request succeeded here, so it is not
  // sent again although the checklist failed.
  EXPECT_EQ(createdCards().size(), 3u);
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Toevoegen is niet gelukt."));
  flushDeletes();
  EXPECT_FALSE(hasKey(frame.get(), QStringLiteral("quick-add-dialog")));
}

// A request that stalls through several refreshes and then answers, well or not, frees the quick
// add: the next one opens.
TEST_F(QuickAddTest, AStallThatEndsLetsTheNextQuickAddOpen) {
  for (const int status : {200, 500}) {
    SCOPED_TRACE(status);
    // The gate holds back the answer until release(), so the test decides how long the request
    // stalls. Each pass needs a new one.
    const auto held = gate();
    answer("POST", "/api/lists/inbox-list/cards",
           status == 200 ? R"({"id":"N","list_id":"inbox-list","title":"bellen","position":0,"completed":false})"
                         : R"({"error":"nee"})",
           status, held);
    if (!frame) open();
    openDialog();
    type(QStringLiteral("bellen"));
    click(QStringLiteral("quick-add-submit"));
    // Only once the request has reached the server is the add really stalled; moving the timers
    // earlier would test something else.
    test::waitUntil([&] { return held->reached(); });
    // Meanwhile: the home refreshes, and the shortcut opens nothing.
    for (int i = 0; i < 4; ++i) timers.advance(std::chrono::seconds(30));
    quickAdd();
    waitForIdle();
    EXPECT_FALSE(hasKey(frame->navigator().top(), QStringLiteral("quick-add-dialog")));
    EXPECT_TRUE(quickAddOpen(frame->navigator()));

    held->release();
    // A refusal brings the dialog back, which counts as an open quick add. It has to be cancelled,
    // or untilEnded() below would keep waiting.
    if (status != 200) {
      test::waitUntil([&] { return hasKey(frame->navigator().top(), QStringLiteral("quick-add-dialog")); });
      flushDeletes();
      EXPECT_EQ(line()->text(), QStringLiteral("bellen"));
      click(QStringLiteral("quick-add-cancel"));
    }
    untilEnded();
    flushDeletes();
    openDialog();
    click(QStringLiteral("quick-add-cancel"));
    untilEnded();
    flushDeletes();
  }
}

class QuickAddLostAnswer : public test::WithRequestFaults<QuickAddTest>,
                           public ::testing::WithParamInterface<test::RequestFault> {};

// A line whose answer was lost after the server made its card is said to be added, and not offered
// again to be added twice; one the server did not make comes back as typed.
TEST_P(QuickAddLostAnswer, TheOutcomeIsWhatTheServerHolds) {
  for (const bool made : {true, false}) {
    SCOPED_TRACE(made);
    // Both passes share one server, so the requests of the first are dropped to let the count at
    // the end be about this pass alone.
    server.clearRequests();
    if (!frame) open();
    // The inbox as it stood before the line was sent; the server makes the card only then.
    answer("GET", "/api/boards/inbox/full", test::inboxBoardJson());
    container.invalidate(boardWorkspaceProvider);
    // Waiting here gets the empty inbox loaded before the answer changes below. Otherwise card M
    // could already be in the inbox when the line is sent, and would not stand for a card made by
    // it.
    test::await(container.future(boardWorkspaceProvider(QStringLiteral("inbox"))));
    answer("GET", "/api/boards/inbox/full",
           made ? R"({"board":{"id":"inbox","name":"Inbox","color":"#aabbcc","position":0},"role":"owner",)"
                  R"("lists":[{"id":"inbox-list","board_id":"inbox","name":"Inbox","position":0,"archived":false}],)"
                  R"("cards":[{"id":"M","list_id":"inbox-list","title":"bellen","position":0,"completed":false}],)"
                  R"("labels":[],"cardLabels":[],"checklistItems":[]})"
                : test::inboxBoardJson());
    openDialog();
    type(QStringLiteral("bellen"));
    failNext("POST /api/lists/inbox-list/cards", GetParam());
    click(QStringLiteral("quick-add-submit"));
    outlast(GetParam());
    if (made) {
      untilEnded();
      EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Toegevoegd aan je inbox"));
      flushDeletes();
      EXPECT_FALSE(hasKey(frame.get(), QStringLiteral("quick-add-dialog")));
    } else {
      test::waitUntil([&] { return hasKey(frame->navigator().top(), QStringLiteral("quick-add-dialog")); });
      flushDeletes();
      EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Toevoegen is niet gelukt."));
      EXPECT_EQ(line()->text(), QStringLiteral("bellen"));
      click(QStringLiteral("quick-add-cancel"));
      untilEnded();
    }
    // One request in both passes: after a lost answer the card is not posted a second time,
    // whether the server made it or not.
    EXPECT_EQ(createdCards().size(), 1u);
    // Clears the message so that the next pass cannot take it for its own.
    frame->messages().clearMessages();
  }
}

// Each fault becomes a test of its own, and each test runs with the card made and not made, which
// gives four combinations.
INSTANTIATE_TEST_SUITE_P(Faults, QuickAddLostAnswer,
                         ::testing::Values(test::RequestFault{"reset", 201, true}, test::RequestFault{"stall", 0}),
                         test::requestFaultName);

// A line as typed and the title its card should get. The texts are UTF-8, so the line goes through
// fromUtf8 to keep the "§" intact.
struct MergeCase {
  const char* line;
  const char* title;
};

// Only the placeholder the dialog appends goes; one the user typed stays.
TEST_F(QuickAddTest, KeepsAPlaceholderSignTheUserTyped) {
  withTemplates();
  open();
  const CardTemplate chosen({.id = "t2", .name = "Boodschappen", .title = "Boodschappen doen"});
  const std::vector<MergeCase> cases = {
      {"§ melk morgen", "§ melk"},
      {"melk §", "melk §"},
      {"morgen", "Boodschappen doen"},
  };
  // Each add is awaited before the next starts, so the created cards come in the order of the
  // cases and can be compared by index. In the first case "morgen" is taken as planning and "§
  // melk" remains; in the last nothing remains, so the template gives the title.
  for (const MergeCase& c : cases) {
    test::await(addToInbox(*context, QString::fromUtf8(c.line), {.cardTemplate = chosen}));
  }
  ASSERT_EQ(createdCards().size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(createdCards()[i]["title"], cases[i].title) << cases[i].line;
}

TEST_F(QuickAddTest, SaysWhatHappened) {
  open();
  test::await(addToInbox(*context, QStringLiteral("kapper vrijdag 14:00"), {.announce = true}));
  EXPECT_EQ(frame->messages().currentText(), "Toegevoegd en ingepland");
  test::await(addToInbox(*context, QStringLiteral("kapper bellen"), {.announce = true}));
  EXPECT_EQ(frame->messages().currentText(), "Toegevoegd aan je inbox");
  // Unannounced, as the inbox's own line adds: no word on success.
  frame->messages().clearMessages();
  test::await(addToInbox(*context, QStringLiteral("kapper bellen")));
  EXPECT_FALSE(frame->messages().hasMessage());
  EXPECT_EQ(createdCards().size(), 3u);

  // A failure is reported even without announce; that option only governs the message on success.
  answer("POST", "/api/lists/inbox-list/cards", R"({"error":"nee"})", 500);
  test::await(addToInbox(*context, QStringLiteral("kapper bellen")));
  EXPECT_EQ(frame->messages().currentText(), "Toevoegen is niet gelukt.");
  // The message lasts 3 seconds.
  timers.advance(std::chrono::milliseconds(2999));
  EXPECT_TRUE(frame->messages().hasMessage());
  timers.advance(std::chrono::milliseconds(1));
  test::waitUntil([&] { return !frame->messages().hasMessage(); });
}

TEST_F(QuickAddTest, NoInboxIsAFailure) {
  answer("GET", "/api/inbox", R"({"error":"weg"})", 500);
  open();
  test::await(addToInbox(*context, QStringLiteral("kapper"), {.announce = true}));
  EXPECT_EQ(frame->messages().currentText(), "Toevoegen is niet gelukt.");
  // Without the inbox there is no list to add to, so the failure comes before any card request.
  EXPECT_TRUE(createdCards().empty());
}

// A load of the inbox that failed (a server that did not answer) is tried again by the next add,
// which goes through once the server answers.
TEST_F(QuickAddTest, AnAddAfterAFailedInboxLoadLoadsItAgain) {
  for (const std::string path : {"/api/inbox", "/api/boards/inbox/full"}) {
    SCOPED_TRACE(path);
    answer("GET", path, R"({"error":"weg"})", 500);
    if (!frame) open();
    // From the second pass on, the providers hold what the previous pass loaded well. Dropping
    // both makes the add load again and meet the failing path.
    container.invalidate(inboxProvider);
    container.invalidate(boardWorkspaceProvider);
    test::await(addToInbox(*context, QStringLiteral("kapper"), {.announce = true}));
    EXPECT_EQ(frame->messages().currentText(), "Toevoegen is niet gelukt.");
    // Requests add up over the passes, so the check below compares with the count taken here.
    const std::size_t before = createdCards().size();
    answer("GET", path, path == "/api/inbox" ? test::inboxJson(0) : test::inboxBoardJson());
    // Nothing is invalidated between the two adds, so it is this add itself that must load again
    // what failed.
    test::await(addToInbox(*context, QStringLiteral("kapper"), {.announce = true}));
    EXPECT_EQ(frame->messages().currentText(), "Toegevoegd aan je inbox");
    EXPECT_EQ(createdCards().size(), before + 1);
    frame->messages().clearMessages();
  }
}

}  // namespace
}  // namespace quorvel
