#pragma once

// The board page of board "b1" in a root frame above a stand-in home, on a state scope whose
// repository talks to the test server, with a fixed clock and timers the test moves.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/root_frame.h"
#include "app/screens/board/board_screen.h"
#include "app/state/auto_refresh_providers.h"
#include "app/state/board_workspace_notifier.h"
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

inline std::string boardCard(const std::string& id, const std::string& listId, double position,
                             const std::string& extra = "") {
  return R"({"id":")" + id + R"(","list_id":")" + listId + R"(","title":"Kaart )" + id + R"(","position":)" +
         nlohmann::json(position).dump() + R"(,"completed":false)" + extra + "}";
}
inline std::string boardList(const std::string& id, double position, bool archived = false) {
  return R"({"id":")" + id + R"(","board_id":"b1","name":"Lijst )" + id + R"(","position":)" +
         nlohmann::json(position).dump() + R"(,"archived":)" + (archived ? "true" : "false") + "}";
}
inline std::string boardItems(const std::vector<std::string>& items) {
  std::string result = "[";
  for (std::size_t i = 0; i < items.size(); ++i) result += (i ? "," : "") + items[i];
  return result + "]";
}
inline std::string boardReply(const std::vector<std::string>& lists, const std::vector<std::string>& cards,
                              const std::string& role = "owner", const std::string& labels = "[]",
                              const std::string& cardLabels = "[]") {
  return R"({"board":{"id":"b1","name":"Verbouwing","color":"#aabbcc","position":0},"role":")" + role +
         R"(","lists":)" + boardItems(lists) + R"(,"cards":)" + boardItems(cards) + R"(,"labels":)" + labels +
         R"(,"cardLabels":)" + cardLabels + R"(,"checklistItems":[]})";
}
// Three lists: l1 holds a, b and c, l2 holds d, l3 is empty.
inline std::string threeLists(const std::string& role = "owner") {
  return boardReply(
      {boardList("l1", 1), boardList("l2", 2), boardList("l3", 3)},
      {boardCard("a", "l1", 1), boardCard("b", "l1", 2), boardCard("c", "l1", 3), boardCard("d", "l2", 1)}, role);
}

class BoardScreenTest : public ScreenFixture {
protected:
  BoardScreenTest() {
    container.overrideWith(clockProvider,
                           [](Ref&) -> Clock { return [] { return QDateTime(QDate(2026, 3, 11), QTime(10, 0)); }; });
    answer("GET", "/api/boards", "[]");
  }

  ~BoardScreenTest() override {
    releaseGates();
    frame.reset();
    server.stop();
  }

  void serveBoard(std::string reply) { answer("GET", "/api/boards/b1/full", std::move(reply)); }

  // The frame with a stand-in home and the board page on top, once its content shows.
  void open(std::string reply = threeLists(), ThemeMode mode = ThemeMode::light, QSize size = {1100, 720}) {
    serveBoard(std::move(reply));
    showBoard(mode, size);
    waitUntil([&] { return key(QStringLiteral("board-row"))->isVisible(); });
    waitForIdle();
  }

  // The frame and the board page, whose first load the server refuses with `status`.
  void openFailing(int status) {
    answer("GET", "/api/boards/b1/full", R"({"error":"kapot"})", status);
    showBoard(ThemeMode::light, {1100, 720});
    waitUntil([&] { return key(QStringLiteral("board-error"))->isVisible(); });
    waitForIdle();
  }

  void showBoard(ThemeMode mode, QSize size) {
    prefs->setString(QStringLiteral("theme_mode"), themeModeName(mode));
    theme.follow(container);
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(size);
    context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
    home = new QWidget;
    home->setObjectName(QStringLiteral("home-page"));
    detach(frame->navigator().pushPage(home));
    screen = new BoardScreen(*context, QStringLiteral("b1"));
    detach(frame->navigator().pushPage(screen));
    showActive(frame.get());
    frame->navigator().finishTransition();
  }

  std::size_t boardFetches() const {
    std::size_t count = 0;
    for (const auto& request : server.requests())
      count += request.method == "GET" && request.path == "/api/boards/b1/full";
    return count;
  }

  // A long press on `widget`, held until it is picked up.
  void pickUp(QWidget* widget) {
    const QPoint at = inWindow(widget);
    QTest::mousePress(window(), Qt::LeftButton, {}, at);
    timers.advance(std::chrono::milliseconds(500));
    _pointer = at;
  }
  // Moves the pointer over `widget` (at `at` in it, else its middle) in a few steps.
  void moveOver(QWidget* widget, std::optional<QPoint> at = std::nullopt) {
    const QPoint to = inWindow(widget, at);
    for (int step = 1; step <= 3; ++step) QTest::mouseMove(window(), _pointer + (to - _pointer) * step / 3);
    _pointer = to;
    waitForIdle();
    // Again where it now is: the slot that opened on the way may have moved what lies there.
    QTest::mouseMove(window(), inWindow(widget, at));
    _pointer = inWindow(widget, at);
  }
  QPoint pointer() const { return _pointer; }
  void release() { QTest::mouseRelease(window(), Qt::LeftButton, {}, _pointer); }

  bool dragActive() { return container.read(dragActiveProvider); }

  // The ids of the tiles of a column, top to bottom.
  QStringList tilesOf(const QString& listId) {
    waitForIdle();
    QWidget* column = key(QStringLiteral("list-column-") + listId);
    QList<QWidget*> tiles;
    for (QWidget* w : column->findChildren<QWidget*>()) {
      if (w->objectName().startsWith(QStringLiteral("card-tile-")) && w->isVisibleTo(column)) tiles.append(w);
    }
    std::sort(tiles.begin(), tiles.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QStringList ids;
    for (QWidget* w : tiles) ids.append(w->objectName().mid(QStringLiteral("card-tile-").size()));
    return ids;
  }

  QWidget* home = nullptr;
  BoardScreen* screen = nullptr;

private:
  QPoint _pointer;
};

}  // namespace quorvel::test
