/*
 * Supplies the archive sheet tests with board JSON, an opened sheet and ways to read it back. The
 * archive functions build lists and cards as text and join them into the reply for board "b1". The
 * fixture's open scripts that reply, loads the workspace unless told not to, and then builds a new
 * frame with the sheet in it. Tests act by object name and compare the visible rows with the
 * requests the server recorded.
 */
#pragma once

// The archive sheet over an empty page in a root frame, on a state scope whose repository talks to
// the test server, which serves the board "b1" as the test scripts it.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/models/theme_mode.h"
#include "app/root/root_frame.h"
#include "app/screens/board/archive_sheet.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/theme_mode_provider.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/text/elided_label.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/await.h"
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

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorvel::test {

// The id is pasted in unescaped and also makes the name, so "l9" gives "Lijst l9". std::to_string
// writes the position as 1.000000, which is still a valid JSON number.
inline std::string archiveList(const std::string& id, double position, bool archived) {
  return R"({"id":")" + id + R"(","board_id":"b1","name":"Lijst )" + id + R"(","position":)" +
         std::to_string(position) + R"(,"archived":)" + (archived ? "true" : "false") + "}";
}
// listId is not checked against any list: a card belongs to whatever list the test names, archived
// or not.
inline std::string archiveCard(const std::string& id, const std::string& listId, double position, bool archived) {
  return R"({"id":")" + id + R"(","list_id":")" + listId + R"(","title":"Kaart )" + id + R"(","position":)" +
         std::to_string(position) + R"(,"completed":false,"archived":)" + (archived ? "true" : "false") + "}";
}
inline std::string archiveItems(const std::vector<std::string>& items) {
  std::string result = "[";
  // A comma goes before each item but the first, so no items give "[]" and two give "[a,b]".
  for (std::size_t i = 0; i < items.size(); ++i) result += (i ? "," : "") + items[i];
  return result + "]";
}
inline std::string archiveBoard(const std::vector<std::string>& lists, const std::vector<std::string>& cards,
                                const std::string& role = "owner") {
  return R"({"board":{"id":"b1","name":"Verbouwing","color":"#3fa66b","position":0},"role":")" + role +
         R"(","lists":)" + archiveItems(lists) + R"(,"cards":)" + archiveItems(cards) +
         R"(,"labels":[],"cardLabels":[],"checklistItems":[]})";
}

// An active list "l1" with an active card, two archived lists (stored as l9, l8) and two archived
// cards: "c3" in the active list and "c4" in the archived list l9.
inline std::string fullArchive(const std::string& role = "owner") {
  // "c5" is not archived itself but lies in the archived l9, so it must not appear as an archived
  // card. l9 stands before l8, so sorting by id would be noticed.
  return archiveBoard({archiveList("l1", 0, false), archiveList("l9", 1, true), archiveList("l8", 2, true)},
                      {archiveCard("c1", "l1", 0, false), archiveCard("c3", "l1", 1, true),
                       archiveCard("c4", "l9", 0, true), archiveCard("c5", "l9", 1, false)},
                      role);
}

class ArchiveSheetFixture : public ScreenFixture {
protected:
  ArchiveSheetFixture() {
    // Answers what no test scripted: an empty array for a GET, and a 200 without a body for a
    // write. Edits therefore succeed unless a test says otherwise.
    otherwise(
        [](const RecordedRequest& request) { return ScriptedReply::json(200, request.method == "GET" ? "[]" : ""); });
    // Real confirmations.
    pickers = realPickers(container);
    theme.follow(container);
  }
  ~ArchiveSheetFixture() override {
    // Runs before any member is destroyed, so the sheet goes while the container, timers and
    // pickers it was given still exist, and before the server stops.
    frame.reset();
    server.stop();
  }

  // The next such request waits for the gate, then answers with `status`.
  std::shared_ptr<ReplyGate> hold(const std::string& method, const std::string& path, int status = 200,
                                  std::string body = "") {
    return queueHeld(method + " " + path, ScriptedReply::json(status, std::move(body)));
  }

  // The board's workspace loaded, then the sheet opened over an empty page.
  void open(const std::string& board, bool loadFirst = true, ThemeMode mode = ThemeMode::light,
            QSize size = {720, 760}) {
    answer("GET", "/api/boards/b1/full", board);
    container.notifier(themeModeProvider)->setThemeMode(mode);
    // Does not load a board the container already has. A test that calls open again with another
    // board must invalidate the provider first.
    if (loadFirst) await(container.future(boardWorkspaceProvider(QStringLiteral("b1"))));
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(size);
    auto* page = new QWidget;
    detach(frame->navigator().pushPage(page));
    showActive(frame.get());
    ScreenContext sheetContext = screenContext(container, *frame, theme, timers, lifecycle, pickers);
    detach(showArchiveSheet(sheetContext, page, QStringLiteral("b1")));
    // The sheet is not assumed to be there when the call returns. Tests may look up its widgets
    // only after this wait.
    waitUntil([&] { return has(QStringLiteral("archive-sheet")); });
    waitForIdle();
  }

  // Checks that the widget exists before looking it up, so a missing name counts as not shown.
  // isVisibleTo asks about hiding up to the frame, whatever the state of the frame itself.
  bool shown(const QString& name) { return has(name) && key(name)->isVisibleTo(frame.get()); }
  void click(const QString& name) { QTest::mouseClick(key<QAbstractButton>(name), Qt::LeftButton); }
  QString text(const QString& name) { return key<QLabel>(name)->text(); }
  // The name may be on the route or on a widget inside it. Without a top route the result is
  // false.
  bool topIs(const QString& name) {
    Route* top = frame->navigator().top();
    return top && (top->objectName() == name || !top->findChildren<QWidget*>(name).isEmpty());
  }
  // The rows shown under a section, top to bottom.
  QStringList rows(const QString& kind) {
    // Applies layouts that are still pending. Without this, y() below could be the position from
    // before a row came or went.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QWidget*> found;
    for (QWidget* w : frame->findChildren<QWidget*>()) {
      const QString name = w->objectName();
      const QString prefix = QStringLiteral("archive-") + kind + u'-';
      // For "list", "archive-list-l9" leaves "l9" and is kept, while "archive-list-restore-l9"
      // leaves "restore-l9" and is dropped as a button. Ids in these tests must therefore have no
      // dash.
      if (!name.startsWith(prefix) || name.mid(prefix.size()).contains(u'-') || !w->isVisibleTo(frame.get())) continue;
      found.append(w);
    }
    // y() is relative to the parent, so the order holds only for rows that share one.
    std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QStringList titles;
    // Takes the title from the elided label in the row. A row without one would be a null
    // dereference.
    for (QWidget* w : found) titles << w->findChild<ElidedLabel*>()->text();
    return titles;
  }
  std::vector<std::string> writes() const {
    std::vector<std::string> result;
    for (const auto& r : server.requests()) {
      // Kept in the order recorded. The body follows only if there is one, so a bare delete reads
      // "DELETE /api/cards/c3" without a trailing space.
      if (r.method != "GET") result.push_back(r.method + " " + r.path + (r.body.empty() ? "" : " " + r.body));
    }
    return result;
  }
  std::size_t boardLoads() const {
    std::size_t count = 0;
    // Each match adds 1, the first load included, so a reload after one open makes 2.
    for (const auto& r : server.requests()) count += r.method == "GET" && r.path == "/api/boards/b1/full";
    return count;
  }
};

}  // namespace quorvel::test
