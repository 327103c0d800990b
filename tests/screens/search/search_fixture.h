/*
 * Gives the search tests a running page and short ways to script answers, type, and read back what
 * is shown and what was sent. The constructor builds the frame with an empty first page, and
 * open() then puts the search page above it, so a test calls open() before using the field, the
 * list or the result area. Answers are matched on the raw query string, so the order of its
 * parameters matters. Time moves only when a test advances the timers.
 */
#pragma once

// The search page, opened through openSearch over a stand-in home in a root frame, on a state scope
// whose repository talks to the test server, with timers the test moves.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/root_frame.h"
#include "app/screens/board/board_screen.h"
#include "app/screens/search/search_hit_list.h"
#include "app/screens/search/search_screen.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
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
#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorvel::test {

// The strings are pasted in unescaped, so a quote in a title would break the JSON. The board id is
// "b" plus the hit's id: hit 7 lies on board b7. The extra text must start with a comma, and it
// may repeat a key such as completed, where the later value counts.
inline std::string searchHitJson(const std::string& id, const std::string& title, const std::string& extra = "",
                                 const std::string& labels = "[]") {
  return R"({"id":")" + id + R"(","list_id":"l1","title":")" + title +
         R"(","position":0,"completed":false,"list_name":"Doen","board_id":"b)" + id +
         R"(","board_name":"Thuis","board_color":"#3fa66b","role":"owner","label_list":)" + labels + extra + "}";
}

class SearchScreenFixture : public ScreenFixture {
protected:
  SearchScreenFixture() {
    // The question mark is part of the key even when the query is empty. A GET with no script gets
    // an empty list, so a search nobody scripted ends as "nothing found" and not as an error.
    routeBy([](const RecordedRequest& request) { return request.method + " " + request.path + "?" + request.query; });
    otherwise(
        [](const RecordedRequest& request) { return ScriptedReply::json(200, request.method == "GET" ? "[]" : ""); });
    pickers = realPickers(container);
    theme.follow(container);
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(560, 720);
    detach(frame->navigator().pushPage(new QWidget));
    showActive(frame.get());
    // The context refers to the frame, so the frame must exist first.
    context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
  }
  ~SearchScreenFixture() override {
    frame.reset();
    flushDeletes();
    server.stop();
  }

  // The answer to GET /api/search with this raw query.
  void answer(const std::string& query, std::string body, int status = 200) {
    script("GET /api/search?" + query, ScriptedReply::json(status, std::move(body)));
  }
  std::shared_ptr<ReplyGate> hold(const std::string& query, std::string body) {
    return queueHeld("GET /api/search?" + query, ScriptedReply::json(200, std::move(body)));
  }

  void open() {
    openSearch(*context);
    waitUntil([&] { return hasKey(frame.get(), QStringLiteral("search-screen")); });
    frame->navigator().finishTransition();
    waitForIdle();
  }
  SearchScreen* screen() { return byKey<SearchScreen>(frame.get(), QStringLiteral("search-screen")); }
  QLineEdit* field() { return key<TextField>(QStringLiteral("search-field"))->lineEdit(); }
  void type(const QString& text) {
    // Keys go in one by one, as a user would type them, after the text already there. Only Latin-1
    // characters work: toLatin1 gives 0 for others.
    for (const QChar c : text) QTest::keyClick(field(), c.toLatin1());
  }
  QString area() { return key<QStackedWidget>(QStringLiteral("search-results"))->currentWidget()->objectName(); }
  std::vector<std::string> searches() const {
    std::vector<std::string> result;
    for (const auto& r : server.requests())
      if (r.path == "/api/search") result.push_back(r.query);
    return result;
  }
  SearchHitList* list() { return key<SearchHitList>(QStringLiteral("search-hits")); }
  // How many hits the list shows, or 0 while it is not on screen.
  int hits() {
    // Pending layout requests are handled first, so that visibility and row positions read
    // afterwards are up to date. A hidden list counts as 0, whatever rows it may still hold.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return list()->isVisibleTo(frame.get()) ? list()->count() : 0;
  }
  QStringList hitTitles() {
    QStringList titles;
    for (int i = 0; i < hits(); ++i) titles << list()->hit(i).card().card().title();
    return titles;
  }
};

}  // namespace quorvel::test
