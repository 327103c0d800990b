/*
 * Tests the sharing sheet from the outside: a reply is scripted, the sheet opened, its controls
 * pressed, and then its texts and the exact requests are compared. Many tests run a table of cases
 * in one loop; each round reloads the board and ends by destroying the frame, while scripted
 * replies and the request log carry over unless they are set or cleared again. The server's answer
 * is often changed after the sheet is open, so that the reload following an action finds a new
 * state. Time for the copy marks comes from manual timers.
 */
#include "app/widgets/text/failure_text.h"
#include "tests/screens/sharing/share_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::kShareInvites;
using test::ReplyGate;
using test::shareNewInvite;

class ShareSheetTest : public test::ShareSheetFixture {};

TEST_F(ShareSheetTest, AnOwnerManagesOthersWhileAnEditorOrViewerOnlySeesTheMembersAndMayLeave) {
  for (const std::string role : {"owner", "editor", "viewer"}) {
    SCOPED_TRACE(role);
    // The container outlives the frame and still holds the board with the previous role, so the
    // board must be loaded again for the new role to count. The log is cleared for the same
    // reason: the invitation count below has to start at 0.
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
    server.clearRequests();
    open(role);
    const bool owner = role == "owner";
    EXPECT_EQ(text(QStringLiteral("sheet-title")), QStringLiteral("Delen"));
    // Closed by a press outside, a drag or Escape: no close button of its own.
    EXPECT_EQ(frame->findChild<QWidget*>(QStringLiteral("sheet-close")), nullptr);
    EXPECT_EQ(text(QStringLiteral("share-board-name")), QStringLiteral("Verbouwing"));
    EXPECT_EQ(key<ElidedLabel>(QStringLiteral("share-member-name-u1"))->text(), QStringLiteral("Demo Gebruiker (jij)"));
    EXPECT_EQ(key<ElidedLabel>(QStringLiteral("share-member-name-u2"))->text(), QStringLiteral("Noor Jansen"));
    EXPECT_EQ(key<ElidedLabel>(QStringLiteral("share-member-email-u2"))->text(), QStringLiteral("noor@quorvel.test"));
    EXPECT_EQ(key<ShareRoleChip>(QStringLiteral("share-member-role-u3"))->text(), QStringLiteral("Lezer"));
    // Never a menu on the own row; on every other row only for an owner.
    EXPECT_FALSE(key<ShareRoleChip>(QStringLiteral("share-member-role-u1"))->opensMenu());
    for (const QString& id : {QStringLiteral("u2"), QStringLiteral("u3")}) {
      auto* chip = key<ShareRoleChip>(QStringLiteral("share-member-role-") + id);
      EXPECT_EQ(chip->opensMenu(), owner);
      // The tooltip goes with the menu: a chip that opens nothing has none, so it does not look
      // like something to press.
      EXPECT_EQ(chip->toolTip().isEmpty(), !owner);
    }
    EXPECT_EQ(key<ShareRoleChip>(QStringLiteral("share-member-role-u2"))->toolTip(),
              owner ? QStringLiteral("Rol van Noor Jansen") : QString());
    EXPECT_TRUE(shown(QStringLiteral("share-leave")));
    EXPECT_EQ(shown(QStringLiteral("share-invite-section")), owner);
    // Hiding the section is not enough: an editor or viewer must not even ask the server for the
    // invitations.
    EXPECT_EQ(gets("/api/boards/b1/invites"), owner ? 1u : 0u);
    // A click on a plain chip opens nothing.
    click(QStringLiteral("share-member-role-u2"));
    waitForIdle();
    EXPECT_EQ(topIs(QStringLiteral("share-role-menu")), owner);
    // For an owner the role menu is still open at this point; it goes together with the frame, so
    // the next round finds no widgets with the same names.
    frame.reset();
    test::flushDeletes();
  }
}

TEST_F(ShareSheetTest, TheBoardsShareButtonOpensTheSheetOfThatBoard) {
  open("owner", true, true);
  EXPECT_TRUE(topIs(QStringLiteral("share-sheet")));
  EXPECT_EQ(text(QStringLiteral("share-board-name")), QStringLiteral("Verbouwing"));
  // At least one, since the board's own page stands under the sheet and the count does not tell
  // which of the two asked.
  EXPECT_GE(gets("/api/boards/b1/members"), 1u);
}

TEST_F(ShareSheetTest, TheAvatarColourComesFromAFixedHashOfTheUserId) {
  // The same on every run and machine: these values are part of what users see.
  const struct {
    const char* id;
    int index;
  } cases[] = {{"", 3}, {"a", 0}, {"u2", 2}, {"user-42", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The second argument is the number of colours to spread over, and the result must be usable
    // as an index into them, so 0 to 5 here. The empty id is among the cases because it has to
    // give a valid index as well.
    const int index = shareAvatarColorIndex(QString::fromUtf8(c.id), 6);
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 6);
    EXPECT_EQ(index, c.index);
  }
  open();
  auto* row = key<ShareMemberRow>(QStringLiteral("share-member-u2"));
  // Ties the hash to the screen: the row's colour must be the board colour at the index for the
  // same id, from the palette that applies to that row.
  EXPECT_EQ(row->avatarColor(), AppPalette::of(row).boardColors[shareAvatarColorIndex(QStringLiteral("u2"), 6)]);
}

TEST_F(ShareSheetTest, OpenInvitationsListTheirTermsAndRevokeWithoutAQuestion) {
  open();
  EXPECT_EQ(text(QStringLiteral("share-invite-text-i1")), QStringLiteral("Lezer · tot 3 feb · 0 van 5 gebruikt"));
  EXPECT_EQ(text(QStringLiteral("share-invite-text-i2")), QStringLiteral("Bewerker · tot 14 mrt · 0 van 1 gebruikt"));
  EXPECT_EQ(key(QStringLiteral("share-revoke-i1"))->toolTip(), QStringLiteral("Uitnodiging intrekken"));
  // With no invitation made here, the list's own 20 px are all that stands under the button.
  QWidget* create = key(QStringLiteral("share-create"));
  // The top of the list is compared with the bottom of the button in window coordinates, as the
  // two need not share a parent. Equal values mean that the hidden block for a made invitation
  // leaves no gap behind.
  EXPECT_EQ(key(QStringLiteral("share-invites"))->mapTo(create->window(), QPoint(0, 0)).y(),
            create->mapTo(create->window(), QPoint(0, create->height())).y());
  // Scripted before the click because the sheet reads the list again after revoking; with the old
  // answer the row for i1 would stay. The DELETE itself gets the default 204.
  answer("GET", "/api/boards/b1/invites",
         R"([{"id":"i2","role":"editor","expires_at":"2026-03-14T12:00:00Z",)"
         R"("max_uses":1,"uses":0}])");
  click(QStringLiteral("share-revoke-i1"));
  test::waitUntil([&] { return !shown(QStringLiteral("share-invite-i1")); });
  EXPECT_TRUE(shown(QStringLiteral("share-invite-i2")));
  // Exactly one write, so the click on revoke sent the request straight away, without a question
  // in between.
  EXPECT_EQ(writes(), std::vector<std::string>{"DELETE /api/boards/b1/invites/i1"});
  EXPECT_FALSE(shown(QStringLiteral("share-error")));
}

// An invitation the server no longer has is what the user asked for: its row goes, silently.
TEST_F(ShareSheetTest, RevokingAnInvitationThatIsGoneRemovesItsRow) {
  open();
  // A 404 on this DELETE means the wanted state is already there. The sheet treats it like a
  // success: it reloads the list, shows no error and frees its buttons.
  answer("DELETE", "/api/boards/b1/invites/i1", R"({"error":"invitation not found"})", 404);
  answer("GET", "/api/boards/b1/invites",
         R"([{"id":"i2","role":"editor","expires_at":"2026-03-14T12:00:00Z",)"
         R"("max_uses":1,"uses":0}])");
  click(QStringLiteral("share-revoke-i1"));
  test::waitUntil([&] { return !shown(QStringLiteral("share-invite-i1")); });
  waitIdle();
  EXPECT_TRUE(shown(QStringLiteral("share-invite-i2")));
  EXPECT_FALSE(shown(QStringLiteral("share-error")));
  EXPECT_TRUE(enabled(QStringLiteral("share-create")));
}

TEST_F(ShareSheetTest, AnInvitationIsMadeFromTheChosenPillsAndItsCodeShowsOnceWithTheQrOfItsLink) {
  open();
  EXPECT_FALSE(shown(QStringLiteral("share-created")));
  // These three are the choices a freshly opened sheet starts with, and they come back in the
  // first request below as editor, 7 days and 1 use.
  for (const char* chosen : {"share-role-editor", "share-days-7", "share-uses-1"})
    EXPECT_TRUE(key<OptionChip>(QString::fromUtf8(chosen))->isSelected()) << chosen;
  answer("POST", "/api/boards/b1/invites", shareNewInvite("i3", "ABCD-1234", 1, "editor"), 201);
  click(QStringLiteral("share-create"));
  test::waitUntil([&] { return shown(QStringLiteral("share-created")); });
  EXPECT_EQ(text(QStringLiteral("share-code")), QStringLiteral("ABCD-1234"));
  EXPECT_EQ(text(QStringLiteral("share-created-summary")),
            QStringLiteral("Bewerker · tot 14 mrt · 1 keer te gebruiken"));
  // The code must be built from the link in the answer, not from the short code shown above it.
  // Comparing sizes with a fresh encoding of that link is combined with the check that the result
  // is not empty.
  EXPECT_EQ(key<InviteQr>(QStringLiteral("share-qr"))->modules().size,
            encodeInviteQr("http://127.0.0.1/?join=ABCD-1234").size);
  EXPECT_FALSE(key<InviteQr>(QStringLiteral("share-qr"))->modules().isEmpty());
  // The block can appear before the action has fully ended, and the create button does nothing
  // while the sheet is busy. The second invitation therefore waits for the flag.
  waitIdle();

  click(QStringLiteral("share-role-viewer"));
  click(QStringLiteral("share-days-30"));
  click(QStringLiteral("share-uses-5"));
  EXPECT_TRUE(key<OptionChip>(QStringLiteral("share-role-viewer"))->isSelected());
  EXPECT_FALSE(key<OptionChip>(QStringLiteral("share-role-editor"))->isSelected());
  answer("POST", "/api/boards/b1/invites", shareNewInvite("i4", "WXYZ-9876", 5, "viewer"), 201);
  click(QStringLiteral("share-create"));
  // The block is already visible from the first invitation, so its appearance says nothing now;
  // only the new code shows that the second answer has arrived.
  test::waitUntil([&] { return text(QStringLiteral("share-code")) == QStringLiteral("WXYZ-9876"); });
  EXPECT_EQ(text(QStringLiteral("share-created-summary")), QStringLiteral("Lezer · tot 14 mrt · 5 keer te gebruiken"));
  waitIdle();
  // The bodies are compared as text, so the order of the JSON keys is part of the expectation.
  EXPECT_EQ(writes(), (std::vector<std::string>{
                          R"(POST /api/boards/b1/invites {"role":"editor","expiresInDays":7,"maxUses":1})",
                          R"(POST /api/boards/b1/invites {"role":"viewer","expiresInDays":30,"maxUses":5})"}));
  // Each made invitation reloads the open ones; the choices stay for the next.
  test::waitUntil([&] { return gets("/api/boards/b1/invites") == 3u; });
  EXPECT_TRUE(key<OptionChip>(QStringLiteral("share-uses-5"))->isSelected());
}

TEST_F(ShareSheetTest, ACopyMarksItsButtonForTwoSecondsAndASecondCopyMovesTheMark) {
  open();
  answer("POST", "/api/boards/b1/invites", shareNewInvite("i3", "ABCD-1234", 1, "editor"), 201);
  click(QStringLiteral("share-create"));
  test::waitUntil([&] { return shown(QStringLiteral("share-created")); });
  auto label = [&](const char* name) { return key<Button>(QString::fromUtf8(name))->text(); };
  click(QStringLiteral("share-copy-code"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ABCD-1234"));
  EXPECT_EQ(label("share-copy-code"), QStringLiteral("Gekopieerd"));
  EXPECT_EQ(label("share-copy-link"), QStringLiteral("Kopieer link"));
  // With the code copied at 0 s and the link at 1 s, the code's timer ends at 2 s and the link's
  // at 3 s. The steps below stop at 2 s, 2.999 s and 3 s, and the link's mark may disappear only
  // at the last.
  timers.advance(1s);
  click(QStringLiteral("share-copy-link"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("http://127.0.0.1/?join=ABCD-1234"));
  EXPECT_EQ(label("share-copy-code"), QStringLiteral("Kopieer code"));
  EXPECT_EQ(label("share-copy-link"), QStringLiteral("Gekopieerd"));
  // The code's timer runs out but the mark is the link's now.
  timers.advance(1s);
  EXPECT_EQ(label("share-copy-link"), QStringLiteral("Gekopieerd"));
  timers.advance(999ms);
  EXPECT_EQ(label("share-copy-link"), QStringLiteral("Gekopieerd"));
  timers.advance(1ms);
  // Both labels are read at the end, to show that the mark is gone and did not fall back to the
  // code's button.
  EXPECT_EQ(label("share-copy-link"), QStringLiteral("Kopieer link"));
  EXPECT_EQ(label("share-copy-code"), QStringLiteral("Kopieer code"));

  // A new invitation leaves a running mark to its own timer.
  click(QStringLiteral("share-copy-code"));
  answer("POST", "/api/boards/b1/invites", shareNewInvite("i4", "WXYZ-9876", 1, "editor"), 201);
  click(QStringLiteral("share-create"));
  test::waitUntil([&] { return text(QStringLiteral("share-code")) == QStringLiteral("WXYZ-9876"); });
  EXPECT_EQ(label("share-copy-code"), QStringLiteral("Gekopieerd"));
  timers.advance(2s);
  EXPECT_EQ(label("share-copy-code"), QStringLiteral("Kopieer code"));
}

TEST_F(ShareSheetTest, TheQrCodeIsLevelLAndFillsItsSquareAndATooLongLinkLeavesItWhite) {
  const QString link = QStringLiteral("https://quorvel.example/?join=ABCD-1234");
  const InviteQrModules modules = encodeInviteQr(link);
  ASSERT_FALSE(modules.isEmpty());
  // This link leaves room to raise the level in its version; it must stay L.
  EXPECT_EQ(modules.level, InviteQrModules::Level::low);
  // In byte mode version 2 holds 32 bytes at L and version 3 holds 53, so 39 bytes need version 3,
  // with a side of 17 + 4 × 3 = 29 modules. Version 3 at M would still hold 42, which is why an
  // encoder that raises the level when it can would show up here.
  EXPECT_EQ(modules.size, 29);  // version 3: the smallest at L for 39 bytes

  InviteQr qr;
  qr.setLink(link);
  EXPECT_EQ(qr.size(), QSize(168, 168));
  EXPECT_EQ(qr.accessibleName(), QStringLiteral("QR-code van de uitnodigingslink"));
  const QImage image = qr.grab().toImage();
  // The loops below take one image pixel for one widget pixel. A grab at another scale would have
  // a different size and is stopped here.
  ASSERT_EQ(image.size(), QSize(168, 168));
  // Every pixel wholly inside the modules it touches has their colour: the modules fill the square
  // edge to edge, without gaps between dark neighbours and without a margin.
  const double step = 168.0 / modules.size;
  auto touched = [&](int pixel) {
    // Gives the first and last module a pixel overlaps. One module is 168 / 29, about 5.79 px, so
    // pixel 5 runs from 0.86 to 1.04 modules and touches 0 and 1, while pixel 3 lies wholly in 0.
    // The min keeps rounding at the far edge from pointing past the last module.
    return std::pair<int, int>(int(pixel / step), std::min(modules.size - 1, int((pixel + 0.999) / step)));
  };
  int wrong = 0;
  for (int py = 0; py < 168; ++py) {
    const auto [y0, y1] = touched(py);
    for (int px = 0; px < 168; ++px) {
      const auto [x0, x1] = touched(px);
      int dark = 0, cells = 0;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x, ++cells) dark += modules.at(x, y);
      const QColor c = image.pixelColor(px, py);
      // Grey is wrong everywhere, also on a border between modules, so the drawing must not be
      // smoothed. On a border with mixed modules either black or white is accepted, as the other
      // two checks then do not apply.
      if (c != Qt::black && c != Qt::white) ++wrong;
      if (dark == cells && c != Qt::black) ++wrong;
      if (dark == 0 && c != Qt::white) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);

  InviteQr tooLong;
  // Just over 3000 bytes, more than the 2953 that the largest QR code holds at level L. Encoding
  // fails, and the widget must keep its size and name and stay white instead of showing part of a
  // code.
  tooLong.setLink(QStringLiteral("https://quorvel.example/?join=") + QString(3000, u'x'));
  EXPECT_TRUE(tooLong.modules().isEmpty());
  EXPECT_EQ(tooLong.size(), QSize(168, 168));
  EXPECT_EQ(tooLong.accessibleName(), QStringLiteral("QR-code van de uitnodigingslink"));
  const QImage blank = tooLong.grab().toImage();
  bool allWhite = true;
  // Looks at every third pixel in both directions, 56 × 56 points, which is enough to notice a
  // drawn code and saves reading the whole image.
  for (int y = 0; y < blank.height(); y += 3)
    for (int x = 0; x < blank.width(); x += 3) allWhite = allWhite && blank.pixelColor(x, y) == Qt::white;
  EXPECT_TRUE(allWhite);
}

TEST_F(ShareSheetTest, TheRoleMenuChangesEvenToTheSameRoleAndRemovesOnlyAfterYes) {
  open();
  click(QStringLiteral("share-member-role-u2"));
  ASSERT_TRUE(topIs(QStringLiteral("share-role-menu")));
  // Noor is an editor already. Choosing the same role again is still sent, so the server decides
  // and the list is read afresh.
  click(QStringLiteral("share-role-menu-editor"));
  test::waitUntil([&] { return writes().size() == 1; });
  waitIdle();
  EXPECT_EQ(writes(), std::vector<std::string>{R"(PATCH /api/boards/b1/members/u2 {"role":"editor"})"});
  // One read from the opening and one after the change. Waiting for the second keeps that reload
  // from replacing the rows while the next menu is being opened.
  test::waitUntil([&] { return gets("/api/boards/b1/members") == 2u; });
  // The first menu's items go before another menu opens.
  test::flushDeletes();

  for (const bool outside : {true, false}) {
    SCOPED_TRACE(outside ? "tap outside" : "Annuleren");
    click(QStringLiteral("share-member-role-u3"));
    click(QStringLiteral("share-role-menu-remove"));
    test::waitUntil([&] { return topIs(QStringLiteral("confirm-dialog")); });
    EXPECT_EQ(text(QStringLiteral("confirm-title")), QStringLiteral("Ali verwijderen?"));
    EXPECT_EQ(text(QStringLiteral("confirm-body")), QStringLiteral("Diegene ziet dit bord daarna niet meer."));
    EXPECT_EQ(key<Button>(QStringLiteral("confirm-ok"))->text(), QStringLiteral("Verwijderen"));
    if (outside) {
      auto* barrier = frame->navigator().top()->findChild<QWidget*>(QStringLiteral("route-barrier"));
      ASSERT_NE(barrier, nullptr);
      // A point in the corner of the barrier, away from the dialog in the middle, so the press
      // falls outside it.
      QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    } else {
      click(QStringLiteral("confirm-cancel"));
    }
    test::waitUntil([&] { return !topIs(QStringLiteral("confirm-dialog")); });
    test::flushDeletes();
  }
  // Still only the role change from the start: neither way of declining has sent a DELETE.
  EXPECT_EQ(writes().size(), 1u);

  click(QStringLiteral("share-member-role-u3"));
  click(QStringLiteral("share-role-menu-remove"));
  test::waitUntil([&] { return topIs(QStringLiteral("confirm-dialog")); });
  click(QStringLiteral("confirm-ok"));
  // A confirmed removal is followed by a reload of the list of boards. The sheet itself stays
  // open, unlike after leaving, because the user is still a member.
  test::waitUntil([&] { return gets("/api/boards") >= 1u; });
  waitIdle();
  EXPECT_EQ(writes().back(), "DELETE /api/boards/b1/members/u3");
  EXPECT_TRUE(topIs(QStringLiteral("share-sheet")));
}

// A name can contain a character that turns the reading direction, here U+202E, and would then
// reverse the words placed after it. Such a name is wrapped in U+2068 and U+2069, which confine
// the effect to the name. Ordinary names stay unwrapped, as the plain comparisons in the other
// tests show.
TEST_F(ShareSheetTest, AMembersNameKeepsItsDirectionToItselfInEveryTextItIsJoinedInto) {
  answer(
      "GET", "/api/boards/b1/members",
      R"([{"user_id":"u1","display_name":"\u202Eomed","email":"demo@quorvel.test","role":"owner","is_you":true},)"
      R"({"user_id":"u2","display_name":"\u202Eroon\nJ","email":"noor@quorvel.test","role":"editor","is_you":false}])");
  hasMembers = true;
  open();
  // Here the escapes are resolved by C++ itself. The same value is expected in the row, the
  // tooltip and the question, each time with the fixed words outside the closing U+2069.
  const QString noor = QStringLiteral("\u2068\u202Eroon J\u2069");
  EXPECT_EQ(key<ElidedLabel>(QStringLiteral("share-member-name-u1"))->text(),
            QStringLiteral("\u2068\u202Eomed\u2069 (jij)"));
  EXPECT_EQ(key<ElidedLabel>(QStringLiteral("share-member-name-u2"))->text(), noor);
  EXPECT_EQ(key<ShareRoleChip>(QStringLiteral("share-member-role-u2"))->toolTip(), QStringLiteral("Rol van ") + noor);
  click(QStringLiteral("share-member-role-u2"));
  click(QStringLiteral("share-role-menu-remove"));
  test::waitUntil([&] { return topIs(QStringLiteral("confirm-dialog")); });
  EXPECT_EQ(text(QStringLiteral("confirm-title")), noor + QStringLiteral(" verwijderen?"));
  click(QStringLiteral("confirm-cancel"));
  test::waitUntil([&] { return !topIs(QStringLiteral("confirm-dialog")); });
}

TEST_F(ShareSheetTest, OneActionAtATimeEveryControlThatWritesWaitsForTheRunningOne) {
  open();
  // The held DELETE keeps the sheet busy for as long as the test needs to try the other controls.
  auto gate = hold("DELETE", "/api/boards/b1/invites/i1");
  click(QStringLiteral("share-revoke-i1"));
  test::waitUntil([&] { return gate->reached(); });
  for (const char* name :
       {"share-create", "share-leave", "share-revoke-i1", "share-revoke-i2", "share-member-role-u2"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(enabled(QString::fromUtf8(name)));
  }
  // The pills only change what the next invitation will be and send nothing, so they remain usable
  // while an action runs.
  EXPECT_TRUE(enabled(QStringLiteral("share-role-viewer")));
  // A second action is not started, whichever way it is asked for.
  click(QStringLiteral("share-revoke-i2"));
  click(QStringLiteral("share-member-role-u2"));
  // Clicks by mouse are followed by clicks from code, since a shortcut or assistive tool need not
  // go through the pointer. A disabled button ignores both.
  key<QAbstractButton>(QStringLiteral("share-revoke-i2"))->click();
  key<QAbstractButton>(QStringLiteral("share-create"))->click();
  // Leaves time for a menu or request that was wrongly started to appear before their absence is
  // checked, here and in the list of writes at the end.
  waitForIdle();
  EXPECT_FALSE(topIs(QStringLiteral("share-role-menu")));
  gate->release();
  waitIdle();
  for (const char* name : {"share-create", "share-leave", "share-revoke-i2", "share-member-role-u2"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(enabled(QString::fromUtf8(name)));
  }
  EXPECT_EQ(writes(), std::vector<std::string>{"DELETE /api/boards/b1/invites/i1"});
}

TEST_F(ShareSheetTest, EveryFailedActionShowsItsMessageAtTheTopAndFreesTheSheet) {
  // Each case names the request that fails, its reply, the buttons that lead to it in order, and
  // the expected text. Two cases answer 409 with different texts, so the status alone does not
  // decide the message; the 500 shows the general text with its number.
  const struct {
    const char* name;
    std::string method;
    std::string path;
    int status;
    std::string body;
    std::vector<const char*> clicks;
    const char* message;
  } cases[] = {
      {"too many invitations",
       "POST",
       "/api/boards/b1/invites",
       409,
       R"({"error":"too many open invitations"})",
       {"share-create"},
       "Er staan al te veel uitnodigingen open. Trek er eerst een in."},
      {"role refused",
       "PATCH",
       "/api/boards/b1/members/u3",
       403,
       R"({"error":"no"})",
       {"share-member-role-u3", "share-role-menu-owner"},
       "Alleen een eigenaar van dit bord mag dit."},
      {"remove broken",
       "DELETE",
       "/api/boards/b1/members/u2",
       500,
       R"({"error":"kapot"})",
       {"share-member-role-u2", "share-role-menu-remove", "confirm-ok"},
       "De server gaf een onverwachte fout (500)."},
      {"last owner leaves",
       "DELETE",
       "/api/boards/b1/members/u1",
       409,
       R"({"error":"a board needs at least one owner"})",
       {"share-leave", "confirm-ok"},
       "Een bord heeft minstens één eigenaar. Maak eerst iemand anders eigenaar."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
    answer(c.method, c.path, c.body, c.status);
    open();
    for (const char* name : c.clicks) {
      // A later button exists only once the earlier click has opened its menu or dialog, so each
      // one is awaited before it is pressed.
      test::waitUntil([&] { return shown(QString::fromUtf8(name)); });
      click(QString::fromUtf8(name));
    }
    test::waitUntil([&] { return shown(QStringLiteral("share-error")); });
    waitIdle();
    EXPECT_EQ(text(QStringLiteral("share-error")), QString::fromUtf8(c.message));
    EXPECT_TRUE(enabled(QStringLiteral("share-create")));
    EXPECT_TRUE(topIs(QStringLiteral("share-sheet")));
    // The next action clears the message when it starts.
    auto gate = hold("DELETE", "/api/boards/b1/invites/i1");
    click(QStringLiteral("share-revoke-i1"));
    // Checked right after the click, with the reply still held, so the message is cleared by the
    // start of the action and not by its success.
    EXPECT_FALSE(shown(QStringLiteral("share-error")));
    test::waitUntil([&] { return gate->reached(); });
    gate->release();
    waitIdle();
    // Scripted replies outlast the frame. The failing one is replaced by a success so that it
    // cannot disturb the next case.
    answer(c.method, c.path, "", c.method == "POST" ? 201 : 204);
    frame.reset();
    test::flushDeletes();
  }
}

// A change whose answer was lost reads back the members or invitations before its outcome is told:
// what the server holds is a success, sent once; one it does not hold fails as before.
TEST_F(ShareSheetTest, AChangeWhoseAnswerWasLostIsCheckedAgainstWhatTheServerHolds) {
  const std::string member1 =
      R"({"user_id":"u1","display_name":"Demo Gebruiker","email":"demo@quorvel.test","role":"owner","is_you":true})";
  const std::string member2 =
      R"({"user_id":"u2","display_name":"Noor Jansen","email":"noor@quorvel.test","role":"editor","is_you":false})";
  const std::string ownerAli =
      R"({"user_id":"u3","display_name":"Ali","email":"ali@quorvel.test","role":"owner","is_you":false})";
  // The readPath is the list the sheet consults when the answer is lost, and held is what that
  // list contains if the change did reach the server.
  const struct {
    const char* name;
    std::string method;
    std::string path;
    std::vector<const char*> clicks;
    std::string readPath;
    std::string held;
  } cases[] = {
      {"a revoked invitation",
       "DELETE",
       "/api/boards/b1/invites/i1",
       {"share-revoke-i1"},
       "/api/boards/b1/invites",
       R"([{"id":"i2","role":"editor","expires_at":"2026-03-14T12:00:00Z","max_uses":1,"uses":0}])"},
      {"a new role",
       "PATCH",
       "/api/boards/b1/members/u3",
       {"share-member-role-u3", "share-role-menu-owner"},
       "/api/boards/b1/members",
       "[" + member1 + "," + member2 + "," + ownerAli + "]"},
      {"a member removed",
       "DELETE",
       "/api/boards/b1/members/u2",
       {"share-member-role-u2", "share-role-menu-remove", "confirm-ok"},
       "/api/boards/b1/members",
       "[" + member1 + "]"},
  };
  for (const auto& c : cases) {
    for (const bool made : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (made ? ", made" : ", not made"));
      container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
      // The previous round may have replaced one of the lists, so both start again from the state
      // before the change.
      answer("GET", "/api/boards/b1/invites", kShareInvites);
      answer("GET", "/api/boards/b1/members", test::shareMembers("owner"));
      // The connection breaks after the headers, so the sheet cannot tell from the answer alone
      // whether the change was made.
      script(c.method + " " + c.path, test::ScriptedReply::resetAfterHeaders(204));
      open();
      // Only after opening, because the sheet must first show the old state, with the row that is
      // to be clicked. In the other round the list stays unchanged, and the reading back finds
      // nothing done.
      if (made) answer("GET", c.readPath, c.held);
      server.clearRequests();
      for (const char* name : c.clicks) {
        test::waitUntil([&] { return shown(QString::fromUtf8(name)); });
        click(QString::fromUtf8(name));
      }
      // Before the request starts the sheet is not busy yet, and waitIdle could return at once.
      // Seeing the write first makes the idle state afterwards the end of this action.
      test::waitUntil([&] { return !writes().empty(); });
      waitIdle();
      // One write in both rounds: a lost answer leads to a read, not to sending the change a
      // second time.
      EXPECT_EQ(writes().size(), 1u);
      EXPECT_EQ(shown(QStringLiteral("share-error")), !made);
      if (!made) EXPECT_EQ(text(QStringLiteral("share-error")), kNoConnection);
      EXPECT_TRUE(enabled(QStringLiteral("share-create")));
      frame.reset();
      test::flushDeletes();
    }
  }
}

// A new invitation whose answer was lost is looked up among the open ones: one new since is listed
// and said to be made, though its code (only in the answer) cannot be shown; none fails as before.
TEST_F(ShareSheetTest, AnInvitationWhoseAnswerWasLostIsLookedUpAmongTheOpenOnes) {
  // Drops the closing bracket of the usual list and adds i3, an invitation with the same terms as
  // the sheet's starting choices.
  const std::string withI3 =
      kShareInvites.substr(0, kShareInvites.size() - 1) +
      R"(,{"id":"i3","role":"editor","expires_at":"2026-03-14T12:00:00Z","max_uses":1,"uses":0}])";
  // The ways an answer can go wrong: the connection breaks, a success has a body that is not JSON,
  // or the server plainly refuses. The first two leave the outcome open; a refusal settles it.
  enum class Loss { reset, unreadable, refused };
  const struct {
    const char* name;
    Loss loss;
    bool made;
  } cases[] = {
      {"a reset, made", Loss::reset, true},
      {"a reset, not made", Loss::reset, false},
      {"an unreadable success", Loss::unreadable, true},
      {"refused", Loss::refused, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
    answer("GET", "/api/boards/b1/invites", kShareInvites);
    script("POST /api/boards/b1/invites", c.loss == Loss::reset ? test::ScriptedReply::resetAfterHeaders(201)
                                          : c.loss == Loss::unreadable
                                              ? test::ScriptedReply::json(201, "<html>ok</html>")
                                              : test::ScriptedReply::json(500, R"({"error":"nee"})"));
    open();
    if (c.made) answer("GET", "/api/boards/b1/invites", withI3);
    server.clearRequests();
    click(QStringLiteral("share-create"));
    // An error text appears in all four cases, also when the invitation was made, because its code
    // is lost and the user has to act.
    test::waitUntil([&] { return shown(QStringLiteral("share-error")); });
    waitIdle();
    EXPECT_EQ(writes().size(), 1u);
    EXPECT_FALSE(shown(QStringLiteral("share-created")));
    if (c.made) {
      EXPECT_EQ(
          text(QStringLiteral("share-error")),
          QStringLiteral("De uitnodiging is gemaakt, maar de code kwam niet aan. Trek haar in en maak een nieuwe."));
      test::waitUntil([&] { return shown(QStringLiteral("share-invite-i3")); });
    } else {
      EXPECT_EQ(text(QStringLiteral("share-error")),
                c.loss == Loss::refused ? QStringLiteral("De server gaf een onverwachte fout (500).") : kNoConnection);
      // Counted from the cleared log. After a lost answer the list is read once to look for the
      // invitation; after a refusal there is nothing to look up, so it is not read at all.
      EXPECT_EQ(gets("/api/boards/b1/invites"), c.loss == Loss::refused ? 0u : 1u);
    }
    EXPECT_TRUE(enabled(QStringLiteral("share-create")));
    frame.reset();
    test::flushDeletes();
  }
}

// A member or invitation that cannot be read is left out; the others show, and the sheet says how
// many were left out.
TEST_F(ShareSheetTest, UnreadableMembersAndInvitationsAreLeftOutAndCounted) {
  // The first case appends a member with a number for an id, an invitation without its terms and a
  // bare 42, giving counts of 1 and 2 and so both the singular and plural texts. In the second
  // case nothing readable remains, yet the count is still told.
  const struct {
    const char* name;
    std::string members;
    std::string invites;
    QString membersText;
    QString invitesText;
    bool firstInvitation;  // shown
  } cases[] = {
      {"one member, two invitations",
       test::shareMembers("owner").substr(0, test::shareMembers("owner").size() - 1) + R"(,{"user_id":5}])",
       kShareInvites.substr(0, kShareInvites.size() - 1) + R"(,{"id":"i9","role":"viewer"},42])",
       QStringLiteral("1 lid kon niet worden gelezen."), QStringLiteral("2 uitnodigingen konden niet worden gelezen."),
       true},
      {"every invitation", test::shareMembers("owner"), R"([{"id":"i9"}])", QString(),
       QStringLiteral("1 uitnodiging kon niet worden gelezen."), false},
      {"all read", test::shareMembers("owner"), kShareInvites, QString(), QString(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
    answer("GET", "/api/boards/b1/members", c.members);
    answer("GET", "/api/boards/b1/invites", c.invites);
    hasMembers = true;
    // Waits for the lists itself, since with every invitation unreadable the list that open looks
    // for need not appear.
    open("owner", false);
    test::waitUntil([&] { return shown(QStringLiteral("share-members")) && gets("/api/boards/b1/invites") >= 1u; });
    waitIdle();
    // The readable neighbours of a broken entry are still listed.
    EXPECT_TRUE(shown(QStringLiteral("share-member-u3")));
    EXPECT_EQ(shown(QStringLiteral("share-invite-i1")), c.firstInvitation);
    EXPECT_EQ(shown(QStringLiteral("share-members-unreadable")), !c.membersText.isEmpty());
    if (!c.membersText.isEmpty()) EXPECT_EQ(text(QStringLiteral("share-members-unreadable")), c.membersText);
    EXPECT_EQ(shown(QStringLiteral("share-invites-unreadable")), !c.invitesText.isEmpty());
    if (!c.invitesText.isEmpty()) EXPECT_EQ(text(QStringLiteral("share-invites-unreadable")), c.invitesText);
    frame.reset();
    test::flushDeletes();
    // Otherwise the wait for the invitations in the next round would be met by this round's
    // request.
    server.clearRequests();
  }
}

TEST_F(ShareSheetTest, AFailedMemberListShowsItsMessageAndFailedInvitationsHideTheirSection) {
  answer("GET", "/api/boards/b1/members", R"({"error":"no"})", 403);
  answer("GET", "/api/boards/b1/invites", R"({"error":"kapot"})", 500);
  // Keeps open from replacing the scripted 403 with a working member list.
  hasMembers = true;
  open("owner", false);
  test::waitUntil([&] { return shown(QStringLiteral("share-members-error")); });
  test::waitUntil([&] { return gets("/api/boards/b1/invites") == 1u; });
  waitForIdle();
  EXPECT_EQ(text(QStringLiteral("share-members-error")), QStringLiteral("Alleen een eigenaar van dit bord mag dit."));
  // Leaving needs the user's own entry in the member list, so without that list the button is not
  // offered.
  EXPECT_FALSE(shown(QStringLiteral("share-leave")));
  EXPECT_FALSE(shown(QStringLiteral("share-members-loading")));
  // Only the list of open invitations disappears, without a message; making a new one does not
  // depend on it.
  EXPECT_FALSE(shown(QStringLiteral("share-invites")));
  // The rest of the sheet works.
  EXPECT_TRUE(shown(QStringLiteral("share-create")));
}

TEST_F(ShareSheetTest, LeavingAsksThenPopsToTheHomeAndAFailedReloadKeepsTheSheetWithItsMessage) {
  // In both rounds the leaving itself succeeds through the default 204; what differs is the reload
  // of the boards afterwards. The failing round comes first, and the next round scripts that route
  // again.
  for (const bool reloadFails : {true, false}) {
    SCOPED_TRACE(reloadFails ? "reload fails" : "reload works");
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
    server.clearRequests();
    answer("GET", "/api/boards", reloadFails ? R"({"error":"kapot"})" : "[]", reloadFails ? 500 : 200);
    open("editor");
    click(QStringLiteral("share-leave"));
    test::waitUntil([&] { return topIs(QStringLiteral("confirm-dialog")); });
    EXPECT_EQ(text(QStringLiteral("confirm-title")), QStringLiteral("Dit bord verlaten?"));
    EXPECT_EQ(text(QStringLiteral("confirm-body")),
              QStringLiteral("Je ziet het daarna niet meer. Een eigenaar kan je opnieuw uitnodigen."));
    EXPECT_EQ(key<Button>(QStringLiteral("confirm-ok"))->text(), QStringLiteral("Verlaten"));
    click(QStringLiteral("confirm-ok"));
    test::waitUntil([&] { return gets("/api/boards") >= 1u; });
    EXPECT_EQ(writes(), std::vector<std::string>{"DELETE /api/boards/b1/members/u1"});
    if (reloadFails) {
      test::waitUntil([&] { return shown(QStringLiteral("share-error")); });
      EXPECT_TRUE(topIs(QStringLiteral("share-sheet")));
      // Home, page and sheet are all still there. When the reload works, the sheet and the page
      // below it are both popped and only the home remains.
      EXPECT_EQ(frame->navigator().routes().size(), 3);
    } else {
      test::waitUntil([&] { return frame->navigator().routes().size() == 1; });
    }
    frame.reset();
    test::flushDeletes();
  }
}

TEST_F(ShareSheetTest, TabGoesThroughTheSheetTopToBottom) {
  open("owner", true, true);
  // The sheet opens on its first control there was while the members loaded: the first role pill.
  ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("share-role-editor"));
  // Starts on the first member chip that opens a menu; the user's own chip opens none.
  key(QStringLiteral("share-member-role-u2"))->setFocus(Qt::TabFocusReason);
  QStringList seen;
  // Eleven steps cover everything from u3's chip to the create button: one chip, the leave button,
  // two roles, three periods, three numbers of uses and the button itself. Each Tab goes to
  // whichever widget has the focus by then.
  for (int i = 0; i < 11; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(seen, (QStringList{"share-member-role-u3", "share-leave", "share-role-editor", "share-role-viewer",
                               "share-days-1", "share-days-7", "share-days-30", "share-uses-1", "share-uses-5",
                               "share-uses-25", "share-create"}));
  // A made invitation gives the focus back to the button once it is no longer busy.
  answer("POST", "/api/boards/b1/invites", shareNewInvite("i3", "ABCD-1234", 1, "editor"), 201);
  // The last Tab left the focus on the create button, so Return presses it. The button is disabled
  // while the request runs, which in Qt takes the focus away; the sheet has to give it back, and
  // that can be checked only after waitIdle.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  test::waitUntil([&] { return shown(QStringLiteral("share-created")); });
  waitIdle();
  EXPECT_EQ(QApplication::focusWidget(), key(QStringLiteral("share-create")));
}

}  // namespace
}  // namespace quorvel
