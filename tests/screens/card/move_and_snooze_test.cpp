/*
 * Drives the dialog that picks a board and then a list to move a card to, and the button whose
 * menu offers snooze days, against canned server answers and a clock the test sets. Each test
 * first has the fixture build a frame with one page and a screen context bound to it. The dialog
 * runs as a detached coroutine that stores its outcome in the fixture, so a test queues its
 * answers, opens the dialog, clicks rows by object name and waits for that outcome. The snooze
 * test instead collects the choices its callback receives.
 */
#include "app/screens/common/move_card_dialog.h"
#include "app/screens/common/snooze_menu.h"
#include "app/state/boards_notifier.h"
#include "platform/clock.h"
#include "tests/screens/board/archive_fixture.h"

namespace quorvel {
namespace {

// Pastes its arguments into the JSON unescaped, so a quote or backslash in a name would break the
// reply.
std::string moveBoard(const std::string& id, const std::string& name, const std::string& role) {
  return R"({"id":")" + id + R"(","name":")" + name + R"(","color":"#3fa66b","position":1,"role":")" + role +
         R"(","member_count":1})";
}

class MoveAndSnooze : public test::ArchiveSheetFixture {
protected:
  MoveAndSnooze() {
    // The clock reads the member through `this` at each call, so a test that assigns `now` later
    // moves the time for code that already holds the clock.
    container.overrideWith(clockProvider, [this](Ref&) -> Clock { return [this] { return now; }; });
  }

  void openFrame() {
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(720, 760);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("move-page"));
    detach(frame->navigator().pushPage(page));
    test::showActive(frame.get());
    // The context is bound to the current frame, so it has to be rebuilt after the frame is
    // replaced.
    context.emplace(test::screenContext(container, *frame, theme, timers, lifecycle, pickers));
  }

  // Opens the dialog; `result` is set when it closes.
  void openDialog() {
    openFrame();
    // The lambda captures nothing and takes what it needs as parameters: captures would live in
    // the temporary closure, which is gone by the time the coroutine resumes.
    detach([](ScreenContext& c, std::optional<std::optional<MoveChoice>>& out) -> QCoro::Task<void> {
      out = co_await showMoveCardDialog(c);
    }(*context, result));
    test::waitUntil([&] { return has(QStringLiteral("move-card-dialog")); });
    waitForIdle();
  }

  // Rows of an earlier step may linger hidden until their deferred deletion: the shown one counts.
  QWidget* visible(const QString& name) {
    for (QWidget* w : frame->findChildren<QWidget*>(name)) {
      if (w->isVisibleTo(frame.get())) return w;
    }
    return nullptr;
  }
  bool shown(const QString& name) { return visible(name) != nullptr; }
  void click(const QString& name) {
    QWidget* w = visible(name);
    // A fatal assertion leaves only this helper; the calling test runs on with the failure
    // recorded.
    ASSERT_NE(w, nullptr) << name.toStdString();
    QTest::mouseClick(w, Qt::LeftButton);
  }

  void waitShown(const QString& name) {
    test::waitUntil([&] { return shown(name); });
  }

  QDateTime now{QDate(2026, 12, 14), QTime(10, 0)};
  std::optional<ScreenContext> context;
  // Three states: empty while the dialog is open, set but holding nothing after a cancel, and
  // holding the choice after a list was picked.
  std::optional<std::optional<MoveChoice>> result;
};

TEST_F(MoveAndSnooze, TheDialogOffersTheEditableBoardsThenTheChosenBoardsActiveLists) {
  answer("GET", "/api/boards",
         "[" + moveBoard("b1", "Verbouwing", "owner") + "," + moveBoard("b2", "Club", "viewer") + "," +
             moveBoard("b3", "Werk", "editor") + "]");
  answer("GET", "/api/boards/b1/full",
         test::archiveBoard({test::archiveList("l1", 0, false), test::archiveList("l9", 1, true)}, {}));
  openDialog();
  waitShown(QStringLiteral("move-target-b1"));
  EXPECT_EQ(key<QLabel>(QStringLiteral("move-title"))->text(), QStringLiteral("Verplaatsen naar…"));
  EXPECT_FALSE(shown(QStringLiteral("move-back")));
  EXPECT_TRUE(shown(QStringLiteral("move-target-b3")));
  EXPECT_FALSE(has(QStringLiteral("move-target-b2")));

  click(QStringLiteral("move-target-b1"));
  waitShown(QStringLiteral("move-target-l1"));
  EXPECT_EQ(key<QLabel>(QStringLiteral("move-title"))->text(), QStringLiteral("Verbouwing"));
  EXPECT_TRUE(shown(QStringLiteral("move-back")));
  EXPECT_FALSE(shown(QStringLiteral("move-target-b3")));
  EXPECT_FALSE(has(QStringLiteral("move-target-l9")));

  // Back to the boards, and a second choice of the same board ends in a list.
  click(QStringLiteral("move-back"));
  waitShown(QStringLiteral("move-target-b3"));
  click(QStringLiteral("move-target-b1"));
  waitShown(QStringLiteral("move-target-l1"));
  click(QStringLiteral("move-target-l1"));
  test::waitUntil([&] { return result.has_value(); });
  ASSERT_TRUE(result->has_value());
  EXPECT_EQ((*result)->boardId, QStringLiteral("b1"));
  EXPECT_EQ((*result)->boardName, QStringLiteral("Verbouwing"));
  EXPECT_EQ((*result)->listId, QStringLiteral("l1"));
  EXPECT_EQ((*result)->listName, QStringLiteral("Lijst l1"));
  // Picking a list only returns the choice; the dialog itself sends no write.
  EXPECT_TRUE(writes().empty());
}

TEST_F(MoveAndSnooze, EmptyAndFailedStepsSayWhyAndOnlyCancelCloses) {
  struct Case {
    const char* name;
    std::string boards;
    int boardsStatus;
    std::string board;
    int boardStatus;
    const char* key;
    QString note;
  };
  const std::string oneBoard = "[" + moveBoard("b1", "Verbouwing", "owner") + "]";
  const Case cases[] = {
      {"viewer only", "[" + moveBoard("b2", "Club", "viewer") + "]", 200, "", 200, "move-empty",
       QStringLiteral("Je hebt nog geen bord om naartoe te verplaatsen.")},
      {"boards fail", "{}", 500, "", 200, "move-error", QStringLiteral("Kon de borden niet laden.")},
      {"no lists", oneBoard, 200, test::archiveBoard({test::archiveList("l9", 0, true)}, {}), 200, "move-empty",
       QStringLiteral("Dit bord heeft nog geen lijsten.")},
      {"board fails", oneBoard, 200, "{}", 500, "move-error", QStringLiteral("Kon het bord niet laden.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both providers are dropped before the new answers are set, so a case can't be shown the
    // boards or lists loaded by the one before it.
    container.invalidate(boardsProvider);
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
    answer("GET", "/api/boards", c.boards, c.boardsStatus);
    answer("GET", "/api/boards/b1/full", c.board, c.boardStatus);
    // Without this the wait after the cancel would pass at once on the previous case's outcome.
    result.reset();
    openDialog();
    // An empty board reply marks a case that already ends at the board step; the others go on into
    // b1 and end at the list step.
    if (!c.board.empty()) {
      waitShown(QStringLiteral("move-target-b1"));
      click(QStringLiteral("move-target-b1"));
    }
    const QString key = QString::fromLatin1(c.key);
    waitShown(key);
    EXPECT_EQ(text(key), c.note);
    EXPECT_FALSE(shown(QStringLiteral("move-loading")));
    click(QStringLiteral("move-cancel"));
    test::waitUntil([&] { return result.has_value(); });
    EXPECT_FALSE(result->has_value());
    frame.reset();
  }
}

// A row made on Saturday and opened on Sunday (an inbox left open overnight) offers Sunday's days.
TEST_F(MoveAndSnooze, TheSnoozeMenuShowsTheDaysOfTheMomentItOpensAndOnlyAChoiceCalls) {
  openFrame();
  std::vector<Snooze> chosen;
  now = QDateTime(QDate(2026, 12, 19), QTime(22, 0));  // a Saturday
  auto* button = new SnoozeButton(
      *context, [&](Snooze s) { chosen.push_back(s); }, frame->navigator().top());
  button->show();
  // The clock moves from Saturday 19 to Sunday 20 December after the button was made. Tomorrow
  // must then read Monday 21; days fixed at construction would give Sunday 20.
  now = now.addDays(1);
  EXPECT_EQ(button->toolTip(), QStringLiteral("Uitstellen"));

  const struct {
    const char* item;
    Snooze choice;
    const char* name;
  } items[] = {{"snooze-tomorrow", Snooze::tomorrow, "Morgen, ma 21 dec."},
               {"snooze-weekend", Snooze::weekend, "Dit weekend, za 26 dec."},
               {"snooze-next-week", Snooze::nextWeek, "Volgende week, ma 21 dec."}};
  for (const auto& item : items) {
    SCOPED_TRACE(item.item);
    QTest::mouseClick(button, Qt::LeftButton);
    test::waitUntil([&] { return shown(QStringLiteral("snooze-menu")); });
    EXPECT_EQ(visible(QString::fromUtf8(item.item))->accessibleName(), QString::fromUtf8(item.name));
    click(QString::fromUtf8(item.item));
    // The next round waits for a shown menu, which this one would satisfy if it were still open.
    test::waitUntil([&] { return !shown(QStringLiteral("snooze-menu")); });
  }
  QTest::mouseClick(button, Qt::LeftButton);
  test::waitUntil([&] { return shown(QStringLiteral("snooze-menu")); });
  QTest::keyClick(visible(QStringLiteral("snooze-tomorrow")), Qt::Key_Escape);
  test::waitUntil([&] { return !shown(QStringLiteral("snooze-menu")); });
  // The fourth opening ended with Escape and added no entry.
  EXPECT_EQ(chosen, (std::vector<Snooze>{Snooze::tomorrow, Snooze::weekend, Snooze::nextWeek}));
}

}  // namespace
}  // namespace quorvel
