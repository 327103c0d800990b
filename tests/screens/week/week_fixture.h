/*
 * Tests fill the stored cards, events and availability, call open(), and then work the view with
 * the pointer methods or count the requests it made. Each request goes through reply(), which
 * builds its answer from that stored data. A card update changes the stored card, so the next
 * agenda shows it in its new place. Both sides share the data under one mutex.
 */
#pragma once

// The week view on a page of its own in a root frame, on a state scope whose repository talks to
// the test server. The server keeps a few cards of board "b1" and answers the day agendas, the
// board and the card updates from them, so a move shows up where the server puts it.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/root_frame.h"
#include "app/screens/week/week_view.h"
#include "app/services/local_time.h"
#include "app/state/agenda_provider.h"
#include "app/state/auto_refresh_providers.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/events_provider.h"
#include "app/state/undo_provider.h"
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
#include "tests/services/clock_zone.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/manual_timers.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/screen_context.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_until.h"
#include "tests/support/widgets.h"

#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvel::test {

// Dates and minutes left unset reach the view as JSON null, and an empty title becomes "Kaart "
// and the id.
struct WeekCardSpec {
  std::string id;
  std::optional<QDateTime> start;
  std::optional<QDateTime> due;
  std::optional<int> minutes;
  bool completed = false;
  std::string role = "owner";
  std::string title;
};

// Writes the instant in UTC with milliseconds: 10:00 in a zone one hour ahead goes out as
// "2026-12-16T09:00:00.000Z".
inline nlohmann::json weekInstant(const std::optional<QDateTime>& t) {
  if (!t) return nullptr;
  return t->toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// The way back from weekInstant(). What is not a string, null above all, counts as no date. The
// result need not be made local, because QDateTime compares instants.
inline std::optional<QDateTime> weekInstantOf(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  return QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs);
}

// "week-day-2026-12-16" and the like.
inline QString weekKey(const char* prefix, const QDate& date) {
  // weekDaysShown() reads this same date format back out of the object names, so the two have to
  // change together.
  return QString::fromLatin1(prefix) + date.toString(QStringLiteral("yyyy-MM-dd"));
}

class WeekViewTest : public ScreenFixture {
protected:
  WeekViewTest() {
    server.setFallback([this](const RecordedRequest& request) { return reply(request); });
    // The clock reads `now` at each call, so a test that assigns a new value moves the time for
    // the state as well.
    container.overrideWith(clockProvider, [this](Ref&) -> Clock { return [this] { return now; }; });
  }

  ~WeekViewTest() override {
    // Held replies go first: one still waiting at its gate could not finish while the server is
    // being stopped.
    releaseGates();
    frame.reset();
    // Before this fixture's cards go: a request still in flight reads them.
    server.stop();
  }

  void addCard(const WeekCardSpec& spec) {
    // An id that is already there is replaced as a whole. The position is the number of cards
    // before this one is stored, so the first gets 0 and the second 1.
    std::lock_guard lock(_mutex);
    _cards[spec.id] = {{"id", spec.id},
                       {"list_id", "l1"},
                       {"title", spec.title.empty() ? "Kaart " + spec.id : spec.title},
                       {"position", double(_cards.size())},
                       {"completed", spec.completed},
                       {"start_at", weekInstant(spec.start)},
                       {"due_date", weekInstant(spec.due)},
                       {"duration_minutes", spec.minutes ? nlohmann::json(*spec.minutes) : nlohmann::json()},
                       {"list_name", "Lijst"},
                       {"board_id", "b1"},
                       {"board_name", "Verbouwing"},
                       {"board_color", "#3fa66b"},
                       {"role", spec.role}};
  }
  nlohmann::json card(const std::string& id) {
    std::lock_guard lock(_mutex);
    // Hands out a copy made under the lock, so later updates do not show in it. An unknown id
    // throws.
    return _cards.at(id);
  }
  // Card updates of these cards are refused.
  void refuse(const std::string& id) {
    std::lock_guard lock(_mutex);
    _refused.insert(id);
  }
  void setEvents(std::string json) {
    std::lock_guard lock(_mutex);
    // Sent as it stands as the body of the events reply, so it has to be a complete JSON array.
    _events = std::move(json);
  }
  void setAvailability(std::string json) {
    std::lock_guard lock(_mutex);
    // Pasted unquoted into the preferences reply, so it must be valid JSON by itself. While it is
    // empty, preferences are answered with 404.
    _availability = std::move(json);
  }
  // The next list of upcoming cards waits until the gate is released.
  std::shared_ptr<ReplyGate> holdUpcoming() {
    std::lock_guard lock(_mutex);
    _upcomingGate = std::make_shared<ReplyGate>();
    // Registered with the fixture too, so the destructor can release a gate the test left closed.
    keepGate(_upcomingGate);
    return _upcomingGate;
  }

  // The frame with the week view on a page, once the seven days have loaded.
  void open(QSize size = {1100, 720}) {
    // Stored before the theme manager starts to follow the state, so the frame is built with the
    // light theme.
    prefs->setString(QStringLiteral("theme_mode"), QStringLiteral("light"));
    theme.follow(container);
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(size);
    context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
    page = new QWidget;
    page->setObjectName(QStringLiteral("week-page"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    // The view asks for another date through the first callback; the fixture notes it and sets the
    // date, as an owner would. The callback uses `view`, which has its value only after the
    // constructor returns, so it must not run during construction.
    view = new WeekView(
        *context, now,
        [this](const QDateTime& date) {
          dateRequests.push_back(date);
          view->setDate(date);
        },
        [this](const QDateTime& day) { openedDays.push_back(day); }, page);
    layout->addWidget(view);
    detach(frame->navigator().pushPage(page));
    showActive(frame.get());
    // The pointer methods aim at places in the window, so the page must have stopped moving.
    frame->navigator().finishTransition();
    waitForWeek();
  }

  // The week's seven agendas and its calendar events have values (they are separate requests,
  // answered in either order).
  void waitForWeek() {
    waitUntil([&] {
      const std::vector<QDateTime> days = weekDaysShown();
      // A value alone is not enough: during a reload the old one may still be there, so loading
      // has to be over too.
      for (const QDateTime& day : days)
        if (!container.read(agendaProvider(day)).hasValue() || container.read(agendaProvider(day)).isLoading())
          return false;
      if (days.empty()) return true;
      // The days come in the order of the widget tree, so the earliest is looked up. The end is
      // the local midnight seven dates on, not 168 hours on, which differs in a week when the
      // clocks change.
      const QDateTime first = *std::min_element(days.begin(), days.end());
      const auto events = container.read(eventsProvider({first, localMidnight(first.date().addDays(7))}));
      // Events may also end in an error, so a test can let them fail; a day's agenda must have a
      // value.
      return (events.hasValue() || events.isError()) && !events.isLoading();
    });
    waitForIdle();
  }
  std::vector<QDateTime> weekDaysShown() const {
    std::vector<QDateTime> days;
    for (QWidget* w : view->findChildren<QWidget*>()) {
      // 9 is the length of "week-day-"; what follows is the date.
      if (w->objectName().startsWith(QStringLiteral("week-day-")))
        days.push_back(QDate::fromString(w->objectName().mid(9), QStringLiteral("yyyy-MM-dd")).startOfDay());
    }
    return days;
  }

  // A long press on `widget`, held until the week's press time has passed.
  void pickUp(QWidget* widget) {
    const QPoint at = inWindow(widget);
    QTest::mousePress(window(), Qt::LeftButton, {}, at);
    // The timers move only by hand, so the press becomes a long one here without real waiting. The
    // pointer's place is kept for moveOver() and release().
    timers.advance(std::chrono::milliseconds(250));
    _pointer = at;
  }
  void moveOver(QWidget* widget) {
    const QPoint to = inWindow(widget);
    // Moves in three parts, as a drag needs movement on the way: over 30 pixels it stops at 10, 20
    // and 30. The last step lands exactly on the target.
    for (int step = 1; step <= 3; ++step) QTest::mouseMove(window(), _pointer + (to - _pointer) * step / 3);
    _pointer = to;
    waitForIdle();
  }
  // Lets go where the last move ended and does not wait, so a test has to wait itself for what the
  // drop sets off.
  void release() { QTest::mouseRelease(window(), Qt::LeftButton, {}, _pointer); }

  bool dragActive() { return container.read(dragActiveProvider); }

  std::size_t count(const std::string& method, const std::string& path) const {
    std::size_t n = 0;
    // The path is compared without its query, and each match adds one.
    for (const auto& request : server.requests()) n += request.method == method && request.path == path;
    return n;
  }
  // The agenda fetches whose window starts on `date`.
  std::size_t agendaFetches(const QDate& date) const {
    std::size_t n = 0;
    for (const auto& request : server.requests()) {
      if (request.path != "/api/cards/agenda") continue;
      const QUrlQuery query(QString::fromStdString(request.query));
      const QDateTime from =
          QDateTime::fromString(query.queryItemValue(QStringLiteral("from"), QUrl::FullyDecoded), Qt::ISODateWithMs);
      // The window's start is sent as an instant; in UTC a local midnight can fall on the day
      // before, so it is made local before its date is compared.
      n += from.toLocalTime().date() == date;
    }
    return n;
  }
  QList<UndoEntry> undoEntries() { return container.read(undoProvider); }

  // Also the date the view opens on and what makes a day today in the agenda replies, so set it
  // before open() to start elsewhere.
  QDateTime now = local(2026, 12, 16, 10);  // a Wednesday
  QWidget* page = nullptr;
  WeekView* view = nullptr;
  std::vector<QDateTime> dateRequests;
  std::vector<QDateTime> openedDays;

private:
  ScriptedReply reply(const RecordedRequest& request) {
    std::shared_ptr<ReplyGate> gate;
    ScriptedReply answer;
    {
      std::lock_guard lock(_mutex);
      answer = answerLocked(request, gate);
    }
    // Waits after the lock is let go, otherwise the other replies and the test's own calls would
    // hang with it. The answer is already made, so a held list shows the cards as they were when
    // the request came.
    if (gate) gate->wait();
    return answer;
  }

  // The caller holds _mutex, which cannot be locked twice, so card() and the other locking methods
  // must not be called from here.
  ScriptedReply answerLocked(const RecordedRequest& request, std::shared_ptr<ReplyGate>& gate) {
    const std::string& path = request.path;
    if (request.method == "GET" && path == "/api/cards/agenda") {
      const QUrlQuery query(QString::fromStdString(request.query));
      const auto at = [&](const char* name) {
        return QDateTime::fromString(query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded),
                                     Qt::ISODateWithMs);
      };
      const QDateTime from = at("from"), to = at("to");
      const bool holdsNow = from <= now && now < to;
      nlohmann::json list = nlohmann::json::array();
      for (const auto& [id, card] : _cards) {
        const auto start = weekInstantOf(card["start_at"]);
        const auto due = weekInstantOf(card["due_date"]);
        // The start belongs to the window and the end does not, so a card at exactly midnight is
        // listed only on the day that begins then.
        const auto in = [&](const std::optional<QDateTime>& t) { return t && from <= *t && *t < to; };
        // An open card due before the window is added only to the window that holds now: one due
        // on the 14th shows up on the 16th, not on the 17th. Completed cards are not carried
        // along.
        const bool overdue = due && *due < from && holdsNow && !card["completed"].get<bool>();
        if (in(start) || in(due) || overdue) list.push_back(card);
      }
      return ScriptedReply::json(200, list.dump());
    }
    if (request.method == "GET" && path == "/api/cards/upcoming") {
      // Takes the gate away as it is used, so only one request is held and the next goes straight
      // through.
      gate = std::exchange(_upcomingGate, nullptr);
      nlohmann::json list = nlohmann::json::array();
      for (const auto& [id, card] : _cards) list.push_back(card);
      return ScriptedReply::json(200, list.dump());
    }
    if (request.method == "GET" && path == "/api/calendars/events") return ScriptedReply::json(200, _events);
    if (request.method == "GET" && path == "/api/preferences") {
      if (_availability.empty()) return ScriptedReply::json(404, R"({"error":"nee"})");
      return ScriptedReply::json(200, R"({"availability":)" + _availability + "}");
    }
    if (request.method == "GET" && path == "/api/boards/b1/full") {
      nlohmann::json cards = nlohmann::json::array();
      for (const auto& [id, card] : _cards) cards.push_back(card);
      const nlohmann::json board = {
          {"board", {{"id", "b1"}, {"name", "Verbouwing"}, {"color", "#3fa66b"}, {"position", 0}}},
          {"role", "owner"},
          {"lists", {{{"id", "l1"}, {"board_id", "b1"}, {"name", "Lijst"}, {"position", 1.0}, {"archived", false}}}},
          {"cards", cards},
          {"labels", nlohmann::json::array()},
          {"cardLabels", nlohmann::json::array()},
          {"checklistItems", nlohmann::json::array()}};
      return ScriptedReply::json(200, board.dump());
    }
    const std::string cardsPrefix = "/api/cards/";
    if (request.method == "PATCH" && path.rfind(cardsPrefix, 0) == 0) {
      const std::string id = path.substr(cardsPrefix.size());
      // Refused before the body is read, so the stored card keeps its old dates and a later fetch
      // shows it where it was.
      if (_refused.contains(id) || !_cards.contains(id)) return ScriptedReply::json(500, R"({"error":"nee"})");
      const nlohmann::json body = nlohmann::json::parse(request.body);
      nlohmann::json& card = _cards[id];
      // Presence is what counts: a field sent as null clears the stored value, a field left out
      // keeps it.
      if (body.contains("startAt")) card["start_at"] = body["startAt"];
      if (body.contains("dueDate")) card["due_date"] = body["dueDate"];
      if (body.contains("durationMinutes")) card["duration_minutes"] = body["durationMinutes"];
      return ScriptedReply::json(200, card.dump());
    }
    return ScriptedReply::json(200, "{}");
  }

  std::mutex _mutex;
  // Sorted by id, so lists go out in id order, whatever the order in which cards were added.
  std::map<std::string, nlohmann::json> _cards;
  std::set<std::string> _refused;
  std::string _events = "[]";
  std::string _availability;
  std::shared_ptr<ReplyGate> _upcomingGate;
  QPoint _pointer;
};

}  // namespace quorvel::test
