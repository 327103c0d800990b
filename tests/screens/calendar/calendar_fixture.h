#pragma once

// The month calendar in a root frame above a stand-in home, on a state scope whose repository talks
// to the test server, with a fixed clock (Wednesday 16 December 2026, 10:00) and timers the test moves.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/root_frame.h"
#include "app/screens/calendar/calendar_screen.h"
#include "app/services/local_time.h"
#include "app/state/availability_provider.h"
#include "app/state/calendar_cards_provider.h"
#include "app/state/events_provider.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/navigator.h"
#include "platform/async_value.h"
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

#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

// A local wall time as the server writes it.
inline std::string calendarInstant(QDate day, int hour = 0, int minute = 0) {
  return QDateTime(day, QTime(hour, minute)).toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// A calendar card of board b1 ("Thuis", list "Vandaag") unless `extra` says otherwise.
inline std::string calendarCard(const std::string& id, const std::string& extra, const std::string& board = "b1") {
  return R"({"id":")" + id + R"(","list_id":"l1","title":"Kaart )" + id +
         R"(","position":1,"completed":false,"list_name":"Vandaag","board_id":")" + board +
         R"(","board_name":"Thuis","board_color":"#3fa66b")" + extra + "}";
}

inline std::string calendarEvent(const std::string& uid, const std::string& title, bool allDay,
                                 const std::string& start, const std::string& end) {
  return R"({"calendar_id":"cal1","calendar_name":"Werk","color":"#5b8def","uid":")" + uid + R"(","title":")" + title +
         R"(","all_day":)" + (allDay ? "true" : "false") + R"(,"start":")" + start + R"(","end":")" + end + R"("})";
}

inline std::string calendarItems(const std::vector<std::string>& items) {
  std::string result = "[";
  for (std::size_t i = 0; i < items.size(); ++i) result += (i ? "," : "") + items[i];
  return result + "]";
}

class CalendarScreenTest : public ScreenFixture {
protected:
  CalendarScreenTest() {
    otherwise([this](const RecordedRequest& request) {
      std::lock_guard lock(_eventsMutex);
      if (request.method == "GET" && request.path == "/api/calendars/events") {
        // The events of a window only when that very window was scripted.
        const QUrlQuery query(QString::fromStdString(request.query));
        const auto found = _events.find(query.queryItemValue(QStringLiteral("from"), QUrl::FullyDecoded).toStdString());
        if (_eventsStatus != 200) return ScriptedReply::json(_eventsStatus, R"({"error":"kapot"})");
        return ScriptedReply::json(200, found == _events.end() ? "[]" : found->second);
      }
      return ScriptedReply::json(404, R"({"error":"not scripted"})");
    });
    container.overrideWith(clockProvider,
                           [](Ref&) -> Clock { return [] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0)); }; });
    // 09:00 to 17:00 on weekdays, 10:00 to 14:00 on Saturday, no time on Sunday.
    answer("GET", "/api/preferences",
           R"({"availability":{"1":[540,1020],"2":[540,1020],"3":[540,1020],"4":[540,1020],"5":[540,1020],)"
           R"("6":[600,840],"7":null}})");
    answer("GET", "/api/boards", "[]");
  }

  ~CalendarScreenTest() override {
    releaseGates();
    frame.reset();
    server.stop();
  }

  void serveCards(const std::vector<std::string>& cards) { answer("GET", "/api/cards/calendar", calendarItems(cards)); }
  // The cards' answer waits until the gate is released.
  std::shared_ptr<ReplyGate> holdCards(const std::vector<std::string>& cards) {
    ScriptedReply reply = ScriptedReply::json(200, calendarItems(cards));
    keepGate(reply.gate = std::make_shared<ReplyGate>());
    script("GET /api/cards/calendar", reply);
    return reply.gate;
  }
  // The events of the grid that starts on `gridStart`.
  void serveEvents(QDate gridStart, const std::vector<std::string>& events) {
    std::lock_guard lock(_eventsMutex);
    _events[calendarInstant(gridStart)] = calendarItems(events);
  }
  void failEvents() {
    std::lock_guard lock(_eventsMutex);
    _eventsStatus = 500;
  }

  // The frame with a stand-in home and the calendar on top, once its cards show.
  void open(QSize size = {1000, 900}, bool waitForContent = true) {
    theme.follow(container);
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(size);
    context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
    home = new QWidget;
    home->setObjectName(QStringLiteral("home-page"));
    detach(frame->navigator().pushPage(home));
    screen = new CalendarScreen(*context);
    detach(frame->navigator().pushPage(screen));
    showActive(frame.get());
    frame->navigator().finishTransition();
    if (waitForContent) {
      waitUntil([&] { return key(QStringLiteral("month-grid"))->isVisible(); });
      waitForIdle();
    }
  }

  // Waits until the cards, the availability and the events of the grid from `gridStart` to
  // `gridEnd` have their answers, and the page has shown them.
  void waitSettled(QDate gridStart, QDate gridEnd) {
    const DateWindow window{localMidnight(gridStart), localMidnight(gridEnd)};
    waitUntil([&] {
      return !container.read(calendarCardsProvider).isLoading() && !container.read(availabilityProvider).isLoading() &&
             !container.read(eventsProvider(window)).isLoading();
    });
    waitForIdle();
  }

  using ScreenFixture::click;
  void click(const QString& name) { click(key(name)); }

  // The from and to of every events request, in the order sent.
  std::vector<std::pair<QString, QString>> eventQueries() const {
    std::vector<std::pair<QString, QString>> found;
    for (const auto& request : server.requests()) {
      if (request.method != "GET" || request.path != "/api/calendars/events") continue;
      const QUrlQuery query(QString::fromStdString(request.query));
      found.emplace_back(query.queryItemValue(QStringLiteral("from"), QUrl::FullyDecoded),
                         query.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded));
    }
    return found;
  }

  QWidget* home = nullptr;
  CalendarScreen* screen = nullptr;

private:
  std::mutex _eventsMutex;
  std::map<std::string, std::string> _events;
  int _eventsStatus = 200;
};

}  // namespace quorvel::test
