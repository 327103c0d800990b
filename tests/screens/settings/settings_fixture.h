#pragma once

// The settings screen and its dialogs in a root frame, on a state scope whose repository talks to
// the test server, with preferences in memory, timers the test moves and scripted time pickers.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/root_frame.h"
#include "app/state/theme_mode_provider.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_context.h"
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
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

inline std::string calendarJson(const std::string& id, const std::string& name, const std::string& extra = {}) {
  return R"({"id":")" + id + R"(","name":")" + name + R"(","host":"agenda.example.org")" + extra + "}";
}

inline std::string calendarsJson(int count) {
  std::string list = "[";
  for (int i = 1; i <= count; ++i) {
    if (i > 1) list += ",";
    list += calendarJson("c" + std::to_string(i), "Agenda " + std::to_string(i));
  }
  return list + "]";
}

class SettingsTest : public ScreenFixture {
protected:
  SettingsTest() {
    otherwise([](const RecordedRequest&) { return ScriptedReply::json(404, R"({"error":"not scripted"})"); });
    container.overrideWith(clockProvider, [this](Ref&) -> Clock { return [this] { return now; }; });
    // Real confirmations; the dates and times are scripted.
    pickers = realPickers(container);
    pickers.time = [this](QWidget*, QTime initial, const QString&) -> QCoro::Task<std::optional<QTime>> {
      pickerStarts.push_back(initial);
      co_return nextTime;
    };
    pickers.date = [](QWidget*, QDate, const DateChoice&) -> QCoro::Task<std::optional<QDate>> {
      co_return std::nullopt;
    };
  }

  ~SettingsTest() override {
    releaseGates();
    // Before the scripted answers go: a request still in flight reads them.
    server.stop();
    frame.reset();
  }

  // The next request of that method and path waits until the returned gate is released.
  std::shared_ptr<ReplyGate> hold(const std::string& method, const std::string& path) {
    return holdNext(method + " " + path);
  }

  // The frame with an empty page as its first route, in the given theme.
  void openFrame(ThemeMode mode = ThemeMode::light, QSize size = {900, 720}) {
    prefs->setString(QStringLiteral("theme_mode"), themeModeName(mode));
    theme.follow(container);
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(size);
    context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
    detach(frame->navigator().pushPage(new QWidget));
    showActive(frame.get());
  }

  // Shown on screen, not merely existing.
  bool shown(const QString& name) { return has(name) && key(name)->isVisibleTo(frame.get()); }
  using ScreenFixture::click;
  void click(const QString& name) { QTest::mouseClick(key<QAbstractButton>(name), Qt::LeftButton); }
  QString text(const QString& name) { return key<QLabel>(name)->text(); }
  int routeCount() { return int(frame->navigator().routes().size()); }
  bool topIs(const QString& name) {
    Route* top = frame->navigator().top();
    return top && (top->objectName() == name || !top->findChildren<QWidget*>(name).isEmpty());
  }
  // A tap on the scrim beside the dialog.
  void tapOutside() {
    auto* barrier = frame->navigator().top()->findChild<QWidget*>(QStringLiteral("route-barrier"));
    ASSERT_NE(barrier, nullptr);
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    flushDeletes();
  }

  std::vector<RecordedRequest> requestsOf(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const auto& request : server.requests()) {
      if (request.method == method && request.path == path) found.push_back(request);
    }
    return found;
  }

  // What the clock reads: how long ago a calendar was fetched is counted from it.
  QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
  std::optional<QTime> nextTime;
  std::vector<QTime> pickerStarts;
};

}  // namespace quorvel::test
