/*
 * Gives the focus tests a scripted server, a board with two cards and a frame to work in. The
 * constructor sets the clock and the standing answers; a test then changes answers or stores a
 * session, calls openFrame, acts through clicks and advance, and reads back requests, writes and
 * the message. Order matters: click, message, settle and shown work on the frame and need
 * openFrame first.
 */
#pragma once

// A root frame over a stand-in home, on a state scope whose repository talks to the test server,
// with a clock and timers the test moves by hand.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/root_frame.h"
#include "app/state/focus_session_provider.h"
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

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

// The extra text goes in unchanged before the closing brace, so it must start with a comma, as in
// ,"priority":3. The list id l1 is the one list that focusBoard makes.
inline std::string focusCard(const std::string& id, const std::string& extra = "") {
  return R"({"id":")" + id + R"(","list_id":"l1","title":"Kaart )" + id + R"(","position":1,"completed":false)" +
         extra + "}";
}
// Takes cards that are already JSON and puts a comma before each but the first; without cards the
// list is empty.
inline std::string focusBoard(const std::vector<std::string>& cards) {
  std::string list;
  for (std::size_t i = 0; i < cards.size(); ++i) list += (i ? "," : "") + cards[i];
  return R"({"board":{"id":"b1","name":"Verbouwing","color":"#aabbcc","position":0},"role":"owner","lists":[)"
         R"({"id":"l1","board_id":"b1","name":"Lijst","position":1,"archived":false}],"cards":[)" +
         list + R"(],"labels":[],"cardLabels":[],"checklistItems":[]})";
}

class FocusTest : public ScreenFixture {
protected:
  FocusTest() {
    // The clock reads the member at each call, so a test moves time by assigning to it, also after
    // the clock has been handed out.
    container.overrideWith(clockProvider, [this](Ref&) -> Clock { return [this] { return now; }; });
    answer("GET", "/api/boards", "[]");
    answer("GET", "/api/boards/b1/full", focusBoard({focusCard("c1"), focusCard("c2")}));
    answer("GET", "/api/cards/c1/checklist-items", "[]");
    answer("GET", "/api/cards/c2/checklist-items", "[]");
    answer("POST", "/api/cards/c1/sessions", R"({"total_seconds":600})", 201);
    answer("POST", "/api/cards/c2/sessions", R"({"total_seconds":600})", 201);
    answer("GET", "/api/cards/c1/sessions", R"({"total_seconds":600})");
  }

  ~FocusTest() override {
    // A write held at a gate would stay pending, and the wait below would not end, so the gates
    // open first.
    releaseGates();
    // Writes still on their way finish first, so nothing resumes into a torn-down frame.
    if (container.contains(apiClientProvider))
      waitUntil([this] { return container.read(apiClientProvider)->pendingWrites() == 0; });
    // The frame goes while the container, theme and timers it was built on still exist; they
    // belong to the base fixture, which is destroyed later.
    frame.reset();
    server.stop();
  }

  // The next such request only, held until released.
  std::shared_ptr<ReplyGate> hold(const std::string& method, const std::string& path, std::string body,
                                  int status = 200) {
    return once(method, path, std::move(body), status, true);
  }

  // The frame with a stand-in home page on top of its navigator.
  void openFrame(QSize size = {900, 700}) {
    theme.follow(container);
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(size);
    // The context refers to the frame, so it can only be made once the frame exists.
    context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
    home = new QWidget;
    home->setObjectName(QStringLiteral("home-page"));
    detach(frame->navigator().pushPage(home));
    showActive(frame.get());
    frame->navigator().finishTransition();
  }

  // A session stored on the device before the holders start, as after a restart.
  void storeSession(const FocusSession& session) {
    // Writes to the store directly, past the provider that session reads.
    prefs->setString(QStringLiteral("focus_session"), QString::fromStdString(session.toJson().dump()));
  }
  std::optional<FocusSession> session() { return container.read(focusSessionProvider); }

  // Moves the clock and the timers on together.
  void advance(std::chrono::milliseconds step) {
    // The clock moves first, so a timer that fires sees the new time. With a step of 5 s, one due
    // after 1 s already reads the time 5 s on.
    now = now.addMSecs(step.count());
    timers.advance(step);
  }

  void settle() override {
    // Handling an event or deleting a widget can post new events, so one round may leave work
    // behind. Three rounds cover short chains only.
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      flushDeletes();
    }
    frame->navigator().finishTransition();
  }

  // Several widgets can carry one name, so a single visible one is enough; none found gives false.
  bool shown(const QString& name) {
    const auto found = frame->findChildren<QWidget*>(name);
    return std::any_of(found.begin(), found.end(), [](QWidget* w) { return w->isVisible(); });
  }
  void click(const QString& name) {
    QWidget* widget = key(name);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }
  QString message() { return frame->messages().currentText(); }

  // The path must match in full, so the sessions of c1 and c2 stay apart. An empty list means that
  // nothing was sent.
  std::vector<RecordedRequest> requests(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const auto& request : server.requests())
      if (request.method == method && request.path == path) found.push_back(request);
    return found;
  }
  // Each write as "METHOD path body"; a recorded period shows only its length.
  std::vector<std::string> writes() const {
    std::vector<std::string> found;
    for (const auto& request : server.requests()) {
      if (request.method == "GET") continue;
      std::string body = request.body;
      // The start time is left out, so a test can compare the line "POST /api/cards/c1/sessions
      // seconds=20" as a whole. A body without seconds shows -1, and one that is not JSON makes
      // the parse throw.
      if (request.path.ends_with("/sessions"))
        body = "seconds=" + std::to_string(nlohmann::json::parse(body).value("seconds", -1));
      found.push_back(request.method + " " + request.path + " " + body);
    }
    return found;
  }

  // A fixed local time keeps results the same on any day. Assigning to it moves the clock alone;
  // advance moves the timers as well.
  QDateTime now = QDateTime(QDate(2026, 3, 11), QTime(10, 0));
  QWidget* home = nullptr;
};

}  // namespace quorvel::test
