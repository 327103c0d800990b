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

class BoardsScreenTest : public ::testing::Test {
protected:
  BoardsScreenTest() {
    loadTestFonts();
    motion::setDurationScale(0);
    server.setFallback([this](const RecordedRequest& request) {
      std::lock_guard lock(_mutex);
      const auto found = _answers.find({request.method, request.path});
      return found == _answers.end() ? ScriptedReply::json(404, R"({"error":"not scripted"})") : found->second;
    });
    container.overrideWith(apiClientProvider, [this](Ref&) {
      return std::make_shared<ApiClient>([this] { return server.baseUrl(); },
                                         [] { return std::optional<QString>(QStringLiteral("tok")); },
                                         []() -> QCoro::Task<bool> { co_return false; });
    });
    container.overrideWith(preferenceStoreProvider, [this](Ref&) -> std::shared_ptr<PreferenceStore> { return prefs; });
    answer("GET", "/api/boards", "[]");
    answer("GET", "/api/inbox", inboxJson(0));
  }

  ~BoardsScreenTest() override {
    for (const auto& gate : _gates) gate->release();
    // Before the scripted answers go: a request still in flight reads them.
    server.stop();
  }

  // From now on, every request of that method and path gets this reply (unless a queued one waits).
  // With `hold`, each such reply waits until it is released.
  void answer(const std::string& method, const std::string& path, std::string body, int status = 200,
              std::shared_ptr<ReplyGate> hold = {}) {
    std::lock_guard lock(_mutex);
    ScriptedReply reply = ScriptedReply::json(status, std::move(body));
    reply.gate = std::move(hold);
    _answers[{method, path}] = std::move(reply);
  }
  std::shared_ptr<ReplyGate> gate() {
    _gates.push_back(std::make_shared<ReplyGate>());
    return _gates.back();
  }

  // Builds the frame and the screen as the first route, in the given theme.
  void open(ThemeMode mode = ThemeMode::light, QSize size = {1000, 680}) {
    prefs->setString(QStringLiteral("theme_mode"), themeModeName(mode));
    theme.follow(container);
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(size);
    screen = new BoardsScreen(context(), {.joinBoard = joinBoard});
    detach(frame->navigator().pushPage(screen));
    showActive(frame.get());
  }

  // The context of the screens on the frame; after open().
  ScreenContext context() { return screenContext(container, *frame, theme, timers, lifecycle, pickers); }

  template <typename T = QWidget>
  T* key(const QString& name) {
    return byKey<T>(frame.get(), name);
  }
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

  TestServer server;
  std::shared_ptr<MemoryPreferenceStore> prefs = std::make_shared<MemoryPreferenceStore>();
  ProviderContainer container;
  ThemeManager theme;
  ManualTimers timers;
  AppLifecycle lifecycle;
  Pickers pickers = realPickers(container);
  std::unique_ptr<RootFrame> frame;
  BoardsScreen* screen = nullptr;
  // The home's join dialog; set before open().
  std::function<QCoro::Task<std::optional<Board>>(QWidget*)> joinBoard;

private:
  std::mutex _mutex;
  std::map<std::pair<std::string, std::string>, ScriptedReply> _answers;
  std::vector<std::shared_ptr<ReplyGate>> _gates;
};

}  // namespace quorvel::test
