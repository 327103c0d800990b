#pragma once

// What a screen test stands on: the test server with scripted and held replies, a container whose
// api client talks to it and whose preferences live in memory, a theme, timers the test moves, a
// life-cycle, pickers, and the root frame once the test makes one. Teardown order stays with each
// fixture, so this base tears down nothing of its own.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/data/reply_records.h"
#include "app/root/root_frame.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/manual_timers.h"
#include "tests/support/test_server.h"
#include "tests/support/widgets.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

class ScreenFixture : public ::testing::Test {
protected:
  using RouteKey = std::function<std::string(const RecordedRequest&)>;
  using Otherwise = std::function<ScriptedReply(const RecordedRequest&)>;

  ScreenFixture() {
    loadTestFonts();
    motion::setDurationScale(0);
    server.setFallback([this](const RecordedRequest& request) { return routed(request); });
    container.overrideWith(apiClientProvider, [this](Ref&) {
      auto api = std::make_shared<ApiClient>([this] { return server.baseUrl(); },
                                             [] { return std::optional<QString>(QStringLiteral("tok")); },
                                             []() -> QCoro::Task<bool> { co_return false; });
      watchCalls(api);
      return api;
    });
    container.overrideWith(preferenceStoreProvider, [this](Ref&) -> std::shared_ptr<PreferenceStore> { return prefs; });
  }

  static std::string methodAndPath(const RecordedRequest& request) { return request.method + " " + request.path; }

  // How a request finds its scripted reply, and what it gets when none is scripted.
  void routeBy(RouteKey key) {
    std::lock_guard lock(_mutex);
    _routeKey = std::move(key);
  }
  void otherwise(Otherwise reply) {
    std::lock_guard lock(_mutex);
    _otherwise = std::move(reply);
  }

  // Every request under `key` from now on.
  void script(const std::string& key, ScriptedReply reply) {
    std::lock_guard lock(_mutex);
    _answers.insert_or_assign(key, std::move(reply));
  }
  // The next request under `key` only, before what is scripted.
  void queue(const std::string& key, ScriptedReply reply) {
    std::lock_guard lock(_mutex);
    _queued[key].push_back(std::move(reply));
  }

  // The next request under `key` only, held until its gate is released.
  std::shared_ptr<ReplyGate> queueHeld(const std::string& key, ScriptedReply reply) {
    reply.gate = std::make_shared<ReplyGate>();
    queue(key, reply);
    return reply.gate;
  }

  void answer(const std::string& method, const std::string& path, std::string body, int status = 200) {
    script(method + " " + path, ScriptedReply::json(status, std::move(body)));
  }
  // The next such request only; with a gate it waits until released.
  std::shared_ptr<ReplyGate> once(const std::string& method, const std::string& path, std::string body,
                                  int status = 200, bool held = false) {
    ScriptedReply reply = ScriptedReply::json(status, std::move(body));
    if (held) keepGate(reply.gate = std::make_shared<ReplyGate>());
    queue(method + " " + path, reply);
    return reply.gate;
  }
  // The next request under `key` waits, with whatever reply it gets, until the gate is released.
  std::shared_ptr<ReplyGate> holdNext(const std::string& key) {
    auto gate = std::make_shared<ReplyGate>();
    keepGate(gate);
    std::lock_guard lock(_mutex);
    _holdNext.insert_or_assign(key, gate);
    return gate;
  }
  // A gate that releaseGates() opens.
  void keepGate(std::shared_ptr<ReplyGate> gate) { _gates.push_back(std::move(gate)); }
  void releaseGates() {
    for (const auto& gate : _gates) gate->release();
  }

  // Lays out what changed and runs what was posted. Enough only where no reply is awaited.
  virtual void settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      flushDeletes();
    }
  }

  // Returns once no call is in flight but those the server holds at a gate, every other request
  // that reached the server was answered, and what the answers posted has run: a few turns in a
  // row without a call, so that "nothing was sent" holds too. The deadline only ends a test that
  // would otherwise hang; a loaded machine under the sanitizers can take seconds for one reply.
  void waitForIdle() {
    QDeadlineTimer deadline(60000);
    for (int quiet = 0; quiet < 3;) {
      settle();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      quiet = idle() ? quiet + 1 : 0;
      if (quiet == 0 && deadline.hasExpired()) {
        ADD_FAILURE() << "still busy after a minute: " << callsInFlight() << " calls in flight, "
                      << server.openRequests() << " requests open, " << server.heldRequests() << " held";
        return;
      }
    }
  }

  // Api clients this fixture's container made, whose calls waitForIdle() waits for. A fixture that
  // makes its own api client hands it here.
  void watchCalls(const std::shared_ptr<ApiClient>& api) { _apis.push_back(api); }

  template <typename T = QWidget>
  T* key(const QString& name) {
    return byKey<T>(frame.get(), name);
  }
  template <typename T = QWidget>
  T* keyIn(const QString& parent, const QString& name) {
    return byKey<T>(key(parent), name);
  }
  bool has(const QString& name) { return hasKey(frame.get(), name); }
  void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

  // The requests other than GET, in the order they came.
  std::vector<RecordedRequest> writes() const {
    std::vector<RecordedRequest> found;
    for (const auto& request : server.requests()) {
      if (request.method != "GET") found.push_back(request);
    }
    return found;
  }

  // The window point at `at` in `widget`, its centre unless given.
  QPoint inWindow(QWidget* widget, std::optional<QPoint> at = std::nullopt) const {
    return widget->mapTo(frame.get(), at.value_or(widget->rect().center()));
  }
  QWindow* window() const { return frame->windowHandle(); }

private:
  // Declared before the server, so a request still in flight during teardown finds them.
  std::mutex _mutex;
  RouteKey _routeKey = methodAndPath;
  Otherwise _otherwise = [](const RecordedRequest&) { return ScriptedReply::json(200, "{}"); };
  std::map<std::string, ScriptedReply> _answers;
  std::map<std::string, std::vector<ScriptedReply>> _queued;
  std::vector<std::shared_ptr<ReplyGate>> _gates;
  std::vector<std::weak_ptr<ApiClient>> _apis;
  std::map<std::string, std::shared_ptr<ReplyGate>> _holdNext;

protected:
  TestServer server;
  std::shared_ptr<MemoryPreferenceStore> prefs = std::make_shared<MemoryPreferenceStore>();
  ProviderContainer container;
  ThemeManager theme;
  ManualTimers timers;
  AppLifecycle lifecycle;
  Pickers pickers;
  std::unique_ptr<RootFrame> frame;
  std::optional<ScreenContext> context;

private:
  int callsInFlight() const {
    int calls = 0;
    for (const auto& api : _apis)
      if (const auto alive = api.lock()) calls += alive->pendingCalls();
    return calls;
  }
  // A held request stands for one call in flight: the test releases it when it is ready.
  bool idle() const {
    const int held = server.heldRequests();
    return server.openRequests() == held && callsInFlight() <= held && repliesAwaitedFromWorker() == 0;
  }

  ScriptedReply routed(const RecordedRequest& request) {
    std::lock_guard lock(_mutex);
    const std::string key = _routeKey(request);
    ScriptedReply reply = replyFor(key, request);
    if (auto held = _holdNext.find(key); held != _holdNext.end()) {
      reply.gate = held->second;
      _holdNext.erase(held);
    }
    return reply;
  }
  ScriptedReply replyFor(const std::string& key, const RecordedRequest& request) {
    if (auto queued = _queued.find(key); queued != _queued.end() && !queued->second.empty()) {
      ScriptedReply reply = queued->second.front();
      queued->second.erase(queued->second.begin());
      return reply;
    }
    if (auto found = _answers.find(key); found != _answers.end()) return found->second;
    return _otherwise(request);
  }
};

}  // namespace quorvel::test
