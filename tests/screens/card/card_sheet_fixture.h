#pragma once

// The sheet of card "a" of board "b1", opened over a stand-in page in a root frame, against the
// test server; the board page's fixture gives the server script, clock and timers.

#include "app/screens/card/card_detail_sheet.h"
#include "app/state/checklist_notifier.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/text/text_area.h"
#include "app/widgets/text/text_field.h"
#include "tests/screens/board/board_fixture.h"
#include "tests/support/await.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace quorvel::test {

inline std::string sheetLabels() {
  return R"([{"id":"l1","board_id":"b1","name":"Werk","color":"#e0643c"},)"
         R"({"id":"l2","board_id":"b1","name":"Thuis","color":"#5f7ea6"}])";
}

// Card "a" in list l1 with `extra` fields, card "b" beside it; label l1 on card a.
inline std::string sheetBoard(const std::string& extra = R"(,"description":"Oud")", const std::string& role = "owner") {
  return boardReply({boardList("l1", 1), boardList("l2", 2)}, {boardCard("a", "l1", 1, extra), boardCard("b", "l1", 2)},
                    role, sheetLabels(), R"([{"card_id":"a","label_id":"l1"}])");
}

// The same board with card a's title and description changed by someone else.
inline std::string sheetBoardTitled(const std::string& title, const std::string& description) {
  const std::string card = R"({"id":"a","list_id":"l1","title":)" + nlohmann::json(title).dump() +
                           R"(,"description":)" + nlohmann::json(description).dump() +
                           R"(,"position":1,"completed":false})";
  return boardReply({boardList("l1", 1), boardList("l2", 2)}, {card, boardCard("b", "l1", 2)}, "owner", sheetLabels(),
                    R"([{"card_id":"a","label_id":"l1"}])");
}

inline std::string sheetItems() {
  return R"([{"id":"i1","card_id":"a","text":"Verf kopen","done":false,"position":1},)"
         R"({"id":"i2","card_id":"a","text":"Muur schuren","done":true,"position":2}])";
}

class CardSheetTest : public BoardScreenTest {
protected:
  CardSheetTest() {
    answer("GET", "/api/cards/a/checklist-items", sheetItems());
    answer("GET", "/api/cards/a/sessions", R"({"total_seconds":0})");
  }

  // The frame with the stand-in page on top.
  void openFrame(QSize size = {900, 1000}, ThemeMode mode = ThemeMode::light) {
    prefs->setString(QStringLiteral("theme_mode"), themeModeName(mode));
    theme.follow(container);
    theme.setThemeMode(mode);
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(size);
    context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
    home = new QWidget;
    home->setObjectName(QStringLiteral("home-page"));
    detach(frame->navigator().pushPage(home));
    showActive(frame.get());
    frame->navigator().finishTransition();
  }

  // The stand-in page, then the sheet over it once the card shows.
  void openSheet(std::string board = sheetBoard(), QSize size = {900, 1000}, ThemeMode mode = ThemeMode::light) {
    serveBoard(std::move(board));
    // A board seen before shows its last data at once: each opening here starts from the server.
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
    container.invalidate(checklistItemsProvider(QStringLiteral("a")));
    openFrame(size, mode);
    openCardSheet(*context, home, QStringLiteral("b1"), QStringLiteral("a"));
    // A discarded holder shows its earlier data while it loads again: wait for the server's.
    waitUntil([&] { return container.read(boardWorkspaceProvider(QStringLiteral("b1"))).isData(); });
    waitUntil([&] { return !container.read(checklistItemsProvider(QStringLiteral("a"))).isLoading(); });
    waitUntil([&] { return sheetOpen() && key(QStringLiteral("card-title"))->isVisible(); });
    waitUntil([&] { return !key(QStringLiteral("checklist-loading"))->isVisible(); });
    waitForIdle();
  }

  bool sheetOpen() {
    flushDeletes();
    return !frame->findChildren<CardDetailSheet*>().isEmpty();
  }
  CardDetailSheet* sheet() { return frame->findChildren<CardDetailSheet*>().value(0); }
  QLineEdit* title() { return key<QLineEdit>(QStringLiteral("card-title")); }
  QPlainTextEdit* description() { return key<TextArea>(QStringLiteral("card-description"))->editor(); }

  // Brings the server's board into the open workspace, as a background refresh does.
  void refreshBoard(std::string board) {
    serveBoard(std::move(board));
    await(container.notifier(boardWorkspaceProvider(QStringLiteral("b1")))->silentRefresh());
    waitForIdle();
  }

  // The body of the one write to `path`, once it has arrived.
  nlohmann::json bodyOf(const std::string& method, const std::string& path) {
    waitUntil([&] { return !writesTo(method, path).empty(); });
    const std::vector<RecordedRequest> found = writesTo(method, path);
    EXPECT_EQ(found.size(), 1u) << method << " " << path;
    if (found.empty()) return nlohmann::json();
    return found.back().body.empty() ? nlohmann::json() : nlohmann::json::parse(found.back().body);
  }
  std::vector<RecordedRequest> writesTo(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& request : writes())
      if (request.method == method && request.path == path) found.push_back(request);
    return found;
  }
  // Every request sent so far has been answered and its outcome shown.
  void drain() {
    waitUntil([&] { return container.read(apiClientProvider)->pendingWrites() == 0; });
    waitForIdle();
  }

  // A checklist row paints its check box at its left end and its delete button at its right.
  enum class ItemPart { check, remove };
  QWidget* item(const QString& id) { return key(QStringLiteral("checklist-item-") + id); }
  void clickItem(const QString& id, ItemPart part) {
    QWidget* row = item(id);
    const int x = part == ItemPart::check ? 20 : row->width() - 20;
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(x, row->height() / 2));
  }

  void typeInto(QWidget* field, const QString& text) {
    click(field);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, text);
  }
};

}  // namespace quorvel::test
