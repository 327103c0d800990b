/*
 * Supplies the inbox tests with JSON for cards and boards, and with a fixture that serves it and
 * shows a page in a root frame. A test calls serveInbox() first, then makeFrame(), builds its page
 * from the context that this creates, and passes the page to show(). Serving again later changes
 * what the next refresh receives. The destructor lets held replies and writes finish before the
 * frame and the server go.
 */
#pragma once

// The inbox board "inbox" (list "inbox-list") behind the test server, a root frame over a stand-in
// home, a fixed clock (Wednesday 11 March 2026, 10:00) and timers the test moves.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/root_frame.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/clock.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/manual_timers.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/screen_context.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_until.h"
#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

// Joins raw JSON without escaping, so ids must be plain text and `extra` must start with a comma
// when it is not empty. inboxCard("a", 1) gives a card titled "Kaart a" at position 1.0 in the
// inbox list.
inline std::string inboxCard(const std::string& id, double position, const std::string& extra = "",
                             const std::string& listId = "inbox-list") {
  return R"({"id":")" + id + R"(","list_id":")" + listId + R"(","title":"Kaart )" + id + R"(","position":)" +
         nlohmann::json(position).dump() + R"(,"completed":false)" + extra + "}";
}
// No comma goes before the first item, so an empty vector gives "[]".
inline std::string inboxItems(const std::vector<std::string>& items) {
  std::string result = "[";
  for (std::size_t i = 0; i < items.size(); ++i) result += (i ? "," : "") + items[i];
  return result + "]";
}
// Adds a second list, "other", beside the inbox's own, so that a test can place a card on the
// board but outside the inbox.
inline std::string inboxBoard(const std::vector<std::string>& cards, const std::string& boardId = "inbox",
                              const std::string& listId = "inbox-list") {
  return R"({"board":{"id":")" + boardId + R"(","name":"Inbox","color":"#aabbcc","position":0},"role":"owner",)" +
         R"("lists":[{"id":")" + listId + R"(","board_id":")" + boardId +
         R"(","name":"Inbox","position":1,"archived":false},{"id":"other","board_id":")" + boardId +
         R"(","name":"Later","position":2,"archived":false}],"cards":)" + inboxItems(cards) +
         R"(,"labels":[],"cardLabels":[],"checklistItems":[]})";
}
// The ids have to match the defaults of inboxBoard(), as this reply names the board and list to
// show. The count stays 0 whatever cards a test serves.
inline const char* kInboxInfo = R"({"board_id":"inbox","list_id":"inbox-list","card_count":0})";

class InboxTest : public ScreenFixture {
protected:
  // Replaces the clock before a test can read anything from the container. The board itself has no
  // answer here, so each test serves its own.
  InboxTest() {
    container.overrideWith(clockProvider, [](Ref&) -> Clock { return [] { return kNow; }; });
    answer("GET", "/api/boards", "[]");
    answer("GET", "/api/inbox", kInboxInfo);
  }

  // Gates open first, since a reply still held would keep a write pending and the wait below would
  // not be met. A container without an API client has no writes to wait for.
  ~InboxTest() override {
    releaseGates();
    // Writes still on their way finish first, so nothing resumes into a torn-down container.
    if (container.contains(apiClientProvider))
      waitUntil([this] { return container.read(apiClientProvider)->pendingWrites() == 0; });
    // The widgets go while the container, theme and timers of the base class still exist, and
    // before the server they talk to stops.
    frame.reset();
    server.stop();
  }

  static inline const QDateTime kNow{QDate(2026, 3, 11), QTime(10, 0)};

  void serveInbox(std::string reply) { answer("GET", "/api/boards/inbox/full", std::move(reply)); }

  // The frame with a stand-in home and `page` pushed over it.
  void show(QWidget* page, QSize size = {900, 760}, ThemeMode mode = ThemeMode::light) {
    // The mode is stored before the theme starts following the container, so the theme finds it
    // there.
    prefs->setString(QStringLiteral("theme_mode"), themeModeName(mode));
    theme.follow(container);
    frame->resize(size);
    home = new QWidget;
    home->setObjectName(QStringLiteral("home-page"));
    detach(frame->navigator().pushPage(home));
    detach(frame->navigator().pushPage(page));
    showActive(frame.get());
    // Ends the page change at once, so that the page stands in its final place when the test looks
    // at it.
    frame->navigator().finishTransition();
    waitForIdle();
  }
  // The context refers to the frame, so both are made together. A test that replaces the frame
  // must call this again before it builds a page.
  void makeFrame() {
    frame = std::make_unique<RootFrame>(nullptr, timers);
    context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
  }

  // True when at least one widget of that name is visible, as hidden ones with the same name may
  // exist beside it. A missing name gives false.
  bool shows(const QString& name) {
    const auto found = frame->findChildren<QWidget*>(name);
    return std::any_of(found.begin(), found.end(), [](QWidget* w) { return w->isVisible(); });
  }
  using ScreenFixture::click;
  // The using line above keeps the click overloads of ScreenFixture reachable; declaring this one
  // alone would hide them.
  void click(const QString& name) { click(key(name)); }

  // Counts GET requests for exactly this path; each comparison adds 1 or 0.
  std::size_t fetches(const std::string& path) const {
    std::size_t count = 0;
    for (const auto& request : server.requests()) count += request.method == "GET" && request.path == path;
    return count;
  }
  // Waits for at least `count` writes and lets more pass, so a test that forbids extra ones checks
  // the size itself.
  void waitForWrites(std::size_t count) {
    waitUntil([&] { return writes().size() >= count; });
    waitForIdle();
  }
  QString message() const { return frame->messages().currentText(); }

  // Set by show() and null before it.
  QWidget* home = nullptr;
};

}  // namespace quorvel::test
