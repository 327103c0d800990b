/*
 * Runs the join link and share intent handlers in a real root frame, on a session that talks to a
 * scripted server. A test puts a value in one of the pending providers and changes the session's
 * status; the handler takes the value and answers through the frame with a dialog, a board page or
 * a message, and through the server with a request. The tests then check both the visible result
 * and whether the provider was emptied. Whether mount() comes before or after signIn() matters,
 * because it decides if the handlers see the sign-in as a change.
 */
#include "app/root/join_link_handler.h"
#include "app/root/root_frame.h"
#include "app/root/share_intent_handler.h"
#include "app/screens/board/board_screen.h"
#include "app/state/inbox_provider.h"
#include "app/state/pending_join_code_provider.h"
#include "app/state/pending_share_provider.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "platform/detach.h"
#include "tests/auth/session_fixture.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/manual_timers.h"
#include "tests/support/screen_context.h"
#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <nlohmann/json.hpp>

namespace quorvel {
namespace {

using test::ScriptedReply;
using test::waitUntil;

// The inbox board with one open list and no cards, so the first card added is expected at position
// 0. The list id must equal the list_id answered by /api/inbox, since the new card is posted to
// that list.
std::string inboxBoard() {
  return R"({"board":{"id":"inbox","name":"Inbox","color":"#aabbcc","position":0},"role":"owner","lists":[)"
         R"({"id":"inbox-list","board_id":"inbox","name":"Inbox","position":0,"archived":false}],)"
         R"("cards":[],"labels":[],"cardLabels":[],"checklistItems":[]})";
}

// The two handlers in a root frame, on a session against the test server.
class HandlersTest : public test::SessionFixture {
protected:
  HandlersTest() {
    test::loadTestFonts();
    motion::setDurationScale(0);
    // Answers that several tests lean on. A test scripts the routes whose outcome it checks
    // itself, before the step that sends the request.
    server.on("POST", "/api/auth/logout", ScriptedReply::json(200, "{}"));
    server.on("GET", "/api/inbox",
              ScriptedReply::json(200, R"({"board_id":"inbox","list_id":"inbox-list","card_count":2})"));
    server.on("GET", "/api/boards/inbox/full", ScriptedReply::json(200, inboxBoard()));
    server.on("GET", "/api/boards", ScriptedReply::json(200, "[]"));
  }
  // The frame and the handlers it owns go first, and the deferred deletes are run while the
  // timers, the theme and the base fixture's container still exist.
  ~HandlersTest() override {
    frame.reset();
    test::flushDeletes();
  }
  // Called once per test. Before signIn() the handlers live through the change to signed in; after
  // it they start on a session that is signed in already and see no change until the sign-out.
  void mount() {
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(900, 640);
    // The first route stays, as the gate does in the program.
    detach(frame->navigator().pushPage(test::namedPage(QStringLiteral("first-page"))));
    const ScreenContext context = test::screenContext(*container, *frame, theme, timers, lifecycle, pickers);
    // Both handlers get the frame as parent, which deletes them, so no pointer is kept.
    new JoinLinkHandler(context, frame.get());
    new ShareIntentHandler(context, frame.get());
    test::showActive(frame.get());
  }
  // Waits for the status as well as for the task, so the caller goes on with a session known to be
  // signed out.
  void signOut() {
    test::await(auth()->signOut());
    waitUntil([&] { return state().status == AuthStatus::signedOut; });
  }
  std::optional<QString> pendingCode() { return container->read(pendingJoinCodeProvider); }
  std::optional<SharedCard> pendingShare() { return container->read(pendingShareProvider); }
  // Picks the card posts out of the recorded requests anew on each call, so clearRequests() also
  // resets this list. A body that is not JSON throws and fails the test.
  std::vector<nlohmann::json> createdCards() {
    std::vector<nlohmann::json> bodies;
    for (const auto& r : server.requests())
      if (r.method == "POST" && r.path == "/api/lists/inbox-list/cards")
        bodies.push_back(nlohmann::json::parse(r.body));
    return bodies;
  }
  QString message() { return frame->messages().currentText(); }
  // A closed dialog may still be waiting for its deferred delete; flushing first keeps it from
  // being counted as open.
  bool dialogOpen() {
    test::flushDeletes();
    return test::hasKey(frame.get(), QStringLiteral("join-dialog"));
  }

  test::ManualTimers timers;
  ThemeManager theme;
  AppLifecycle lifecycle;
  // The clock is looked up at the moment a picker asks for it, not when the fixture is built.
  Pickers pickers = Pickers::real([this] { return container->read(clockProvider)(); });
  // Declared last, so it would be destroyed before the timers and the theme it was mounted with
  // even without the explicit reset.
  std::unique_ptr<RootFrame> frame;
};

TEST_F(HandlersTest, ACodeThatCameWhileSignedOutIsOfferedAfterSignInAndOpensTheJoinedBoard) {
  restored();
  mount();
  container->notifier(pendingJoinCodeProvider)->set(QStringLiteral("https://x.example/app?join=K7QX2-9MDPA"));
  // Gives the handler its chance to react, so that the missing dialog below says something.
  QCoreApplication::processEvents();
  EXPECT_FALSE(dialogOpen());
  // Signed out, the code is neither offered nor thrown away.
  EXPECT_TRUE(pendingCode());

  signIn();
  waitUntil([&] { return dialogOpen(); });
  // Taken before the dialog shows, and shown whole in the field.
  EXPECT_EQ(pendingCode(), std::nullopt);
  auto* field = test::byKey(frame.get(), QStringLiteral("join-code"))->findChild<QLineEdit*>();
  EXPECT_EQ(field->text(), QStringLiteral("https://x.example/app?join=K7QX2-9MDPA"));
  // Scripted before the Return key, which sends the code. The id j1 in the answer is what the
  // opened board is checked against.
  server.on(
      "POST", "/api/invites/redeem",
      ScriptedReply::json(
          200, R"({"id":"j1","name":"Gedeeld","color":"#5f7ea6","position":1,"role":"editor","member_count":2})"));
  QTest::keyClick(field, Qt::Key_Return);
  waitUntil([&] { return !frame->findChildren<BoardScreen*>(QStringLiteral("board-screen")).isEmpty(); });
  ASSERT_TRUE(frame->findChild<BoardScreen*>(QStringLiteral("board-screen")));
  EXPECT_EQ(frame->findChild<BoardScreen*>(QStringLiteral("board-screen"))->boardId(), QStringLiteral("j1"));
  // Its load answered, so nothing is in flight when the test ends.
  waitUntil([&] {
    auto* board = frame->findChild<BoardScreen*>(QStringLiteral("board-screen"));
    // Loaded or failed are both fine here; either one means that the board's request has been
    // answered.
    return test::byKey(board, QStringLiteral("board-error"))->isVisible() ||
           test::byKey(board, QStringLiteral("board-row"))->isVisible();
  });
  EXPECT_FALSE(dialogOpen());
}

TEST_F(HandlersTest, CancellingTheOfferConsumesTheCodeAndALaterCodeIsOfferedAgain) {
  signIn();
  mount();
  container->notifier(pendingJoinCodeProvider)->set(QStringLiteral("AAAAA-11111"));
  waitUntil([&] { return dialogOpen(); });
  // A code set while the offer is open waits for it to close.
  container->notifier(pendingJoinCodeProvider)->set(QStringLiteral("BBBBB-22222"));
  QTest::mouseClick(test::byKey<QAbstractButton>(frame.get(), QStringLiteral("join-cancel")), Qt::LeftButton);
  // Waits for the second code's text and not just for a dialog, because the first one could still
  // be there while it closes. Between the two there may be no field at all, hence the null check.
  waitUntil([&] {
    test::flushDeletes();
    const auto* field = frame->findChild<QWidget*>(QStringLiteral("join-code"));
    return field && field->findChild<QLineEdit*>()->text() == QStringLiteral("BBBBB-22222");
  });
  // The second code too is taken from the provider when its dialog opens, not when the user
  // answers.
  EXPECT_EQ(pendingCode(), std::nullopt);
  QTest::mouseClick(test::byKey<QAbstractButton>(frame.get(), QStringLiteral("join-cancel")), Qt::LeftButton);
  waitUntil([&] {
    test::flushDeletes();
    return !dialogOpen();
  });
  EXPECT_EQ(pendingCode(), std::nullopt);
}

// Nothing that waits for one account reaches the next.
TEST_F(HandlersTest, WhatStillWaitsWhenTheSessionEndsIsDropped) {
  // Signed in before the handlers exist, so the sign-out below is the first change of status they
  // meet.
  signIn();
  mount();
  // While one offer is open, the next code waits for it.
  container->notifier(pendingJoinCodeProvider)->set(QStringLiteral("AAAAA-11111"));
  waitUntil([&] { return dialogOpen(); });
  container->notifier(pendingJoinCodeProvider)->set(QStringLiteral("BBBBB-22222"));
  // Signed in already: the share waits for the next change of the status.
  container->notifier(pendingShareProvider)->set(SharedCard{QStringLiteral("Bellen"), std::nullopt});
  QCoreApplication::processEvents();
  // Both values must still be waiting here, or the checks after the sign-out would pass without
  // anything having been dropped.
  EXPECT_TRUE(pendingCode());
  EXPECT_TRUE(pendingShare());

  signOut();
  EXPECT_EQ(pendingCode(), std::nullopt);
  EXPECT_FALSE(pendingShare().has_value());
  signIn();
  QCoreApplication::processEvents();
  // A share that had outlived the sign-out would be posted to the inbox of the next session.
  EXPECT_TRUE(createdCards().empty());
}

TEST_F(HandlersTest, SharedTextWaitingAtSignInBecomesAnInboxCard) {
  // What is shared and the exact request body it must give. Bodies are compared whole, so a share
  // without a link must leave the description key out altogether and not send it as null.
  struct Case {
    SharedCard card;
    nlohmann::json body;
  };
  const Case cases[] = {
      {{QStringLiteral("Artikel lezen"), QStringLiteral("https://example.org/stuk")},
       {{"title", "Artikel lezen"}, {"position", 0.0}, {"description", "https://example.org/stuk"}}},
      // After the first one, at the end of the inbox list.
      {{QStringLiteral("Bellen"), std::nullopt}, {{"title", "Bellen"}, {"position", 1.0}}},
  };
  restored();
  mount();
  // The rounds share one frame and one container, so the second card comes after the first:
  // position 0, then 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card.title.toStdString());
    // Keeps createdCards() to this round; otherwise the second round would count two posts.
    server.clearRequests();
    server.on(
        "POST", "/api/lists/inbox-list/cards",
        ScriptedReply::json(200, R"({"id":"n1","list_id":"inbox-list","title":"x","position":0,"completed":false})"));
    container->notifier(pendingShareProvider)->set(c.card);
    signIn();
    // The share is taken as soon as the handler starts on it, before the server's answer is waited
    // for.
    EXPECT_FALSE(pendingShare().has_value());
    waitUntil([&] { return message() == QStringLiteral("Toegevoegd aan je inbox"); });
    ASSERT_EQ(createdCards().size(), 1u);
    EXPECT_EQ(createdCards()[0], c.body);
    // The count is fetched anew when next read.
    const std::size_t inboxReads = requestsTo("/api/inbox");
    (void)container->read(inboxProvider);
    // A higher count shows that the read went to the server and was not answered from a kept
    // value.
    waitUntil([&] { return requestsTo("/api/inbox") > inboxReads; });
    // Its answer is in before the sign-out, which would end the fetch: here no root rules drop the
    // holder at sign-out as the program's do, and the next round would read the ended fetch.
    waitUntil([&] { return !container->read(inboxProvider).isLoading(); });
    // The message stands for 3000 ms of manual time: still there at 2999, gone one later. The
    // waits above run in real time and use up none of it.
    timers.advance(std::chrono::milliseconds(2999));
    EXPECT_EQ(message(), QStringLiteral("Toegevoegd aan je inbox"));
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(frame->messages().hasMessage());
    // The next share has to meet a signed-out session again, so that it waits for the sign-in as
    // the first did.
    signOut();
  }
}

TEST_F(HandlersTest, AFailedAddSaysSoAndTheCardIsNotOfferedAgain) {
  restored();
  mount();
  server.on("POST", "/api/lists/inbox-list/cards", ScriptedReply::json(500, R"({"error":"kapot"})"));
  container->notifier(pendingShareProvider)->set(SharedCard{QStringLiteral("Bellen"), std::nullopt});
  signIn();
  waitUntil([&] { return message() == QStringLiteral("Toevoegen is niet gelukt."); });
  // The share is used up although the add failed, and the single post below shows that it is not
  // tried again.
  EXPECT_FALSE(pendingShare().has_value());
  EXPECT_EQ(createdCards().size(), 1u);
}

}  // namespace
}  // namespace quorvel
