/*
 * Gives the sharing tests their server replies and a fixture that opens the sheet and operates it
 * as a user would. Replies are scripted first; open then loads the board, builds frame and
 * context, pushes the pages and waits until the sheet has its lists. After that the helpers find
 * widgets by name inside the frame, while writes and gets read the server's request log. A test
 * that opens more than once must first reset frame and flush the deletes, because the container,
 * the server and its scripted replies live on between openings.
 */
#pragma once

// The sharing sheet of board "b1" over a page above a stand-in home, on a state scope whose
// repository talks to the test server, with timers the test moves.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/root_frame.h"
#include "app/screens/board/board_screen.h"
#include "app/screens/sharing/invite_qr.h"
#include "app/screens/sharing/share_parts.h"
#include "app/screens/sharing/share_sheet.h"
#include "app/state/board_workspace_notifier.h"
#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/plain_label.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/await.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/manual_timers.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/screen_context.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_until.h"
#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorvel::test {

// An empty board, since the sheet needs only its name and the user's role. The role is pasted in
// unescaped and decides whether the user gets an owner's controls.
inline std::string shareBoard(const std::string& role) {
  return R"({"board":{"id":"b1","name":"Verbouwing","color":"#3fa66b","position":0,"member_count":3},"role":")" + role +
         R"(","lists":[],"cards":[],"labels":[],"cardLabels":[],"checklistItems":[]})";
}

// The user "u1" with the given role, "u2" an editor and "u3" a viewer.
inline std::string shareMembers(const std::string& yourRole) {
  // Only u1 follows the argument. With "editor" or "viewer" the list therefore holds no owner at
  // all, which matters to tests that look for one.
  return R"([{"user_id":"u1","display_name":"Demo Gebruiker","email":"demo@quorvel.test","role":")" + yourRole +
         R"(","is_you":true},)"
         R"({"user_id":"u2","display_name":"Noor Jansen","email":"noor@quorvel.test","role":"editor","is_you":false},)"
         R"({"user_id":"u3","display_name":"Ali","email":"ali@quorvel.test","role":"viewer","is_you":false}])";
}

// Tests add invitations by cutting off the last character and appending more JSON, so the text
// must keep ending in "]" with nothing after it. The times are noon UTC, which is the same
// calendar day from twelve hours behind UTC to just under twelve ahead, so the dates on screen
// hold in those zones.
inline const std::string kShareInvites =
    R"([{"id":"i1","role":"viewer","expires_at":"2026-02-03T12:00:00Z","max_uses":5,"uses":0},)"
    R"({"id":"i2","role":"editor","expires_at":"2026-03-14T12:00:00Z","max_uses":1,"uses":0}])";

// The answer to making an invitation. Unlike the entries of the open list it carries the code and
// a link ending in that code. The uses argument fills max_uses; the number already used stays 0.
inline std::string shareNewInvite(const std::string& id, const std::string& code, int uses, const std::string& role) {
  return R"({"id":")" + id + R"(","role":")" + role + R"(","expires_at":"2026-03-14T12:00:00Z","max_uses":)" +
         std::to_string(uses) + R"(,"uses":0,"code":")" + code + R"(","link":"http://127.0.0.1/?join=)" + code +
         R"("})";
}

class ShareSheetFixture : public ScreenFixture {
protected:
  ShareSheetFixture() {
    // Any route a test leaves unscripted still succeeds: a GET gives an empty list and a write
    // gives 204 without a body. That is why a revoke or a leave works in tests that script only
    // the lists.
    otherwise([](const RecordedRequest& request) {
      return ScriptedReply::json(request.method == "GET" ? 200 : 204, request.method == "GET" ? "[]" : "");
    });
    pickers = realPickers(container);
    theme.follow(container);
    answer("GET", "/api/boards/b1/invites", kShareInvites);
  }
  ~ShareSheetFixture() override {
    // The widgets go first, with their delayed deletes, while everything they refer to still
    // exists. Only then does the server stop, so no widget is left that could still ask it
    // something.
    frame.reset();
    flushDeletes();
    server.stop();
  }

  // The returned gate reports when the request has arrived and sends the reply on release, which
  // lets a test look at the busy sheet. The defaults, 204 and no body, suit a DELETE.
  std::shared_ptr<ReplyGate> hold(const std::string& method, const std::string& path, int status = 204,
                                  std::string body = "") {
    return queueHeld(method + " " + path, ScriptedReply::json(status, std::move(body)));
  }

  // The board loaded with the user as `role`, then the sheet opened over a page above the home:
  // the board's own page and its share button, or a stand-in page.
  void open(const std::string& role = "owner", bool waitForMembers = true, bool fromBoard = false) {
    answer("GET", "/api/boards/b1/full", shareBoard(role));
    // A test with its own member list sets hasMembers before calling open; otherwise this line
    // would replace that list with the usual three members.
    if (!hasMembers) answer("GET", "/api/boards/b1/members", shareMembers(role));
    // The board is loaded before the frame exists, so the sheet knows the user's role from its
    // first moment.
    await(container.future(boardWorkspaceProvider(QStringLiteral("b1"))));
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(640, 900);
    // The context refers to the frame, so each open builds it again, and only after the new frame
    // is there.
    context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
    // This page is the home, the next one the page the sheet belongs to. With the sheet on top
    // that makes three routes; leaving the board goes back to this one.
    detach(frame->navigator().pushPage(new QWidget));
    QWidget* page = fromBoard ? new BoardScreen(*context, QStringLiteral("b1")) : new QWidget;
    detach(frame->navigator().pushPage(page));
    frame->navigator().finishTransition();
    showActive(frame.get());
    if (fromBoard) {
      QTest::mouseClick(byKey<QAbstractButton>(page, QStringLiteral("share-button")), Qt::LeftButton);
    } else {
      detach(showShareSheet(*context, page, QStringLiteral("b1")));
    }
    waitUntil([&] { return hasKey(frame.get(), QStringLiteral("share-sheet")); });
    // Pass false for waitForMembers when a list is scripted to fail or to be unreadable, because
    // these names may then never show and the wait would not end well. The invitations are awaited
    // only for an owner, since other roles do not get them.
    if (waitForMembers) waitUntil([&] { return shown(QStringLiteral("share-members")); });
    if (waitForMembers && role == "owner") waitUntil([&] { return shown(QStringLiteral("share-invites")); });
    waitForIdle();
  }

  // Tells whether anything between the widget and the frame is hidden, not whether the user can
  // see it: a row scrolled out of view counts as shown. The has check comes first so that a widget
  // that does not exist gives a plain false.
  bool shown(const QString& name) { return has(name) && key(name)->isVisibleTo(frame.get()); }
  bool enabled(const QString& name) { return key(name)->isEnabled(); }
  // A click where the pointer would be: the sheet's body scrolled to the button, and the button
  // laid out where the pointer finds it (rows that just came may still be moving).
  void click(const QString& name) {
    auto* button = key<QAbstractButton>(name);
    QScrollArea* area = nullptr;
    // Finds the nearest scroll area around the button. Buttons in a menu or dialog may have none,
    // and then the scrolling is skipped.
    for (QWidget* up = button->parentWidget(); up && !area; up = up->parentWidget())
      area = qobject_cast<QScrollArea*>(up);
    // Repeated until the widget at the button's centre is the button or something inside it, such
    // as a label. Pending layouts run first, because scrolling to a row without its final place
    // would aim wrong. Only the position is awaited, so a disabled button can be clicked too, and
    // then ignores it.
    waitUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      if (area) area->ensureWidgetVisible(button);
      QWidget* window = button->window();
      QWidget* at = window->childAt(button->mapTo(window, button->rect().center()));
      return at == button || button->isAncestorOf(at);
    });
    QTest::mouseClick(button, Qt::LeftButton);
  }
  QString text(const QString& name) { return key<QLabel>(name)->text(); }
  // Looks at the top route only, by its own name or that of any widget inside it; a sheet under an
  // open dialog therefore gives false.
  bool topIs(const QString& name) {
    Route* top = frame->navigator().top();
    return top && (top->objectName() == name || !top->findChildren<QWidget*>(name).isEmpty());
  }
  // The writes in the order they arrived, as "METHOD path body", with the last part left out when
  // there is no body. Comparing the whole list shows at once that nothing else was sent.
  std::vector<std::string> writes() const {
    std::vector<std::string> result;
    for (const auto& r : server.requests())
      if (r.method != "GET") result.push_back(r.method + " " + r.path + (r.body.empty() ? "" : " " + r.body));
    return result;
  }
  // The path must match exactly, so a count for "/api/boards" leaves out "/api/boards/b1/members".
  // Like writes, it counts since the log was last cleared.
  std::size_t gets(const std::string& path) const {
    std::size_t n = 0;
    for (const auto& r : server.requests()) n += r.method == "GET" && r.path == path;
    return n;
  }
  // Waits for the sheet's own busy flag, where waitForIdle waits for the application to settle. It
  // looks the sheet up by name, so the sheet must still exist.
  void waitIdle() {
    waitUntil([&] { return !key<ShareSheet>(QStringLiteral("share-sheet"))->isBusy(); });
  }

  // Stays true for later openings in the same test; open does not set it back.
  bool hasMembers = false;
};

}  // namespace quorvel::test
