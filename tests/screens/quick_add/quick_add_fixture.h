#pragma once

// The boards home in a root frame with the reminder banners over it, a clock the test sets, and
// the inbox, its board and the templates served by the test server.

#include "app/root/reminder_banners.h"
#include "app/screens/quick_add/quick_add.h"
#include "app/state/in_app_reminders_provider.h"
#include "app/widgets/text/line_editor.h"
#include "app/widgets/text/text_field.h"
#include "platform/clock.h"
#include "tests/screens/boards/boards_fixture.h"
#include "tests/services/reminder_cards.h"
#include "tests/support/await.h"

namespace quorvel::test {

inline std::string inboxBoardJson() {
  return R"({"board":{"id":"inbox","name":"Inbox","color":"#aabbcc","position":0},"role":"owner",)"
         R"("lists":[{"id":"inbox-list","board_id":"inbox","name":"Inbox","position":0,"archived":false}],)"
         R"("cards":[],"labels":[],"cardLabels":[],"checklistItems":[]})";
}

inline std::string templateJson(const std::string& id, const std::string& name, const std::string& title,
                                const std::string& extra = "") {
  return R"({"id":")" + id + R"(","name":")" + name + R"(","title":")" + title + R"(")" + extra + "}";
}

class RemindersScreenTest : public BoardsScreenTest {
protected:
  RemindersScreenTest() {
    container.overrideWith(clockProvider, [this](Ref&) -> Clock { return [this] { return now; }; });
    answer("GET", "/api/boards/inbox/full", inboxBoardJson());
    answer("GET", "/api/templates", "[]");
    answer("POST", "/api/lists/inbox-list/cards",
           R"({"id":"N","list_id":"inbox-list","title":"Nieuw","position":0,"completed":false})");
  }

  // The home with the banner layer over it.
  void openWithBanners(ThemeMode mode = ThemeMode::light, QSize size = {1000, 680}) {
    open(mode, size);
    banners = new ReminderBanners(*context);
    frame->setBanners(banners);
  }

  void quickAdd() { detach(showQuickAdd(*context), "quick add"); }
  // The input of the dialog on top; a closed one may linger until its deferred delete.
  LineEditor* line() {
    return byKey<TextField>(frame->navigator().top(), QStringLiteral("quick-add-input"))->lineEditor();
  }

  // The bodies sent to create cards.
  std::vector<nlohmann::json> createdCards() const {
    std::vector<nlohmann::json> bodies;
    for (const auto& request : requestsOf("POST", "/api/lists/inbox-list/cards")) {
      bodies.push_back(nlohmann::json::parse(request.body));
    }
    return bodies;
  }

  QDateTime now{QDate(2026, 3, 11), QTime(10, 0)};  // a Wednesday
  ReminderBanners* banners = nullptr;
};

}  // namespace quorvel::test
