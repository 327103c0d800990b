/*
 * Drives the planning part of the card sheet through its widgets and compares what reaches the
 * fake server. A test usually serves a board, opens the sheet, clears the recorded requests,
 * clicks widgets by key and then reads the body of the PATCH or POST. Clearing comes after
 * opening, so that the sheet's own loading does not mix with what the click causes. The date and
 * time pickers are replaced by functions that answer at once. The move tests add a second board
 * and also watch the message and whether the sheet stays open.
 */
#include "tests/screens/card/card_sheet_fixture.h"

#include "app/screens/card/planning_rules.h"
#include "app/widgets/controls/option_chip.h"

namespace quorvel::test {

namespace {

// Turns a timestamp from a request body into an instant, so tests compare moments and not their
// spelling. The value must be a JSON string: get<std::string>() throws on null or on a missing
// field read as null.
QDateTime planningInstant(const nlohmann::json& value) {
  return QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs);
}

}  // namespace

using PlanningSectionTest = CardSheetTest;

// The duration chips hold the card's own minutes among the fixed ones; a tap on the selected chip
// clears, on another sets; priority and energy follow the same rule.
TEST_F(PlanningSectionTest, ChipsSetAndClearTheirField) {
  // Twenty-five is not one of the fixed durations, so its chip can only come from the card.
  openSheet(sheetBoard(R"(,"duration_minutes":25,"priority":2)"));
  QStringList shown;
  for (const int minutes : {15, 25, 30, 45, 60, 90, 120}) {
    auto* chip = key<OptionChip>(QStringLiteral("duration-") + QString::number(minutes));
    shown.append(chip->text());
    EXPECT_EQ(chip->isSelected(), minutes == 25) << minutes;
  }
  EXPECT_EQ(shown, QStringList({QStringLiteral("15 min"), QStringLiteral("25 min"), QStringLiteral("30 min"),
                                QStringLiteral("45 min"), QStringLiteral("1 u"), QStringLiteral("1,5 u"),
                                QStringLiteral("2 u")}));
  struct Case {
    QString chip;
    nlohmann::json sent;
  };
  // Each expected body is the whole body, so a tap that sent a second field along would fail too.
  // The card has 25 minutes and priority 2: tapping those sends null, while 90 and 3 replace them.
  // Energy is not set, so its first tap sets it.
  const std::vector<Case> cases{
      {QStringLiteral("duration-25"), {{"durationMinutes", nullptr}}},
      {QStringLiteral("duration-90"), {{"durationMinutes", 90}}},
      {QStringLiteral("priority-2"), {{"priority", nullptr}}},
      {QStringLiteral("priority-3"), {{"priority", 3}}},
      {QStringLiteral("energy-1"), {{"energy", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip.toStdString());
    // Each tap starts from the server's card again.
    openSheet(sheetBoard(R"(,"duration_minutes":25,"priority":2)"));
    server.clearRequests();
    click(key(c.chip));
    EXPECT_EQ(bodyOf("PATCH", "/api/cards/a"), c.sent);
    drain();
  }
}

// "Anders…": digits only, kept within 5 to 1440; anything else answers nothing.
TEST_F(PlanningSectionTest, OtherDurationReadsDigitsWithinBounds) {
  struct Case {
    QString typed;
    std::optional<int> sent;
  };
  // The clamping is seen here from the outside: 3 is sent as 5, and thirty nines as 1440. An empty
  // expectation means the dialog closes without any request.
  const std::vector<Case> cases{{QStringLiteral("3"), 5},
                                {QStringLiteral(" 2000 "), 1440},
                                {QStringLiteral("40"), 40},
                                {QStringLiteral("abc"), std::nullopt},
                                {QStringLiteral("0x10"), std::nullopt},
                                {QString(), std::nullopt},
                                {QString(30, u'9'), 1440}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    openSheet();
    server.clearRequests();
    click(key(QStringLiteral("duration-other")));
    auto* field = key<TextField>(QStringLiteral("duration-field"));
    field->setText(c.typed);
    // Return in the inner line edit submits the dialog, so no save button is involved.
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    waitForIdle();
    // A closed dialog may still exist as a hidden widget, so both gone and invisible count as
    // closed. The presence check comes first so that the key is looked up only when it is there.
    EXPECT_FALSE(hasKey(frame.get(), QStringLiteral("duration-dialog")) &&
                 key(QStringLiteral("duration-dialog"))->isVisible());
    if (c.sent) {
      EXPECT_EQ(bodyOf("PATCH", "/api/cards/a"), nlohmann::json({{"durationMinutes", *c.sent}}));
    } else {
      // Looks at the client's pending count as well as at the requests received, since a write
      // still waiting to be sent would not show up at the server.
      EXPECT_EQ(container.read(apiClientProvider)->pendingWrites(), 0);
      EXPECT_TRUE(writes().empty());
    }
    drain();
  }
}

// The start pickers open inside their bounds; a dismissed time saves nothing.
TEST_F(PlanningSectionTest, StartPickersOpenInsideTheirBoundsAndNeedBothAnswers) {
  struct Case {
    const char* name;
    std::string extra;
    QDate initial;
    QTime initialTime;
    std::optional<QTime> answered;
  };
  // Today is 11 March 2026 in these tests, so the range runs from 11 March 2025 to 10 March 2029.
  // A start in 2020 opens at the first day and a due date in 2031 at the last. The 2020 start
  // keeps its own time of day, worked out here from UTC to local time so that the case holds in
  // any zone.
  const std::vector<Case> cases{
      {"no start, no due date", "", QDate(2026, 3, 11), QTime(9, 0), QTime(8, 15)},
      {"start long ago", R"(,"start_at":"2020-01-01T07:30:00.000Z")", QDate(2025, 3, 11),
       QDateTime(QDate(2020, 1, 1), QTime(7, 30), Qt::UTC).toLocalTime().time(), QTime(8, 15)},
      {"due far ahead", R"(,"due_date":"2031-01-01T12:00:00.000Z")", QDate(2026, 3, 11).addDays(1095), QTime(9, 0),
       QTime(8, 15)},
      {"time dismissed", "", QDate(2026, 3, 11), QTime(9, 0), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<QDate> opened;
    std::optional<QTime> timeOpened;
    DateChoice asked;
    QString timeTitle;
    pickers.date = [&](QWidget*, QDate initial, const DateChoice& choice) -> QCoro::Task<std::optional<QDate>> {
      opened = initial;
      asked = choice;
      co_return QDate(2026, 3, 20);
    };
    pickers.time = [&](QWidget*, QTime initial, const QString& title) -> QCoro::Task<std::optional<QTime>> {
      timeOpened = initial;
      timeTitle = title;
      // An empty answer is how a dismissed time picker reports itself; the date has already been
      // answered by then.
      co_return c.answered;
    };
    openSheet(sheetBoard(c.extra));
    server.clearRequests();
    click(key(QStringLiteral("start-button")));
    // Also fails when the picker never opened, because an empty optional is unequal to any date.
    EXPECT_EQ(opened, c.initial);
    EXPECT_EQ(timeOpened, c.initialTime);
    EXPECT_EQ(asked.first, QDate(2026, 3, 11).addDays(-365));
    EXPECT_EQ(asked.last, QDate(2026, 3, 11).addDays(1095));
    EXPECT_EQ(asked.title, QStringLiteral("Startdatum"));
    EXPECT_EQ(timeTitle, QStringLiteral("Starttijd"));
    if (c.answered) {
      const nlohmann::json body = bodyOf("PATCH", "/api/cards/a");
      // The two answers are joined as local time, while the body holds an instant, so it is
      // converted back before comparing.
      EXPECT_EQ(planningInstant(body["startAt"]).toLocalTime(), QDateTime(QDate(2026, 3, 20), *c.answered));
    } else {
      // The chosen date alone must not be saved: a start needs both answers.
      EXPECT_TRUE(writes().empty());
    }
    drain();
  }
}

// The repeat row: a rule for a card without a due date also gives it today; "Niet meer herhalen"
// removes the rule.
TEST_F(PlanningSectionTest, RepeatRowSetsAndRemovesTheRule) {
  openSheet();
  server.clearRequests();
  // Saving without touching anything takes the dialog's starting rule, which is every week on a
  // fixed basis.
  click(key(QStringLiteral("repeat-button")));
  click(key(QStringLiteral("repeat-save")));
  nlohmann::json body = bodyOf("PATCH", "/api/cards/a");
  EXPECT_EQ(body["repeatRule"], nlohmann::json({{"unit", "week"}, {"every", 1}, {"mode", "fixed"}}));
  // The added due date is midnight local time at the start of today, which in UTC may fall on the
  // day before.
  EXPECT_EQ(planningInstant(body["dueDate"]).toLocalTime(), QDateTime(QDate(2026, 3, 11), QTime(0, 0)));
  drain();

  // This card already has a due date. The rule goes from every 2 to every 3 days, and the
  // comparison with the whole body shows that no due date is sent along.
  openSheet(
      sheetBoard(R"(,"due_date":"2026-04-02T14:45:00.000Z","repeat_rule":{"unit":"day","every":2,"mode":"fixed"})"));
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("repeat-button"))->text(), QStringLiteral("Elke 2 dagen"));
  server.clearRequests();
  click(key(QStringLiteral("repeat-button")));
  click(key(QStringLiteral("repeat-more")));
  click(key(QStringLiteral("repeat-save")));
  body = bodyOf("PATCH", "/api/cards/a");
  EXPECT_EQ(body, nlohmann::json({{"repeatRule", {{"unit", "day"}, {"every", 3}, {"mode", "fixed"}}}}));
  drain();

  openSheet(
      sheetBoard(R"(,"due_date":"2026-04-02T14:45:00.000Z","repeat_rule":{"unit":"day","every":2,"mode":"fixed"})"));
  server.clearRequests();
  // Removes the rule from the row itself, without opening the dialog. The last block does it
  // through the dialog's stop button, and both must send the same null.
  click(key(QStringLiteral("repeat-clear")));
  EXPECT_EQ(bodyOf("PATCH", "/api/cards/a"), nlohmann::json({{"repeatRule", nullptr}}));
  drain();

  openSheet(
      sheetBoard(R"(,"due_date":"2026-04-02T14:45:00.000Z","repeat_rule":{"unit":"day","every":2,"mode":"fixed"})"));
  server.clearRequests();
  click(key(QStringLiteral("repeat-button")));
  click(key(QStringLiteral("repeat-stop")));
  EXPECT_EQ(bodyOf("PATCH", "/api/cards/a"), nlohmann::json({{"repeatRule", nullptr}}));
}

// "Starttijd wissen" clears the start.
TEST_F(PlanningSectionTest, ClearStart) {
  openSheet(sheetBoard(R"(,"start_at":"2026-03-12T07:30:00.000Z")"));
  // The expected label comes from startText and not from a literal, because 07:30 UTC shows as
  // another hour in another zone.
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("start-button"))->text(),
            startText(QDateTime(QDate(2026, 3, 12), QTime(7, 30), Qt::UTC)));
  server.clearRequests();
  click(key(QStringLiteral("start-clear")));
  EXPECT_EQ(bodyOf("PATCH", "/api/cards/a"), nlohmann::json({{"startAt", nullptr}}));
}

}  // namespace quorvel::test

namespace quorvel::test {

namespace {

std::string planningMoveBoard(const std::string& id, const std::string& name) {
  return R"({"id":")" + id + R"(","name":")" + name +
         R"(","color":"#3fa66b","position":1,"role":"owner","member_count":1})";
}

}  // namespace

// Adds a second board, b2, with a single list w1 and no cards, so a move can go either to list l2
// of the open board or to another board. The answers are registered in the constructor, before any
// test opens the sheet. A test may register another answer for the same path before it calls
// openSheet().
class PlanningMoveTest : public PlanningSectionTest {
protected:
  PlanningMoveTest() {
    answer("GET", "/api/boards",
           "[" + planningMoveBoard("b1", "Verbouwing") + "," + planningMoveBoard("b2", "Werk") + "]");
    answer("GET", "/api/boards/b2/full",
           R"({"board":{"id":"b2","name":"Werk","color":"#aabbcc","position":1},"role":"owner","lists":[)" +
               boardList("w1", 1) + R"(],"cards":[],"labels":[],"cardLabels":[],"checklistItems":[]})");
  }
  // Several widgets can carry the same name, hidden ones among them, so this takes the first that
  // is visible within the frame. It returns null when there is none yet, which lets choose() poll
  // it.
  QWidget* shownKey(const QString& name) {
    for (QWidget* w : frame->findChildren<QWidget*>(name))
      if (w->isVisibleTo(frame.get())) return w;
    return nullptr;
  }
  // Picks the board first and then the list. Each target is awaited before it is clicked, because
  // the list targets appear only in response to the board choice.
  void choose(const QString& board, const QString& list) {
    click(key(QStringLiteral("move-button")));
    waitUntil([&] { return shownKey(QStringLiteral("move-target-") + board) != nullptr; });
    click(shownKey(QStringLiteral("move-target-") + board));
    waitUntil([&] { return shownKey(QStringLiteral("move-target-") + list) != nullptr; });
    click(shownKey(QStringLiteral("move-target-") + list));
  }
};

// A move within the board keeps the sheet open; to another board closes it; a failure says so.
TEST_F(PlanningMoveTest, MoveTellsWhereAndClosesForAnotherBoard) {
  openSheet();
  choose(QStringLiteral("b1"), QStringLiteral("l2"));
  EXPECT_EQ(bodyOf("POST", "/api/cards/a/move"), nlohmann::json({{"listId", "l2"}}));
  waitUntil([&] { return frame->messages().hasMessage(); });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Verplaatst naar Verbouwing · Lijst l2"));
  // Lets everything settle before looking, so that a sheet closing a moment after the message
  // would still be noticed.
  waitForIdle();
  EXPECT_TRUE(sheetOpen());

  // Without this the first move's POST to the same path would still be on record when the second
  // one is read.
  server.clearRequests();
  choose(QStringLiteral("b2"), QStringLiteral("w1"));
  EXPECT_EQ(bodyOf("POST", "/api/cards/a/move"), nlohmann::json({{"listId", "w1"}}));
  waitUntil([&] { return !sheetOpen(); });
  waitUntil([&] { return frame->messages().currentText() == QStringLiteral("Verplaatst naar Werk · Lijst w1"); });
}

// The names in the message keep their direction to themselves.
TEST_F(PlanningMoveTest, MoveMessageIsolatesTheBoardsName) {
  answer("GET", "/api/boards",
         "[" + planningMoveBoard("b1", "Verbouwing") + "," + planningMoveBoard("b2", "\\u202EkreW") + "]");
  openSheet();
  choose(QStringLiteral("b2"), QStringLiteral("w1"));
  // Waits for the start of the message only, so a wrong ending fails in the comparison below with
  // both texts shown, and not as a timeout.
  waitUntil([&] { return frame->messages().currentText().startsWith(QStringLiteral("Verplaatst naar")); });
  // U+2068 opens an isolate and U+2069 closes it, which keeps the override inside the board's
  // name. The plain names, such as the list's here, are not wrapped.
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Verplaatst naar \u2068\u202EkreW\u2069 · Lijst w1"));
}

// The card comes back as the server holds it, which here is no longer as it was shown: someone
// else moved it meanwhile.
TEST_F(PlanningMoveTest, RefusedMoveSaysSoAndBringsTheCardBack) {
  openSheet();
  // The refusal and the changed board are set up after the sheet has opened, so the sheet still
  // shows the card as it was before.
  answer("POST", "/api/cards/a/move", "{}", 500);
  serveBoard(boardReply({boardList("l1", 1), boardList("l2", 2)},
                        {boardCard("a", "l2", 7, R"(,"description":"Oud")"), boardCard("b", "l1", 2)}, "owner",
                        sheetLabels(), R"([{"card_id":"a","label_id":"l1"}])"));
  // Counted before the move, so that the wait below is met by a new fetch and not by the one that
  // opened the sheet.
  const std::size_t before = boardFetches();
  choose(QStringLiteral("b2"), QStringLiteral("w1"));
  waitUntil([&] { return frame->messages().currentText() == QStringLiteral("Verplaatsen is niet gelukt."); });
  waitUntil([&] { return boardFetches() > before; });
  drain();
  // Looks up card a in the workspace the app holds for b1. It gives nothing while the board has no
  // value or lacks the card, so it can be polled until the refetched board is in.
  const auto held = [&]() -> std::optional<QuorvelCard> {
    const std::optional<BoardWorkspace> board =
        container.read(boardWorkspaceProvider(QStringLiteral("b1"))).currentValueOrNone();
    if (!board) return std::nullopt;
    for (const QuorvelCard& card : board->cards())
      if (card.id() == QStringLiteral("a")) return card;
    return std::nullopt;
  };
  waitUntil([&] { return held().has_value(); });
  const std::optional<QuorvelCard> card = held();
  ASSERT_TRUE(card.has_value());
  // List l2 and position 7 come from the board served after opening, so merely putting back the
  // card as it was shown would fail here.
  EXPECT_EQ(card->listId(), QStringLiteral("l2"));
  EXPECT_EQ(card->position(), 7);
}

// The snooze row is three one-tap chips, never shown as chosen; each snoozes the card at once.
TEST_F(PlanningSectionTest, SnoozeChipsSnoozeTheCardAtOneTap) {
  openSheet(sheetBoard(R"(,"due_date":"2026-03-11T16:00:00.000Z")"));
  // The chips are collected from the row by type, not by key, so an extra chip would show up in
  // the label comparison.
  const QList<OptionChip*> chips = key(QStringLiteral("planning-snooze"))->findChildren<OptionChip*>();
  QStringList labels;
  for (OptionChip* chip : chips) {
    labels.append(chip->text());
    EXPECT_FALSE(chip->isSelected());
  }
  EXPECT_EQ(labels,
            QStringList({QStringLiteral("Morgen"), QStringLiteral("Dit weekend"), QStringLiteral("Volgende week")}));
  server.clearRequests();
  click(key(QStringLiteral("snooze-tomorrow")));
  const nlohmann::json body = bodyOf("PATCH", "/api/cards/a");
  // The body is const, and operator[] on a const json with a missing key is undefined behaviour,
  // so the key is asserted before it is read.
  ASSERT_TRUE(body.contains("dueDate")) << body.dump();
  // Only the day is checked: the due date moves from 11 to 12 March, and the time of day is left
  // open.
  EXPECT_EQ(planningInstant(body["dueDate"]).toLocalTime().date(), QDate(2026, 3, 12));
  // Uses the chip found before the tap, so the row must keep its widgets when the card changes.
  EXPECT_FALSE(chips.front()->isSelected());
}

// Tab goes down the sheet as it reads, also past the rows made after the sheet was.
TEST_F(PlanningSectionTest, TabFollowsTheSheetsOrder) {
  openSheet(sheetBoard(R"(,"cover_color":"#e0643c")"));
  title()->setFocus(Qt::TabFocusReason);
  QStringList reached;
  for (int i = 0; i < 12; ++i) {
    // The key goes to whichever widget has the focus at that moment, so every step follows the
    // real focus chain. Twelve steps lead from the title through the cover and label rows to the
    // due button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.append(QApplication::focusWidget()->objectName());
  }
  EXPECT_EQ(
      reached,
      QStringList({QStringLiteral("cover-none"), QStringLiteral("cover-color-0"), QStringLiteral("cover-color-1"),
                   QStringLiteral("cover-color-2"), QStringLiteral("cover-color-3"), QStringLiteral("cover-color-4"),
                   QStringLiteral("cover-color-5"), QStringLiteral("cover-image"), QStringLiteral("label-l1"),
                   QStringLiteral("label-l2"), QStringLiteral("label-add"), QStringLiteral("due-button")}));
}

}  // namespace quorvel::test
