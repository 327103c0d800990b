#include "tests/screens/card/card_sheet_fixture.h"

#include "app/services/focus_timer.h"
#include "app/state/focus_session_provider.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/text/text_area.h"

namespace quorvel::test {

namespace {

int pendingWrites(ProviderContainer& container) { return container.read(apiClientProvider)->pendingWrites(); }

}  // namespace

// Title and description are sent on Enter and on a press outside the field, only by an editor
// and only when the text differs from the card's.
TEST_F(CardSheetTest, FieldsAreSentOnEnterOrAPressOutsideOnlyWhenChanged) {
  enum class Then { enter, pressOutside, pressOtherField, nothing };
  struct Case {
    const char* name;
    std::string role;
    bool description;  // else the title
    QString typed;
    Then then;
    std::optional<std::string> sent;  // the field's value in the one PATCH, or no request
  };
  const std::vector<Case> cases{
      {"title, Enter", "owner", false, QStringLiteral("X"), Then::enter, "Kaart aX"},
      {"title, press outside", "owner", false, QStringLiteral("X"), Then::pressOutside, "Kaart aX"},
      {"title, press in the description", "owner", false, QStringLiteral("X"), Then::pressOtherField, "Kaart aX"},
      {"title unchanged, press outside", "owner", false, QString(), Then::pressOutside, std::nullopt},
      {"title typed, neither", "owner", false, QStringLiteral("X"), Then::nothing, std::nullopt},
      {"viewer's title, press outside", "viewer", false, QStringLiteral("X"), Then::pressOutside, std::nullopt},
      {"description, Enter", "owner", true, QStringLiteral(" en nieuw"), Then::enter, "Oud en nieuw"},
      {"description, press in the title", "owner", true, QStringLiteral("!"), Then::pressOtherField, "Oud!"},
      {"description unchanged, Enter", "owner", true, QString(), Then::enter, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    openSheet(sheetBoard(R"(,"description":"Oud")", c.role));
    QWidget* field = c.description ? static_cast<QWidget*>(description()) : title();
    QWidget* other = c.description ? static_cast<QWidget*>(title()) : description();
    typeInto(field, c.typed);
    switch (c.then) {
      case Then::enter:
        QTest::keyClick(field, Qt::Key_Return);
        break;
      case Then::pressOutside:
        click(key(QStringLiteral("checklist-heading")));
        break;
      case Then::pressOtherField:
        click(other);
        break;
      case Then::nothing:
        break;
    }
    if (!c.sent) {
      EXPECT_EQ(pendingWrites(container), 0);
      EXPECT_TRUE(writes().empty());
    } else {
      const nlohmann::json body = bodyOf("PATCH", "/api/cards/a");
      EXPECT_EQ(body.value(c.description ? "description" : "title", std::string()), *c.sent);
      EXPECT_EQ(body.size(), 1u) << body.dump();
    }
    frame.reset();
  }
}

// A background change leaves the field the user is in as typed; the field they are not in
// follows the server, and so does the first once it has lost the focus.
TEST_F(CardSheetTest, BackgroundChangeLeavesTheFocusedFieldAlone) {
  openSheet();
  typeInto(title(), QStringLiteral(" bezig"));
  refreshBoard(sheetBoardTitled("Nieuw", "Elders"));
  EXPECT_EQ(title()->text(), QStringLiteral("Kaart a bezig"));
  EXPECT_EQ(description()->toPlainText(), QStringLiteral("Elders"));
  // Tab leaves the field without a press: nothing is sent, and the next change shows.
  title()->clearFocus();
  refreshBoard(sheetBoardTitled("Nieuwer", "Elders"));
  EXPECT_EQ(title()->text(), QStringLiteral("Nieuwer"));
  EXPECT_EQ(pendingWrites(container), 0);
  EXPECT_TRUE(writes().empty());
}

// The sheet closes itself after the frame in which its card went, also while a field has focus.
TEST_F(CardSheetTest, ClosesAfterTheFrameInWhichTheCardWent) {
  openSheet();
  typeInto(title(), QStringLiteral("X"));
  std::optional<bool> openWhenTold;
  const Subscription told = container.listen(boardWorkspaceProvider(QStringLiteral("b1")),
                                             [&](const AsyncValue<BoardWorkspace>&) { openWhenTold = sheetOpen(); });
  serveBoard(boardReply({boardList("l1", 1)}, {boardCard("b", "l1", 2)}));
  await(container.notifier(boardWorkspaceProvider(QStringLiteral("b1")))->silentRefresh());
  // Told of the change after the sheet was, and not closed during it.
  EXPECT_EQ(openWhenTold, true);
  waitUntil([&] { return !sheetOpen(); });
  waitForIdle();
  EXPECT_TRUE(frame->navigator().isTop(Route::of(home)));
  EXPECT_TRUE(writes().empty());
}

// An archived card stays in the workspace: only the button closes the sheet.
TEST_F(CardSheetTest, ArchiveSendsAndClosesAtOnce) {
  openSheet();
  click(key(QStringLiteral("archive-card")));
  const nlohmann::json body = bodyOf("PATCH", "/api/cards/a");
  EXPECT_EQ(body.value("archived", false), true);
  waitUntil([&] { return !sheetOpen(); });
}

// A refused field edit brings the server's board back and says so.
TEST_F(CardSheetTest, RefusedEditReloadsTheBoardAndTellsIt) {
  openSheet();
  answer("PATCH", "/api/cards/a", R"({"error":"nee"})", 500);
  const std::size_t before = boardFetches();
  typeInto(title(), QStringLiteral("X"));
  QTest::keyClick(title(), Qt::Key_Return);
  waitUntil([&] { return frame->messages().hasMessage(); });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Dat is niet gelukt."));
  EXPECT_GT(boardFetches(), before);
  EXPECT_EQ(title()->text(), QStringLiteral("Kaart aX"));
}

// What a viewer sees: everything read-only, only the card's labels, no controls that change the
// board, but the template button.
TEST_F(CardSheetTest, ViewerReadsEverythingAndChangesNothing) {
  struct Case {
    std::string role;
    bool editor;
  };
  for (const Case& c : {Case{"viewer", false}, Case{"editor", true}}) {
    SCOPED_TRACE(c.role);
    openSheet(sheetBoard(R"(,"description":"Oud","duration_minutes":30)", c.role));
    EXPECT_EQ(title()->isReadOnly(), !c.editor);
    EXPECT_EQ(description()->isReadOnly(), !c.editor);
    EXPECT_EQ(key(QStringLiteral("cover-picker"))->isVisible(), c.editor);
    EXPECT_TRUE(key(QStringLiteral("label-l1"))->isVisible());
    EXPECT_EQ(hasKey(frame.get(), QStringLiteral("label-l2")), c.editor);
    EXPECT_EQ(hasKey(frame.get(), QStringLiteral("label-add")), c.editor);
    EXPECT_EQ(key(QStringLiteral("checklist-new"))->isVisible(), c.editor);
    EXPECT_EQ(item(QStringLiteral("i1"))->property("editable").toBool(), c.editor);
    EXPECT_EQ(item(QStringLiteral("i1"))->focusPolicy() != Qt::NoFocus, c.editor);
    EXPECT_EQ(key(QStringLiteral("focus-row"))->isVisible(), c.editor);
    EXPECT_EQ(key(QStringLiteral("archive-card"))->isVisible(), c.editor);
    EXPECT_EQ(key(QStringLiteral("complete-card"))->isVisible(), c.editor);
    EXPECT_TRUE(key(QStringLiteral("save-template"))->isVisible());
    EXPECT_EQ(key(QStringLiteral("planning-heading"))->isVisible(), c.editor);
    EXPECT_EQ(key(QStringLiteral("planning-read-only"))->isVisible(), !c.editor);
    if (!c.editor) {
      EXPECT_EQ(key<QLabel>(QStringLiteral("planning-text-duur"))->text(), QStringLiteral("30 min"));
      EXPECT_EQ(key(QStringLiteral("due-row"))->isVisible(), false);
      click(key(QStringLiteral("label-l1")));
      clickItem(QStringLiteral("i1"), ItemPart::check);
      EXPECT_EQ(pendingWrites(container), 0);
      EXPECT_TRUE(writes().empty());
    }
    frame.reset();
  }
}

// A viewer's checklist heading shows only when there are items.
TEST_F(CardSheetTest, ViewersChecklistHeadingNeedsItems) {
  answer("GET", "/api/cards/a/checklist-items", "[]");
  openSheet(sheetBoard("", "viewer"));
  EXPECT_FALSE(key(QStringLiteral("checklist-heading"))->isVisible());
}

// The checklist: a tick and a delete go at once; a new item is trimmed and the field cleared
// before the server answers; spaces alone add nothing and stay.
TEST_F(CardSheetTest, ChecklistEdits) {
  openSheet();
  EXPECT_EQ(item(QStringLiteral("i1"))->accessibleName(), QStringLiteral("Verf kopen"));
  EXPECT_FALSE(item(QStringLiteral("i1"))->property("done").toBool());
  EXPECT_TRUE(item(QStringLiteral("i2"))->property("done").toBool());

  clickItem(QStringLiteral("i1"), ItemPart::check);
  EXPECT_EQ(bodyOf("PATCH", "/api/checklist-items/i1").value("done", false), true);

  auto* field = key<TextField>(QStringLiteral("checklist-new"));
  typeInto(field->lineEdit(), QStringLiteral("   "));
  QTest::keyClick(field->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(field->text(), QStringLiteral("   "));
  EXPECT_TRUE(writesTo("POST", "/api/cards/a/checklist-items").empty());

  once("POST", "/api/cards/a/checklist-items", R"({"id":"i3","card_id":"a","text":"Lak","done":false,"position":3})");
  field->setText(QStringLiteral("  Lak "));
  click(key(QStringLiteral("checklist-add")));
  EXPECT_EQ(field->text(), QString());
  EXPECT_EQ(bodyOf("POST", "/api/cards/a/checklist-items").value("text", std::string()), "Lak");
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("checklist-item-i3")); });

  clickItem(QStringLiteral("i2"), ItemPart::remove);
  waitUntil([&] { return !writesTo("DELETE", "/api/checklist-items/i2").empty(); });
}

// An item whose answer has waited a second shows its add button busy until the answer came.
TEST_F(CardSheetTest, AnItemThatWaitsShowsItsAddButtonBusy) {
  openSheet();
  const auto gate = once("POST", "/api/cards/a/checklist-items",
                         R"({"id":"i3","card_id":"a","text":"Lak","done":false,"position":3})", 200, true);
  auto* field = key<TextField>(QStringLiteral("checklist-new"));
  field->setText(QStringLiteral("Lak"));
  auto* add = key<Button>(QStringLiteral("checklist-add"));
  click(add);
  waitUntil([&] { return gate->reached(); });
  timers.advance(std::chrono::milliseconds(999));
  EXPECT_FALSE(add->isBusy());
  timers.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(add->isBusy());
  gate->release();
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("checklist-item-i3")); });
  waitForIdle();
  EXPECT_FALSE(add->isBusy());
  EXPECT_TRUE(add->isEnabled());
}

// Completing or saving as a template, when its write has waited a second, shows its row busy until
// the answer came; a quicker answer shows nothing.
TEST_F(CardSheetTest, AnActionThatWaitsShowsItsRowBusy) {
  answer("GET", "/api/templates", "[]");
  openSheet();
  const struct {
    const char* name;
    std::string method;
    std::string path;
    std::string reply;
    QString button;
    QString confirm;  // the dialog's button that starts the write, when any
  } actions[] = {
      {"completing", "PATCH", "/api/cards/a", boardCard("a", "l1", 1, R"(,"completed":true)"),
       QStringLiteral("complete-card"), QString()},
      {"a template", "POST", "/api/templates", R"({"id":"t1","name":"x","title":"x","checklist":[]})",
       QStringLiteral("save-template"), QStringLiteral("template-save")},
  };
  for (const auto& action : actions) {
    SCOPED_TRACE(action.name);
    const auto gate = once(action.method, action.path, action.reply, 200, true);
    auto* button = key<Button>(action.button);
    click(button);
    if (!action.confirm.isEmpty()) click(key(action.confirm));
    waitUntil([&] { return gate->reached(); });
    timers.advance(std::chrono::milliseconds(999));
    EXPECT_FALSE(button->isBusy());
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(button->isBusy());
    gate->release();
    waitForIdle();
    EXPECT_FALSE(button->isBusy());
    EXPECT_TRUE(button->isEnabled());
  }
}

// The keyboard reaches both controls of a row: Tab goes from the check box to the delete button and
// on to the next row, Backtab back; Space presses the control in focus.
TEST_F(CardSheetTest, ChecklistRowsByKeyboard) {
  openSheet();
  auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  };
  auto described = [] {
    QWidget* focused = QApplication::focusWidget();
    return focused->objectName() + QStringLiteral(" ") + focused->accessibleDescription();
  };
  item(QStringLiteral("i1"))->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(described(), QStringLiteral("checklist-item-i1 Afvinken"));
  press(Qt::Key_Space);
  EXPECT_EQ(bodyOf("PATCH", "/api/checklist-items/i1").value("done", false), true);
  press(Qt::Key_Tab);
  EXPECT_EQ(described(), QStringLiteral("checklist-item-i1 Verwijderen"));
  press(Qt::Key_Tab);
  EXPECT_EQ(described(), QStringLiteral("checklist-item-i2 Afvinken"));
  press(Qt::Key_Tab);
  press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), key<TextField>(QStringLiteral("checklist-new"))->lineEdit());
  press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(described(), QStringLiteral("checklist-item-i2 Verwijderen"));
  press(Qt::Key_Tab, Qt::ShiftModifier);
  press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(described(), QStringLiteral("checklist-item-i1 Verwijderen"));
  press(Qt::Key_Space);
  waitUntil([&] { return !writesTo("DELETE", "/api/checklist-items/i1").empty(); });
  // The focus stays in the checklist: on the next row's delete button, then, with no row left,
  // in the new item field, never on the title.
  EXPECT_FALSE(item(QStringLiteral("i1"))->isVisible());
  EXPECT_EQ(described(), QStringLiteral("checklist-item-i2 Verwijderen"));
  press(Qt::Key_Space);
  EXPECT_FALSE(item(QStringLiteral("i2"))->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), key<TextField>(QStringLiteral("checklist-new"))->lineEdit());
}

// A long checklist shows every row once the sheet's first frame is out.
TEST_F(CardSheetTest, LongChecklistShowsEveryRow) {
  std::string items = "[";
  for (int i = 0; i < 30; ++i)
    items += std::string(i ? "," : "") + R"({"id":"n)" + std::to_string(i) + R"(","card_id":"a","text":"Doos )" +
             std::to_string(i) + R"(","done":false,"position":)" + std::to_string(i) + "}";
  answer("GET", "/api/cards/a/checklist-items", items + "]");
  openSheet();
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("checklist-item-n29")); });
  EXPECT_EQ(item(QStringLiteral("n29"))->accessibleName(), QStringLiteral("Doos 29"));
  EXPECT_EQ(frame->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^checklist-item-"))).size(), 30);
}

// A refused tick brings the server's checklist back and says so.
TEST_F(CardSheetTest, RefusedTickReloadsTheChecklist) {
  openSheet();
  answer("PATCH", "/api/checklist-items/i1", "{}", 500);
  auto fetches = [&] {
    std::size_t n = 0;
    for (const auto& r : server.requests()) n += r.method == "GET" && r.path == "/api/cards/a/checklist-items";
    return n;
  };
  const std::size_t before = fetches();
  clickItem(QStringLiteral("i1"), ItemPart::check);
  waitUntil([&] { return frame->messages().hasMessage(); });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Dat is niet gelukt."));
  EXPECT_GT(fetches(), before);
  waitUntil([&] { return !item(QStringLiteral("i1"))->property("done").toBool(); });
}

// The checklist refreshes on the board's period, also while another route covers the sheet, but
// not while the user types.
TEST_F(CardSheetTest, ChecklistRefreshesOnItsPeriodUnlessTyping) {
  openSheet();
  // The sheet opens with the focus in its title, which counts as typing: start from outside it.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  auto fetches = [&] {
    std::size_t n = 0;
    for (const auto& r : server.requests()) n += r.method == "GET" && r.path == "/api/cards/a/checklist-items";
    return n;
  };
  const std::size_t before = fetches();
  answer("GET", "/api/cards/a/checklist-items",
         R"([{"id":"i1","card_id":"a","text":"Verf kopen","done":true,"position":1}])");
  timers.advance(container.read(boardRefreshIntervalProvider));
  waitUntil([&] {
    return !hasKey(frame.get(), QStringLiteral("checklist-item-i2")) ||
           !key(QStringLiteral("checklist-item-i2"))->isVisible();
  });
  EXPECT_EQ(fetches(), before + 1);

  typeInto(key<TextField>(QStringLiteral("checklist-new"))->lineEdit(), QStringLiteral("a"));
  timers.advance(container.read(boardRefreshIntervalProvider));
  waitForIdle();
  EXPECT_EQ(fetches(), before + 1);
}

// The focus row: its label follows the timer's card, and the time spent shows once above 0.
TEST_F(CardSheetTest, FocusRowFollowsTheTimerAndTheTimeSpent) {
  answer("GET", "/api/cards/a/sessions", R"({"total_seconds":1500})");
  openSheet(sheetBoard(R"(,"duration_minutes":45)"));
  auto* button = key<QAbstractButton>(QStringLiteral("start-focus"));
  EXPECT_EQ(button->text(), QStringLiteral("Start focus"));
  waitUntil([&] { return key(QStringLiteral("spent-text"))->isVisible(); });
  EXPECT_EQ(key<QLabel>(QStringLiteral("spent-text"))->text(),
            QStringLiteral("Besteed: ") + formatSpent(1500) + QStringLiteral(" van 45 min"));
  await(
      container.notifier(focusSessionProvider)->start(QStringLiteral("a"), QDateTime(QDate(2026, 3, 11), QTime(9, 0))));
  waitForIdle();
  EXPECT_EQ(button->text(), QStringLiteral("Verder met focus"));
  await(
      container.notifier(focusSessionProvider)->start(QStringLiteral("b"), QDateTime(QDate(2026, 3, 11), QTime(9, 0))));
  waitForIdle();
  EXPECT_EQ(button->text(), QStringLiteral("Start focus"));
  click(button);
  waitUntil([&] { return !sheetOpen(); });
}

// A completed card has no focus row.
TEST_F(CardSheetTest, CompletedCardHasNoFocusRow) {
  openSheet(sheetBoard(R"(,"completed":true)"));
  EXPECT_FALSE(key(QStringLiteral("focus-row"))->isVisible());
}

// The sheet completes its card and reopens it, staying open; a refused change shows what the server
// holds again and says so.
TEST_F(CardSheetTest, TheCompleteButtonCompletesAndReopensTheCard) {
  openSheet();
  auto* complete = key<QAbstractButton>(QStringLiteral("complete-card"));
  EXPECT_EQ(complete->text(), QStringLiteral("Afvinken"));
  click(complete);
  EXPECT_EQ(bodyOf("PATCH", "/api/cards/a"), nlohmann::json({{"completed", true}}));
  waitForIdle();
  EXPECT_TRUE(sheetOpen());
  EXPECT_EQ(complete->text(), QStringLiteral("Heropenen"));
  EXPECT_FALSE(key(QStringLiteral("focus-row"))->isVisible());

  server.clearRequests();
  serveBoard(sheetBoard(R"(,"completed":true)"));
  answer("PATCH", "/api/cards/a", R"({"error":"nee"})", 500);
  click(complete);
  EXPECT_EQ(bodyOf("PATCH", "/api/cards/a"), nlohmann::json({{"completed", false}}));
  waitUntil([&] { return frame->messages().hasMessage(); });
  waitForIdle();
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Dat is niet gelukt."));
  EXPECT_EQ(complete->text(), QStringLiteral("Heropenen"));
  EXPECT_FALSE(key(QStringLiteral("focus-row"))->isVisible());
}

// A tile's tap on the board page opens the sheet of that card.
TEST_F(CardSheetTest, TileTapOpensTheSheet) {
  open(sheetBoard());
  click(key(QStringLiteral("card-tile-a")));
  waitUntil([&] { return sheetOpen() && key(QStringLiteral("card-title"))->isVisible(); });
  EXPECT_EQ(title()->text(), QStringLiteral("Kaart a"));
  EXPECT_EQ(sheet()->cardId(), QStringLiteral("a"));
}

// The handle drags the panel between 40 % and 95 % of the page.
TEST_F(CardSheetTest, HandleDragsWithinItsBounds) {
  openSheet();
  QWidget* handle = key(QStringLiteral("card-sheet-handle"));
  EXPECT_DOUBLE_EQ(sheet()->extent(), 0.75);
  for (const int to : {0, 900, 500}) {
    const QPoint start = handle->mapTo(frame.get(), handle->rect().center());
    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    QTest::mouseMove(window(), QPoint(start.x(), (start.y() + to) / 2));
    QTest::mouseMove(window(), QPoint(start.x(), to));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(start.x(), to));
    waitForIdle();
    if (to == 0) EXPECT_DOUBLE_EQ(sheet()->extent(), 0.95);
    if (to == 900) EXPECT_DOUBLE_EQ(sheet()->extent(), 0.4);
  }
  EXPECT_TRUE(sheetOpen());
}

}  // namespace quorvel::test
