#pragma once

// The inbox board "inbox" (list "inbox-list") behind the test server, a root frame over a stand-in
// home, a fixed clock (Wednesday 11 March 2026, 10:00) and timers the test moves.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/shell/message_bar.h"
#include "app/shell/navigator.h"
#include "app/shell/root_frame.h"
#include "app/shell/screen_context.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/pickers.h"
#include "platform/clock.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/manual_timers.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/screen_context.h"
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

inline std::string inboxCard(const std::string& id, double position, const std::string& extra = "",
                             const std::string& listId = "inbox-list") {
  return R"({"id":")" + id + R"(","list_id":")" + listId + R"(","title":"Kaart )" + id + R"(","position":)" +
         nlohmann::json(position).dump() + R"(,"completed":false)" + extra + "}";
}
inline std::string inboxItems(const std::vector<std::string>& items) {
  std::string result = "[";
  for (std::size_t i = 0; i < items.size(); ++i) result += (i ? "," : "") + items[i];
  return result + "]";
}
inline std::string inboxBoard(const std::vector<std::string>& cards, const std::string& boardId = "inbox",
                              const std::string& listId = "inbox-list") {
  return R"({"board":{"id":")" + boardId + R"(","name":"Inbox","color":"#aabbcc","position":0},"role":"owner",)" +
         R"("lists":[{"id":")" + listId + R"(","board_id":")" + boardId +
         R"(","name":"Inbox","position":1,"archived":false},{"id":"other","board_id":")" + boardId +
         R"(","name":"Later","position":2,"archived":false}],"cards":)" + inboxItems(cards) +
         R"(,"labels":[],"cardLabels":[],"checklistItems":[]})";
}
inline const char* kInboxInfo = R"({"board_id":"inbox","list_id":"inbox-list","card_count":0})";

class InboxTest : public ::testing::Test {
protected:
  InboxTest() {
    loadTestFonts();
    motion::setDurationScale(0);
    server.setFallback([this](const RecordedRequest& request) {
      std::lock_guard lock(_mutex);
      auto queued = _queued.find({request.method, request.path});
      if (queued != _queued.end() && !queued->second.empty()) {
        ScriptedReply reply = queued->second.front();
        queued->second.erase(queued->second.begin());
        return reply;
      }
      const auto found = _answers.find({request.method, request.path});
      return found == _answers.end() ? ScriptedReply::json(200, "{}") : found->second;
    });
    container.overrideWith(apiClientProvider, [this](Ref&) {
      return std::make_shared<ApiClient>([this] { return server.baseUrl(); },
                                         [] { return std::optional<QString>(QStringLiteral("tok")); },
                                         []() -> QCoro::Task<bool> { co_return false; });
    });
    container.overrideWith(preferenceStoreProvider, [this](Ref&) -> std::shared_ptr<PreferenceStore> { return prefs; });
    container.overrideWith(clockProvider, [](Ref&) -> Clock { return [] { return kNow; }; });
    answer("GET", "/api/boards", "[]");
    answer("GET", "/api/inbox", kInboxInfo);
  }

  ~InboxTest() override {
    for (const auto& gate : _gates) gate->release();
    frame.reset();
    server.stop();
  }

  static inline const QDateTime kNow{QDate(2026, 3, 11), QTime(10, 0)};

  void answer(const std::string& method, const std::string& path, std::string body, int status = 200) {
    std::lock_guard lock(_mutex);
    _answers[{method, path}] = ScriptedReply::json(status, std::move(body));
  }
  // The next such request only; with a gate it waits until released.
  std::shared_ptr<ReplyGate> once(const std::string& method, const std::string& path, std::string body,
                                  int status = 200, bool held = false) {
    std::lock_guard lock(_mutex);
    ScriptedReply reply = ScriptedReply::json(status, std::move(body));
    if (held) {
      reply.gate = std::make_shared<ReplyGate>();
      _gates.push_back(reply.gate);
    }
    _queued[{method, path}].push_back(reply);
    return reply.gate;
  }
  void serveInbox(std::string reply) { answer("GET", "/api/boards/inbox/full", std::move(reply)); }

  // The frame with a stand-in home and `page` pushed over it.
  void show(QWidget* page, QSize size = {900, 760}, ThemeMode mode = ThemeMode::light) {
    prefs->setString(QStringLiteral("theme_mode"), themeModeName(mode));
    theme.follow(container);
    frame->resize(size);
    home = new QWidget;
    home->setObjectName(QStringLiteral("home-page"));
    detach(frame->navigator().pushPage(home));
    detach(frame->navigator().pushPage(page));
    showActive(frame.get());
    frame->navigator().finishTransition();
    settle();
  }
  void makeFrame() {
    frame = std::make_unique<RootFrame>(nullptr, timers);
    context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
  }

  void settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      flushDeletes();
    }
  }

  template <typename T = QWidget>
  T* key(const QString& name) {
    return byKey<T>(frame.get(), name);
  }
  bool has(const QString& name) { return hasKey(frame.get(), name); }
  bool shows(const QString& name) {
    const auto found = frame->findChildren<QWidget*>(name);
    return std::any_of(found.begin(), found.end(), [](QWidget* w) { return w->isVisible(); });
  }
  void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
  void click(const QString& name) { click(key(name)); }

  std::vector<RecordedRequest> writes() const {
    std::vector<RecordedRequest> found;
    for (const auto& request : server.requests()) {
      if (request.method != "GET") found.push_back(request);
    }
    return found;
  }
  std::size_t fetches(const std::string& path) const {
    std::size_t count = 0;
    for (const auto& request : server.requests()) count += request.method == "GET" && request.path == path;
    return count;
  }
  void waitForWrites(std::size_t count) {
    waitUntil([&] { return writes().size() >= count; });
    settle();
  }
  QString message() const { return frame->messages().currentText(); }

  QWindow* window() const { return frame->windowHandle(); }
  QPoint inWindow(QWidget* widget) const { return widget->mapTo(frame.get(), widget->rect().center()); }

  TestServer server;
  std::shared_ptr<MemoryPreferenceStore> prefs = std::make_shared<MemoryPreferenceStore>();
  ProviderContainer container;
  ThemeManager theme;
  ManualTimers timers;
  AppLifecycle lifecycle;
  Pickers pickers;
  std::unique_ptr<RootFrame> frame;
  std::optional<ScreenContext> context;
  QWidget* home = nullptr;

private:
  std::mutex _mutex;
  std::map<std::pair<std::string, std::string>, ScriptedReply> _answers;
  std::map<std::pair<std::string, std::string>, std::vector<ScriptedReply>> _queued;
  std::vector<std::shared_ptr<ReplyGate>> _gates;
};

}  // namespace quorvel::test
