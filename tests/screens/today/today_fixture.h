/*
 * Turns short card descriptions into the server's JSON and serves them to a real TodayScreen,
 * which tests work by object name. The constructor sets the clock and a default answer for each
 * path; a test replaces the answers it cares about and then calls open(), which builds theme,
 * frame, context and pages in that order. After that the test clicks, waits until idle, and reads
 * texts or the requests that the server recorded.
 */
#pragma once

// The "Vandaag" page in a root frame above a stand-in home, on a state scope whose repository
// talks to the test server, with a clock and timers the test moves.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/models/theme_mode.h"
#include "app/root/root_frame.h"
#include "app/screens/today/today_screen.h"
#include "app/state/theme_mode_provider.h"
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
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

// The server's instant of a local wall time, as it sends card dates.
inline std::string utcOf(QDate date, QTime time) {
  // A QDateTime made without a zone is local, so the result depends on the zone of the machine.
  // One hour ahead of UTC, midnight on 11 March becomes 2026-03-10T23:00:00Z.
  return QDateTime(date, time).toUTC().toString(Qt::ISODate).toStdString();
}

// What a test can vary about a card; the rest is fixed in todayCardJson. Tests fill it with
// designated initializers, which must follow the order of the fields here.
struct TodayCard {
  std::string id;
  std::optional<std::string> start;  // instants in the server's form
  std::optional<std::string> due;
  std::optional<int> minutes;
  std::string role = "owner";
  bool done = false;
  std::string board = "b1";
};

// The flat form, in which a card names its own list, board and role. The board's name stays
// "Thuis" for any board id.
inline nlohmann::json todayCardJson(const TodayCard& c) {
  nlohmann::json card = {{"id", c.id},          {"list_id", "l1"},       {"title", "Kaart " + c.id},
                         {"position", 1},       {"completed", c.done},   {"list_name", "Lijst"},
                         {"board_id", c.board}, {"board_name", "Thuis"}, {"board_color", "#e0643c"},
                         {"role", c.role}};
  // An unset value leaves its key out altogether instead of sending null.
  if (c.start) card["start_at"] = *c.start;
  if (c.due) card["due_date"] = *c.due;
  if (c.minutes) card["duration_minutes"] = *c.minutes;
  return card;
}

inline std::string todayCards(const std::vector<TodayCard>& cards) {
  // Starts as an array because a default json value is null, and without cards would be sent as
  // "null" instead of "[]".
  nlohmann::json list = nlohmann::json::array();
  for (const TodayCard& card : cards) list.push_back(todayCardJson(card));
  return list.dump();
}

// The full board "b1" holding the cards given.
inline std::string todayBoard(const std::vector<TodayCard>& cards) {
  nlohmann::json list = nlohmann::json::array();
  for (const TodayCard& card : cards) {
    nlohmann::json c = todayCardJson(card);
    // Within a board these five are not given per card. A card made for another board therefore
    // still ends up on "b1" here.
    for (const char* key : {"list_name", "board_id", "board_name", "board_color", "role"}) c.erase(key);
    list.push_back(c);
  }
  // The extra braces around the one list make "lists" an array holding an object; without them it
  // would become the object itself.
  nlohmann::json board = {
      {"board", {{"id", "b1"}, {"name", "Thuis"}, {"color", "#e0643c"}, {"position", 0}}},
      {"role", "owner"},
      {"lists", {{{"id", "l1"}, {"board_id", "b1"}, {"name", "Lijst"}, {"position", 1}, {"archived", false}}}},
      {"cards", list},
      {"labels", nlohmann::json::array()},
      {"cardLabels", nlohmann::json::array()},
      {"checklistItems", nlohmann::json::array()}};
  return board.dump();
}

class TodayTest : public ScreenFixture {
protected:
  TodayTest() {
    // The clock reads clockNow on every call, so a test can move the time after the page is open.
    container.overrideWith(clockProvider, [this](Ref&) -> Clock { return [this] { return clockNow; }; });
    answer("GET", "/api/boards", "[]");
    answer("GET", "/api/cards/upcoming", "[]");
    answer("GET", "/api/cards/agenda", "[]");
    answer("GET", "/api/calendars/events", "[]");
    answer("GET", "/api/preferences", R"({"availability":{}})");
    answer("GET", "/api/inbox", R"({"board_id":"b1","list_id":"l1","card_count":0})");
    answer("GET", "/api/boards/b1/full", todayBoard({}));
  }

  ~TodayTest() override {
    releaseGates();
    // The frame goes before the server stops, and here instead of with the base class: by then
    // clockNow, which the clock reads, would already be gone.
    frame.reset();
    server.stop();
  }

  // The agenda of every day, and the board that holds its cards.
  void serveDay(const std::vector<TodayCard>& cards) {
    // Both answers hold the same cards, so a card on the agenda is also found on its board.
    answer("GET", "/api/cards/agenda", todayCards(cards));
    answer("GET", "/api/boards/b1/full", todayBoard(cards));
  }

  // The frame with a stand-in home and the page on top, once it shows.
  void open(QSize size = {1000, 800}, ThemeMode mode = ThemeMode::light) {
    container.notifier(themeModeProvider)->setThemeMode(mode);
    theme.follow(container);
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(size);
    // The context refers to the frame, so the frame has to exist first, and the screen is made
    // from the context.
    context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
    auto* home = new QWidget;
    home->setObjectName(QStringLiteral("home-page"));
    detach(frame->navigator().pushPage(home));
    screen = new TodayScreen(*context);
    detach(frame->navigator().pushPage(screen));
    showActive(frame.get());
    // Ends the push at once, so tests do not start on a page that is still moving in.
    frame->navigator().finishTransition();
    waitForIdle();
  }

  // Asks whether the widget exists before fetching it. A widget inside a hidden parent does not
  // count as shown.
  bool shows(const QString& name) { return has(name) && key(name)->isVisible(); }
  // A widget that is neither a label nor a button gives an empty string.
  QString text(const QString& name) {
    QWidget* widget = key(name);
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    return {};
  }
  using ScreenFixture::click;
  // The using line above is needed because this overload would otherwise hide the inherited ones,
  // including the one called here.
  void click(const QString& name) { click(key(name)); }

  std::vector<RecordedRequest> requests(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const auto& request : server.requests()) {
      if (request.method == method && request.path == path) found.push_back(request);
    }
    return found;
  }
  // Whether the top route holds the widget `name`.
  bool onTop(const QString& name) {
    Route* top = frame->navigator().top();
    return top && hasKey(top, name);
  }

  QDateTime clockNow = QDateTime(QDate(2026, 3, 11), QTime(10, 0));  // a Wednesday
  // Null until open(), which sets it anew each time; it dangles once the frame is reset.
  TodayScreen* screen = nullptr;
};

}  // namespace quorvel::test
