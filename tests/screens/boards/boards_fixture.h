#pragma once

// The boards home in a root frame, on a state scope whose repository talks to the test server,
// with preferences in memory and timers the test moves.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/root_frame.h"
#include "app/screens/boards/boards_screen.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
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
#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace quorvel::test {

inline std::string boardJson(const std::string& id, const std::string& name, const std::string& color,
                             const std::string& role = "owner", int members = 1) {
  return R"({"id":")" + id + R"(","name":")" + name + R"(","color":")" + color + R"(","position":1,"role":")" + role +
         R"(","member_count":)" + std::to_string(members) + "}";
}

inline std::string inboxJson(int count) {
  return R"({"board_id":"inbox","list_id":"inbox-list","card_count":)" + std::to_string(count) + "}";
}

class BoardsScreenTest : public ScreenFixture {
protected:
  BoardsScreenTest() {
    otherwise([](const RecordedRequest&) { return ScriptedReply::json(404, R"({"error":"not scripted"})"); });
    pickers = realPickers(container);
    answer("GET", "/api/boards", "[]");
    answer("GET", "/api/inbox", inboxJson(0));
  }

  ~BoardsScreenTest() override {
    releaseGates();
    // Before the scripted answers go: a request still in flight reads them.
    server.stop();
  }

  // From now on, every request of that method and path gets this reply (unless a queued one waits).
  // With `hold`, each such reply waits until it is released.
  void answer(const std::string& method, const std::string& path, std::string body, int status = 200,
              std::shared_ptr<ReplyGate> hold = {}) {
    ScriptedReply reply = ScriptedReply::json(status, std::move(body));
    reply.gate = std::move(hold);
    script(method + " " + path, std::move(reply));
  }
  std::shared_ptr<ReplyGate> gate() {
    auto made = std::make_shared<ReplyGate>();
    keepGate(made);
    return made;
  }

  // Builds the frame and the screen as the first route, in the given theme.
  void open(ThemeMode mode = ThemeMode::light, QSize size = {1000, 680}) {
    prefs->setString(QStringLiteral("theme_mode"), themeModeName(mode));
    theme.follow(container);
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(size);
    context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
    screen = new BoardsScreen(*context);
    detach(frame->navigator().pushPage(screen));
    showActive(frame.get());
  }

  using ScreenFixture::click;
  void click(const QString& name) { QTest::mouseClick(key<QAbstractButton>(name), Qt::LeftButton); }

  // The grid's tiles in reading order, by key.
  QStringList tileKeys() {
    flushDeletes();
    QList<QAbstractButton*> tiles =
        key(QStringLiteral("boards-grid"))->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(tiles.begin(), tiles.end(),
              [](QWidget* a, QWidget* b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); });
    QStringList keys;
    for (QWidget* tile : tiles) keys.append(tile->objectName());
    return keys;
  }

  std::vector<RecordedRequest> requestsOf(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const auto& request : server.requests()) {
      if (request.method == method && request.path == path) found.push_back(request);
    }
    return found;
  }

  BoardsScreen* screen = nullptr;
};

}  // namespace quorvel::test
