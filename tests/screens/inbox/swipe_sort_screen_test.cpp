#include "app/screens/inbox/swipe_sort_screen.h"
#include "app/screens/inbox/swipe_deck.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/theme_mode_provider.h"
#include "app/theme/app_palette.h"
#include "tests/screens/inbox/inbox_fixture.h"
#include "tests/support/manual_animation_clock.h"

#include <QLabel>

#include <chrono>

namespace quorvel {
namespace {

using namespace std::chrono_literals;

std::string swipeTestDue(QDate day) {
  return QDateTime(day, QTime(0, 0)).toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// The local day a written dueDate stands for, or none for a cleared one.
std::optional<QDate> swipeTestWrittenDay(const test::RecordedRequest& request) {
  const auto body = nlohmann::json::parse(request.body);
  if (!body.contains("dueDate") || body["dueDate"].is_null()) return std::nullopt;
  const QDateTime at = QDateTime::fromString(QString::fromStdString(body["dueDate"].get<std::string>()), Qt::ISODate);
  EXPECT_EQ(at.toLocalTime().time(), QTime(0, 0));
  return at.toLocalTime().date();
}

class SortPage : public test::InboxTest {
protected:
  // The inbox with undated cards c1..cN, and one dated card that never joins the deck.
  static std::string undated(int count) {
    std::vector<std::string> cards{
        test::inboxCard("dated", 0, R"(,"due_date":")" + swipeTestDue(QDate(2026, 3, 20)) + R"(")")};
    for (int i = 1; i <= count; ++i) cards.push_back(test::inboxCard("c" + std::to_string(i), i));
    return test::inboxBoard(cards);
  }

  void open(std::string reply) {
    serveInbox(std::move(reply));
    makeFrame();
    page = new SwipeSortScreen(*context);
    show(page);
    test::waitUntil([&] { return shows(QStringLiteral("sort-deck")) || shows(QStringLiteral("sort-finished")); });
    waitForIdle();
  }

  QString text(const QString& name) { return key<QLabel>(name)->text(); }
  SwipeDeck* deck() { return key<SwipeDeck>(QStringLiteral("sort-deck")); }
  // The card ids drawn, front first.
  QStringList faces() {
    QStringList ids;
    for (QWidget* w : deck()->findChildren<QWidget*>()) {
      if (w->objectName().startsWith(QStringLiteral("sort-title-")) && w->isVisible())
        ids.append(w->objectName().mid(QStringLiteral("sort-title-").size()));
    }
    return ids;
  }

  // Presses the front card and moves it by `by` in a few steps, still held.
  void hold(QPoint by) {
    _start = inWindow(key(QStringLiteral("sort-card")));
    QTest::mousePress(window(), Qt::LeftButton, {}, _start);
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(window(), _start + by * step / 4);
    _at = _start + by;
  }
  void moveTo(QPoint by) {
    _at = _start + by;
    QTest::mouseMove(window(), _at);
  }
  void let() {
    QTest::mouseRelease(window(), Qt::LeftButton, {}, _at);
    waitForIdle();
  }
  void throwBy(QPoint by) {
    hold(by);
    let();
  }
  // Waits until `count` decisions were written and the page is idle again.
  void settled(std::size_t count) {
    waitForWrites(count);
    test::waitUntil([&] { return !page->isBusy(); });
    waitForIdle();
  }

  SwipeSortScreen* page = nullptr;

private:
  QPoint _start;
  QPoint _at;
};

// Only a throw past 110 pixels decides, along its larger axis (a tie counts as sideways); the
// decided card's day is written, and the counter moves on.
TEST_F(SortPage, AThrowDecidesByItsDominantAxisPast110PixelsAndWritesItsDay) {
  open(undated(6));
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("1 / 6"));
  struct Case {
    QPoint by;
    std::optional<QDate> day;  // none: springs back, nothing sent
  };
  const Case cases[] = {
      {{109, 0}, std::nullopt},           {{110, 0}, QDate(2026, 3, 11)}, {{0, -110}, QDate(2026, 3, 12)},
      {{-110, 0}, QDate(2026, 3, 16)},    {{-40, 109}, std::nullopt},     {{120, 120}, QDate(2026, 3, 11)},
      {{-130, -130}, QDate(2026, 3, 16)},
  };
  std::size_t sent = 0;
  int front = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.by.x() << "," << c.by.y());
    throwBy(c.by);
    if (!c.day) {
      waitForIdle();
      EXPECT_EQ(writes().size(), sent);
      EXPECT_EQ(deck()->offset(), QPointF());
      EXPECT_EQ(faces().first(), QStringLiteral("c") + QString::number(front));
      continue;
    }
    settled(++sent);
    const test::RecordedRequest request = writes().back();
    EXPECT_EQ(request.method, "PATCH");
    EXPECT_EQ(request.path, "/api/cards/c" + std::to_string(front));
    EXPECT_EQ(swipeTestWrittenDay(request), c.day);
    ++front;
    if (front <= 6) EXPECT_EQ(text(QStringLiteral("sort-counter")), QString::number(front) + QStringLiteral(" / 6"));
  }
}

// The hint shows past progress 0.25 (27.5 pixels) in the way the card leans; the next card moves
// into place behind it; and only as many faces as cards are left are drawn.
TEST_F(SortPage, TheFrontCardLeansWithItsHintAndOnlyTheCardsLeftAreDrawn) {
  open(undated(3));
  EXPECT_EQ(faces(), (QStringList{"c1", "c2", "c3"}));
  hold({27, 0});
  EXPECT_FALSE(shows(QStringLiteral("sort-hint-today")));
  moveTo({28, 0});
  ASSERT_TRUE(shows(QStringLiteral("sort-hint-today")));
  EXPECT_EQ(key(QStringLiteral("sort-hint-today"))->accessibleName(), QStringLiteral("Vandaag"));
  moveTo({0, 60});
  EXPECT_TRUE(shows(QStringLiteral("sort-hint-board")));
  EXPECT_EQ(key(QStringLiteral("sort-hint-board"))->accessibleName(), QStringLiteral("Naar een bord"));
  moveTo({5, 5});
  EXPECT_EQ(deck()->lean(), std::nullopt);
  let();

  click(QStringLiteral("sort-today"));
  settled(1);
  EXPECT_EQ(faces(), (QStringList{"c2", "c3"}));
  click(QStringLiteral("sort-today"));
  settled(2);
  EXPECT_EQ(faces(), QStringList{"c3"});
}

// The faces are drawn from pictures kept between frames: those follow the theme, and the card
// behind is drawn wherever the front card no longer covers it.
TEST_F(SortPage, TheDeckIsDrawnInTheThemeOnScreenAndTheCardBehindShowsWhereTheFrontLeft) {
  open(undated(3));
  // The faces are drawn over the page, so a thrown card is not cut at the deck's edges.
  const QRect rest(key(QStringLiteral("sort-card"))->mapTo(page, QPoint()), key(QStringLiteral("sort-card"))->size());
  const QPoint uncovered(rest.left() + 40, rest.center().y());  // the card behind, once the front moved
  const QPoint moved = rest.center() + QPoint(150, 0);          // the front card, moved
  const QPoint outside(rest.left() - 6, rest.center().y());
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
  };
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark, ThemeMode::light}) {
    SCOPED_TRACE(themeModeName(mode).toStdString());
    container.notifier(themeModeProvider)->setThemeMode(mode);
    waitForIdle();
    const AppPalette& palette = AppPalette::of(deck());
    const QImage still = page->grab().toImage();
    EXPECT_TRUE(near(still.pixelColor(rest.center()), palette.surface))
        << still.pixelColor(rest.center()).name().toStdString();
    hold({150, 0});
    waitForIdle();
    const QImage held = page->grab().toImage();
    EXPECT_TRUE(near(held.pixelColor(uncovered), palette.surface)) << held.pixelColor(uncovered).name().toStdString();
    EXPECT_TRUE(near(held.pixelColor(moved), palette.surface)) << held.pixelColor(moved).name().toStdString();
    EXPECT_TRUE(near(held.pixelColor(outside), palette.background)) << held.pixelColor(outside).name().toStdString();
    moveTo({0, 0});
    let();
  }
  EXPECT_TRUE(writes().empty());
}

// On a wide window the faces take the deck's whole width, and a card held high above the deck is
// drawn over the page's header rather than cut at the deck's top.
TEST_F(SortPage, TheFacesTakeTheWholeWidthAndACardHeldUpIsNotCutAtTheDeck) {
  serveInbox(undated(2));
  makeFrame();
  page = new SwipeSortScreen(*context);
  show(page, {1400, 900});
  test::waitUntil([&] { return shows(QStringLiteral("sort-card")); });
  EXPECT_EQ(key(QStringLiteral("sort-card"))->width(), deck()->width() - 40);
  const int deckTop = deck()->mapTo(page, QPoint()).y();
  QWidget* card = key(QStringLiteral("sort-card"));
  const QRect rest(card->mapTo(page, QPoint()), card->size());
  // Held up until the card's middle stands in the header, above the deck's top edge.
  const int up = deckTop / 2 - rest.center().y();
  hold({0, up});
  waitForIdle();
  const QImage held = page->grab().toImage();
  const QPoint over(rest.right() - 60, rest.center().y() + up);
  ASSERT_LT(over.y(), deckTop);
  EXPECT_EQ(held.pixelColor(over), AppPalette::of(deck()).surface) << held.pixelColor(over).name().toStdString();
  moveTo({0, 0});
  let();
  EXPECT_TRUE(writes().empty());
}

TEST_F(SortPage, EachButtonWritesItsDecisionAndTheSummaryCountsThem) {
  open(undated(4));
  struct Case {
    const char* button;
    const char* field;
    std::optional<QDate> day;
  };
  const Case cases[] = {{"sort-today", "dueDate", QDate(2026, 3, 11)},
                        {"sort-tomorrow", "dueDate", QDate(2026, 3, 12)},
                        {"sort-later", "dueDate", QDate(2026, 3, 16)},
                        {"sort-drop", "archived", std::nullopt}};
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    click(QString::fromUtf8(c.button));
    settled(++sent);
    const auto body = nlohmann::json::parse(writes().back().body);
    EXPECT_EQ(writes().back().path, "/api/cards/c" + std::to_string(sent));
    ASSERT_TRUE(body.contains(c.field));
    if (c.day) EXPECT_EQ(swipeTestWrittenDay(writes().back()), c.day);
    if (!c.day) EXPECT_EQ(body["archived"], true);
  }
  EXPECT_EQ(text(QStringLiteral("sort-finished")), QStringLiteral("Inbox opgeruimd"));
  EXPECT_EQ(text(QStringLiteral("sort-summary")),
            QStringLiteral("1 naar vandaag, 1 naar morgen, 1 naar volgende week en 1 weggegooid"));
  EXPECT_FALSE(shows(QStringLiteral("sort-counter")));
  click(QStringLiteral("sort-close"));
  EXPECT_EQ(frame->navigator().routes().size(), 1);
}

// A refused step says so and the card still leaves the deck, but it counts for nothing and its
// undo sends nothing.
TEST_F(SortPage, AFailedStepSaysSoAndIsNotCounted) {
  open(undated(3));
  answer("PATCH", "/api/cards/c2", R"({"error":"kapot"})", 500);
  click(QStringLiteral("sort-today"));
  settled(1);
  click(QStringLiteral("sort-today"));
  settled(2);
  EXPECT_EQ(message(), QStringLiteral("Dat is niet gelukt."));
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("3 / 3"));
  click(QStringLiteral("sort-tomorrow"));
  settled(3);
  EXPECT_EQ(text(QStringLiteral("sort-summary")), QStringLiteral("1 naar vandaag en 1 naar morgen"));

  click(QStringLiteral("sort-undo"));
  settled(4);
  click(QStringLiteral("sort-undo"));
  waitForIdle();
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("2 / 3"));
  EXPECT_EQ(faces().first(), QStringLiteral("c2"));
  // The failed step's undo went nowhere.
  EXPECT_EQ(writes().size(), 4u);
}

// Three steps back from the closing view, newest first: each clears its card's date, and the
// deck is back at its first card.
// A refused undo puts its step back, and the inbox's holder shows the card as the server holds it:
// still dated, not undated by the undo that did not happen.
TEST_F(SortPage, ARefusedUndoLeavesTheInboxAsTheServerHoldsIt) {
  open(undated(2));
  click(QStringLiteral("sort-today"));
  settled(1);
  // The server now holds c1 for today.
  serveInbox(test::inboxBoard({test::inboxCard("c1", 1, R"(,"due_date":")" + swipeTestDue(QDate(2026, 3, 11)) + R"(")"),
                               test::inboxCard("c2", 2)}));
  answer("PATCH", "/api/cards/c1", R"({"error":"nee"})", 500);
  click(QStringLiteral("sort-undo"));
  waitForWrites(2);
  test::waitUntil([&] { return !page->isBusy(); });
  waitForIdle();
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("2 / 2"));
  const auto inbox = container.read(boardWorkspaceProvider(QStringLiteral("inbox"))).currentValueOrNone();
  ASSERT_TRUE(inbox);
  std::optional<QDateTime> due;
  for (const QuorvelCard& card : inbox->cards())
    if (card.id() == QStringLiteral("c1")) due = card.dueDate();
  ASSERT_TRUE(due);
  EXPECT_EQ(due->toLocalTime().date(), QDate(2026, 3, 11));
}

TEST_F(SortPage, UndoGoesBackThreeStepsFromTheClosingView) {
  open(undated(3));
  for (int i = 1; i <= 3; ++i) {
    click(QStringLiteral("sort-today"));
    settled(std::size_t(i));
  }
  ASSERT_EQ(text(QStringLiteral("sort-finished")), QStringLiteral("Inbox opgeruimd"));
  EXPECT_EQ(text(QStringLiteral("sort-summary")), QStringLiteral("3 naar vandaag"));
  click(QStringLiteral("sort-undo"));
  waitForIdle();
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("3 / 3"));
  EXPECT_EQ(faces().first(), QStringLiteral("c3"));
  // Each undo is settled before the next: a refused one puts its step back.
  click(QStringLiteral("sort-undo"));
  waitForIdle();
  click(QStringLiteral("sort-undo"));
  waitForWrites(6);
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("1 / 3"));
  EXPECT_EQ(faces(), (QStringList{"c1", "c2", "c3"}));
  EXPECT_FALSE(shows(QStringLiteral("sort-undo")));
  EXPECT_TRUE(shows(QStringLiteral("sort-drag-hint")));
  QStringList undone;
  for (std::size_t i = 3; i < 6; ++i) {
    EXPECT_EQ(swipeTestWrittenDay(writes()[i]), std::nullopt);
    undone.append(QString::fromStdString(writes()[i].path));
  }
  undone.sort();
  EXPECT_EQ(undone, (QStringList{"/api/cards/c1", "/api/cards/c2", "/api/cards/c3"}));
}

// One decision at a time: while one waits for the server, buttons, throws and undo do nothing.
TEST_F(SortPage, WhileADecisionRunsPressesThrowsAndUndoAreIgnored) {
  open(undated(3));
  click(QStringLiteral("sort-today"));
  settled(1);
  const auto gate = once("PATCH", "/api/cards/c2", "{}", 200, true);
  click(QStringLiteral("sort-tomorrow"));
  test::waitUntil([&] { return writes().size() == 2; });
  ASSERT_TRUE(page->isBusy());
  const QPointF flown = deck()->offset();
  click(QStringLiteral("sort-drop"));
  click(QStringLiteral("sort-undo"));
  throwBy({-150, 0});
  EXPECT_EQ(deck()->offset(), flown);
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("2 / 3"));
  gate->release();
  test::waitUntil([&] { return !page->isBusy(); });
  waitForIdle();
  EXPECT_EQ(writes().size(), 2u);
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("3 / 3"));
  EXPECT_EQ(swipeTestWrittenDay(writes()[1]), QDate(2026, 3, 12));
}

// The board "Werk" with its list "Doen", as the move dialog offers it.
const char* kSwipeTestBoards = R"([{"id":"w","name":"Werk","color":"#e0643c","position":1,"role":"owner"}])";
const char* kSwipeTestWork =
    R"({"board":{"id":"w","name":"Werk","color":"#e0643c","position":1},"role":"owner","lists":[)"
    R"({"id":"doen","board_id":"w","name":"Doen","position":1,"archived":false}],"cards":[],"labels":[],)"
    R"("cardLabels":[],"checklistItems":[]})";

class SortToBoard : public SortPage {
protected:
  SortToBoard() {
    answer("GET", "/api/boards", kSwipeTestBoards);
    answer("GET", "/api/boards/w/full", kSwipeTestWork);
  }
  QWidget* shownKey(const QString& name) {
    for (QWidget* w : frame->findChildren<QWidget*>(name)) {
      if (w->isVisibleTo(frame.get())) return w;
    }
    return nullptr;
  }
  void choose(const char* target) {
    test::waitUntil([&] { return shownKey(QString::fromUtf8(target)) != nullptr; });
    click(shownKey(QString::fromUtf8(target)));
  }
  std::string listOf(const test::RecordedRequest& request) {
    return nlohmann::json::parse(request.body)["listId"].get<std::string>();
  }
};

// The move made the chosen board's holder load again: its undo waits for that load before it
// moves the card back, and a refused undo keeps its step.
TEST_F(SortToBoard, UndoingABoardThrowWaitsForThatBoardAndARefusedOneKeepsItsStep) {
  open(undated(2));
  throwBy({10, 150});
  choose("move-target-w");
  test::waitUntil([&] { return shownKey(QStringLiteral("move-target-doen")) != nullptr; });
  // The board's next load, whoever asks for it after the move discarded the board, waits here.
  const auto gate = once("GET", "/api/boards/w/full", kSwipeTestWork, 200, true);
  choose("move-target-doen");
  settled(1);
  EXPECT_EQ(writes()[0].path, "/api/cards/c1/move");
  EXPECT_EQ(listOf(writes()[0]), "doen");
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("2 / 2"));

  click(QStringLiteral("sort-undo"));
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("1 / 2"));
  test::waitUntil([&] { return gate->reached(); });
  waitForIdle();
  EXPECT_EQ(writes().size(), 1u);
  gate->release();
  settled(2);
  EXPECT_EQ(writes()[1].path, "/api/cards/c1/move");
  EXPECT_EQ(listOf(writes()[1]), "inbox-list");
  EXPECT_FALSE(frame->messages().hasMessage());

  // Again, and this time the way back is refused: the card stays sorted.
  throwBy({-10, 150});
  choose("move-target-w");
  choose("move-target-doen");
  settled(3);
  answer("POST", "/api/cards/c1/move", R"({"error":"kapot"})", 500);
  click(QStringLiteral("sort-undo"));
  settled(4);
  EXPECT_EQ(message(), QStringLiteral("Dat is niet gelukt."));
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("2 / 2"));
  EXPECT_TRUE(shows(QStringLiteral("sort-undo")));
}

TEST_F(SortToBoard, ACancelledDialogSpringsTheCardBackAndARefusedMoveCountsForNothing) {
  open(undated(1));
  throwBy({0, 130});
  choose("move-cancel");
  test::waitUntil([&] { return !page->isBusy(); });
  waitForIdle();
  EXPECT_EQ(deck()->offset(), QPointF());
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("1 / 1"));
  EXPECT_TRUE(shows(QStringLiteral("sort-drag-hint")));
  EXPECT_TRUE(writes().empty());

  answer("POST", "/api/cards/c1/move", R"({"error":"kapot"})", 500);
  click(QStringLiteral("sort-board"));
  choose("move-target-w");
  choose("move-target-doen");
  settled(1);
  EXPECT_EQ(message(), QStringLiteral("Verplaatsen is niet gelukt."));
  EXPECT_EQ(text(QStringLiteral("sort-summary")), QStringLiteral("Niets verplaatst"));
}

// The arrow keys throw the front card as the buttons do, and Ctrl+Z takes the last step back.
TEST_F(SortToBoard, TheArrowKeysThrowTheCardAndControlZUndoes) {
  open(undated(4));
  struct Case {
    Qt::Key key;
    std::optional<QDate> day;
  };
  const Case cases[] = {
      {Qt::Key_Right, QDate(2026, 3, 11)}, {Qt::Key_Up, QDate(2026, 3, 12)}, {Qt::Key_Left, QDate(2026, 3, 16)}};
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    QTest::keyClick(window(), c.key);
    settled(++sent);
    EXPECT_EQ(writes().back().path, "/api/cards/c" + std::to_string(sent));
    EXPECT_EQ(swipeTestWrittenDay(writes().back()), c.day);
  }
  QTest::keyClick(window(), Qt::Key_Down);
  choose("move-target-w");
  choose("move-target-doen");
  settled(++sent);
  EXPECT_EQ(writes().back().path, "/api/cards/c4/move");

  QTest::keyClick(window(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("4 / 4"));
  settled(sent + 1);
  QTest::keyClick(window(), Qt::Key_Z, Qt::ControlModifier);
  settled(sent + 2);
  EXPECT_EQ(text(QStringLiteral("sort-counter")), QStringLiteral("3 / 4"));
  const auto& all = writes();
  EXPECT_TRUE(std::any_of(all.begin() + long(sent), all.end(), [](const test::RecordedRequest& r) {
    return r.path == "/api/cards/c3" && !swipeTestWrittenDay(r);
  }));
}

TEST_F(SortPage, AnInboxWithNothingUndatedHasNothingToSort) {
  open(undated(0));
  EXPECT_EQ(text(QStringLiteral("sort-finished")), QStringLiteral("Niets te sorteren"));
  EXPECT_EQ(text(QStringLiteral("sort-summary")), QStringLiteral("Alles in je inbox heeft al een datum."));
  EXPECT_FALSE(shows(QStringLiteral("sort-undo")));
  EXPECT_FALSE(shows(QStringLiteral("sort-counter")));
  EXPECT_TRUE(shows(QStringLiteral("sort-close")));
}

TEST_F(SortPage, AFailedLoadSaysSoAndBackStillLeaves) {
  answer("GET", "/api/inbox", R"({"error":"kapot"})", 500);
  makeFrame();
  page = new SwipeSortScreen(*context);
  show(page);
  test::waitUntil([&] { return shows(QStringLiteral("sort-error")); });
  EXPECT_EQ(text(QStringLiteral("sort-error")), QStringLiteral("Kon de inbox niet laden."));
  click(QStringLiteral("sort-back"));
  EXPECT_EQ(frame->navigator().routes().size(), 1);
}

// Leaving while the card flies out drops the decision.
TEST_F(SortPage, LeavingWhileACardFliesOutSendsNothing) {
  open(undated(2));
  test::ManualAnimationClock clock;
  motion::setDurationScale(1);
  click(QStringLiteral("sort-today"));
  clock.advanceBy(100ms);
  EXPECT_TRUE(page->isBusy());
  EXPECT_GT(deck()->offset().x(), 0);
  click(QStringLiteral("sort-back"));
  clock.advanceBy(400ms);
  motion::setDurationScale(0);
  waitForIdle();
  test::flushDeletes();
  EXPECT_EQ(frame->navigator().routes().size(), 1);
  // A decision carried out would have dated the card in the holder at once.
  const auto inbox = container.read(boardWorkspaceProvider(QStringLiteral("inbox"))).currentValueOrNone();
  ASSERT_TRUE(inbox);
  for (const QuorvelCard& card : inbox->cards()) EXPECT_EQ(card.id() == "dated", card.dueDate().has_value());
  EXPECT_TRUE(writes().empty());
}

}  // namespace
}  // namespace quorvel
