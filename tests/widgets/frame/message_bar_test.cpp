/*
 * Checks a bar that shows one message at a time and keeps the others waiting in order. The fixture
 * gives the bar a hand-driven clock, and the tests end messages in different ways: by time,
 * action, close button, swipe, tag, clearing or replacement. After each they look at which text is
 * shown next and how many still wait. Most tests queue a second message, so that the end of the
 * first can be seen from its successor.
 */
#include "app/widgets/frame/message_bar.h"
#include "app/theme/motion.h"
#include "tests/support/manual_timers.h"
#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::byKey;

class MessageBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    motion::setDurationScale(0);
    window = std::make_unique<QWidget>();
    window->resize(800, 600);
    bar = new MessageBar(window.get(), timers);
    window->show();
  }

  Message plain(const char* text, std::chrono::milliseconds duration = 4s) {
    return {.text = QString::fromUtf8(text), .duration = duration};
  }
  // The action keeps the pointer, so the counter must outlive the message. The time of 6s differs
  // from the 4s of plain(), which lets a test tell the two apart.
  Message withAction(const char* text, int* pressed) {
    return {.text = QString::fromUtf8(text),
            .action = MessageAction{QStringLiteral("Ongedaan maken"), [pressed] { ++*pressed; }},
            .duration = 6s};
  }

  // Declared before the window and so destroyed after it, because the bar inside the window uses
  // this clock to the end.
  test::ManualTimers timers;
  std::unique_ptr<QWidget> window;
  MessageBar* bar = nullptr;
};

TEST_F(MessageBarTest, MessagesWaitTheirTurnAndGoWhenTheirTimeIsUp) {
  bar->showMessage(plain("Eerste", 4s));
  bar->showMessage(plain("Tweede", 3s));
  EXPECT_EQ(bar->currentText(), QStringLiteral("Eerste"));
  // Two messages were given but one waits: the shown one is not counted.
  EXPECT_EQ(bar->waitingCount(), 1);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(byKey<QLabel>(bar, QStringLiteral("message-text"))->text(), QStringLiteral("Eerste"));
  EXPECT_FALSE(byKey(bar, QStringLiteral("message-action"))->isVisible());

  timers.advance(3999ms);
  EXPECT_EQ(bar->currentText(), QStringLiteral("Eerste"));
  timers.advance(1ms);
  EXPECT_EQ(bar->currentText(), QStringLiteral("Tweede"));
  // The second one's time starts when it shows.
  timers.advance(2999ms);
  // The second message came up at 4s with 3s of its own, so it ends at 7s. Had its time run from
  // showMessage(), it would have been over at 3s, before it was ever shown.
  EXPECT_TRUE(bar->hasMessage());
  timers.advance(1ms);
  EXPECT_FALSE(bar->hasMessage());
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(MessageBarTest, AShortTextStaysOnOneLineAndOnlyALongOneWraps) {
  int pressed = 0;
  auto* label = byKey<QLabel>(bar, QStringLiteral("message-text"));
  const auto lines = [&] {
    // Without this the label could still have the width that belonged to the previous text, and
    // the line count would be wrong.
    bar->layout()->activate();
    // Whole division turns the height needed at the present width into lines: with a spacing of
    // 17, a height of 17 gives 1 and 34 gives 2.
    return label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
  };
  // Each text is tried with and without an action, because the buttons take room that the label
  // would otherwise have.
  for (const char* text : {"Uitgesteld: volgende week", "Afgevinkt · Tijd bewaard: minder dan een minuut"}) {
    SCOPED_TRACE(text);
    bar->replace(QString::fromUtf8(text), 4s, MessageAction{QStringLiteral("Ongedaan maken"), [&] { ++pressed; }});
    EXPECT_EQ(lines(), 1);
    bar->replace(QString::fromUtf8(text));
    EXPECT_EQ(lines(), 1);
  }
  bar->replace(
      QStringLiteral("Een melding die veel langer is dan de balk ooit breed mag worden, en dus op meer "
                     "dan één regel verder moet gaan om helemaal gelezen te worden."));
  EXPECT_GE(lines(), 2);
}

TEST_F(MessageBarTest, AMessageWithAnActionGoesWithItsActionAndThenTheNextFollows) {
  int pressed = 0;
  bar->showMessage(withAction("Kaart gearchiveerd", &pressed));
  bar->showMessage(plain("Daarna"));
  // Stops 1 ms before the end, so that it is the click below, and not the time, that brings on the
  // next message.
  timers.advance(5999ms);
  EXPECT_EQ(bar->currentText(), QStringLiteral("Kaart gearchiveerd"));
  auto* action = byKey<QAbstractButton>(bar, QStringLiteral("message-action"));
  EXPECT_TRUE(action->isVisible());
  EXPECT_EQ(action->text(), QStringLiteral("Ongedaan maken"));

  QTest::mouseClick(action, Qt::LeftButton);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(bar->currentText(), QStringLiteral("Daarna"));
}

// A message with an action goes when its time is up, unless the pointer or the keyboard focus is
// on it then: it goes as soon as they have left. One without an action goes on time regardless.
TEST_F(MessageBarTest, AMessageWithAnActionWaitsPastItsTimeOnlyWhileThePointerOrTheFocusIsOnIt) {
  // A widget gets the keyboard focus only in an active window, so the rows about focus depend on
  // this.
  test::showActive(window.get());
  // Gives the focus a place to go outside the bar; the point used by pointerAway lies within it as
  // well.
  auto* outside = new QWidget(window.get());
  outside->setFocusPolicy(Qt::StrongFocus);
  outside->setGeometry(0, 0, 100, 100);
  outside->show();
  QWindow* handle = window->windowHandle();
  // Sent to the native window instead of the bar, so that Qt itself works out which widget the
  // pointer enters and leaves. The position is taken at the time of the call, when the message is
  // already up.
  const auto pointerOnBar = [&] { QTest::mouseMove(handle, bar->geometry().center() - QPoint(bar->width() / 4, 0)); };
  const auto pointerAway = [&] { QTest::mouseMove(handle, QPoint(50, 50)); };
  const auto focusOnBar = [&] { byKey(bar, QStringLiteral("message-close"))->setFocus(Qt::TabFocusReason); };
  const auto focusAway = [&] { outside->setFocus(Qt::TabFocusReason); };
  struct Row {
    const char* name;
    bool action;
    std::function<void()> hold;
    std::function<void()> let;
    bool waits;
  };
  // Only the combination of an action with a pointer or focus on the bar waits; the first and last
  // rows each lack one of the two.
  const Row rows[] = {
      {"nothing on it", true, [] {}, [] {}, false},
      {"the pointer on it", true, pointerOnBar, pointerAway, true},
      {"the focus on its close button", true, focusOnBar, focusAway, true},
      {"the pointer on one without an action", false, pointerOnBar, pointerAway, false},
  };
  int pressed = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts with nothing on the bar. This can't be left to `let`, which is called only
    // in the rows that wait.
    pointerAway();
    focusAway();
    bar->showMessage(row.action ? withAction("Kaart verwijderd", &pressed) : plain("Opgeslagen", 6s));
    bar->showMessage(plain("Daarna"));
    row.hold();
    timers.advance(5999ms);
    EXPECT_EQ(bar->currentText(), row.action ? QStringLiteral("Kaart verwijderd") : QStringLiteral("Opgeslagen"));
    timers.advance(1ms);
    if (row.waits) {
      // Far past the 6s the message still stands. Once `let` takes the pointer or focus away the
      // next one shows without the clock moving, so no new period starts on leaving.
      timers.advance(10min);
      EXPECT_EQ(bar->currentText(), QStringLiteral("Kaart verwijderd"));
      row.let();
    }
    EXPECT_EQ(bar->currentText(), QStringLiteral("Daarna"));
    // "Daarna" is still showing here and would otherwise keep the next row's message waiting.
    bar->clearMessages();
  }
  EXPECT_EQ(pressed, 0);
}

// A message named by a tag is taken away by that tag, shown or waiting; the others stay.
TEST_F(MessageBarTest, WithdrawTakesAwayTheMessagesOfItsTagOnly) {
  int pressed = 0;
  Message first = withAction("Eerste", &pressed);
  first.tag = QStringLiteral("a");
  Message again = plain("Nog een");
  again.tag = QStringLiteral("a");
  Message other = withAction("Ander", &pressed);
  other.tag = QStringLiteral("b");
  bar->showMessage(first);
  bar->showMessage(again);
  bar->showMessage(other);
  bar->showMessage(plain("Zonder"));
  // An empty tag matches nothing, not even messages without a tag: "Zonder" has none and still
  // gets its turn at the end.
  bar->withdraw(QString());
  EXPECT_EQ(bar->currentText(), QStringLiteral("Eerste"));
  // Removes both the shown "Eerste" and the waiting "Nog een", so "Ander" comes up and only
  // "Zonder" waits.
  bar->withdraw(QStringLiteral("a"));
  EXPECT_EQ(bar->currentText(), QStringLiteral("Ander"));
  EXPECT_EQ(bar->waitingCount(), 1);
  // No message has this tag any more, so the call must leave the shown one alone.
  bar->withdraw(QStringLiteral("a"));
  EXPECT_EQ(bar->currentText(), QStringLiteral("Ander"));
  bar->withdraw(QStringLiteral("b"));
  EXPECT_EQ(bar->currentText(), QStringLiteral("Zonder"));
}

TEST_F(MessageBarTest, AMessageWithAnActionCanBeClosedWithoutItsActionAndThenTheNextFollows) {
  int pressed = 0;
  bar->showMessage(plain("Eerst"));
  // A message without an action has no close button; the one with an action below does.
  EXPECT_FALSE(byKey(bar, QStringLiteral("message-close"))->isVisible());
  bar->replace(QStringLiteral("Kaart gearchiveerd"), messageTime::announce,
               MessageAction{QStringLiteral("Ongedaan maken"), [&pressed] { ++pressed; }});
  bar->showMessage(plain("Daarna"));
  auto* close = byKey<QAbstractButton>(bar, QStringLiteral("message-close"));
  ASSERT_TRUE(close->isVisible());
  EXPECT_EQ(close->toolTip(), QStringLiteral("Sluiten"));
  // Inside the bar, clear of the action.
  const QRect action = byKey(bar, QStringLiteral("message-action"))->geometry();
  EXPECT_TRUE(bar->rect().contains(close->geometry()));
  EXPECT_FALSE(close->geometry().intersects(action));

  // Closing moves on to the next message but leaves the action undone, so the counter stays 0.
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(bar->currentText(), QStringLiteral("Daarna"));
  EXPECT_FALSE(close->isVisible());
}

// The action shows a new message while its own is still being dealt with. The click may then take
// away only the message it belonged to; ending whatever is current afterwards would lose the new
// text.
TEST_F(MessageBarTest, AnActionThatSaysSomethingKeepsItsOwnMessage) {
  bar->showMessage({.text = QStringLiteral("Kaart verwijderd"),
                    .action = MessageAction{QStringLiteral("Ongedaan maken"),
                                            [this] { bar->showMessage(plain("Ongedaan maken is niet gelukt.")); }}});
  QTest::mouseClick(byKey(bar, QStringLiteral("message-action")), Qt::LeftButton);
  EXPECT_EQ(bar->currentText(), QStringLiteral("Ongedaan maken is niet gelukt."));
}

TEST_F(MessageBarTest, ClearingRemovesTheShownAndTheWaitingAndItsTimerWithThem) {
  int pressed = 0;
  bar->showMessage(plain("Een", 4s));
  bar->showMessage(withAction("Twee", &pressed));
  bar->showMessage(plain("Drie"));
  bar->clearMessages();
  EXPECT_FALSE(bar->hasMessage());
  EXPECT_EQ(bar->waitingCount(), 0);
  // An empty bar must leave no timer behind, as it could cut short a later message.
  EXPECT_EQ(timers.running(), 0);

  // The replacement keeps its full time: the cleared message's timer is gone.
  timers.advance(2s);
  // Shown at 2s, this should last until 5s. A leftover timer of "Een" would fire at 4s, exactly
  // where the text is checked next.
  bar->showMessage(plain("Nieuw", 3s));
  timers.advance(2s);
  EXPECT_EQ(bar->currentText(), QStringLiteral("Nieuw"));
  timers.advance(1s);
  EXPECT_FALSE(bar->hasMessage());
}

TEST_F(MessageBarTest, ReplaceTakesAwayTheShownAndTheWaitingAndShowsItsOwnForItsTime) {
  int pressed = 0;
  struct Row {
    const char* name;
    std::chrono::milliseconds duration;
  };
  for (const Row& row : {Row{"brief", messageTime::brief}, Row{"standard", messageTime::standard}}) {
    SCOPED_TRACE(row.name);
    bar->showMessage(withAction("Ongedaan?", &pressed));
    bar->showMessage(plain("Wacht"));
    // Drops the shown message together with "Wacht", so after its own time the bar is empty and
    // not on to a next message.
    bar->replace(QStringLiteral("Nieuw"), row.duration);
    EXPECT_EQ(bar->currentText(), QStringLiteral("Nieuw"));
    EXPECT_EQ(bar->waitingCount(), 0);
    EXPECT_FALSE(byKey(bar, QStringLiteral("message-action"))->isVisible());
    // The time counts from the replacement and is that of the row, not the 6s of the message it
    // displaced.
    timers.advance(row.duration - 1ms);
    EXPECT_TRUE(bar->hasMessage());
    timers.advance(1ms);
    EXPECT_FALSE(bar->hasMessage());
  }
  // One with an action shows for its own time.
  bar->replace(QStringLiteral("Verwijderd"), messageTime::announce,
               MessageAction{QStringLiteral("Ongedaan maken"), [&pressed] { ++pressed; }});
  // The action still works in the last millisecond, and with nothing waiting the click leaves the
  // bar empty.
  timers.advance(messageTime::announce - 1ms);
  EXPECT_EQ(bar->currentText(), QStringLiteral("Verwijderd"));
  byKey<QAbstractButton>(bar, QStringLiteral("message-action"))->click();
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(bar->hasMessage());
}

TEST_F(MessageBarTest, ASwipeTakesTheMessageAwayAndAShortDragDoesNot) {
  int pressed = 0;
  bar->showMessage(withAction("Vegen", &pressed));
  bar->showMessage(plain("Volgende"));
  const auto drag = [this](QPoint by) {
    // Starts left of the centre, on the bar itself, since the press is sent straight to the bar
    // and not to a button.
    const QPoint start = bar->rect().center() - QPoint(bar->width() / 4, 0);
    // The bar may move along with the drag, which would shift its own coordinates. The start is
    // therefore fixed on the screen, and the release point is mapped back from there.
    const QPoint globalStart = bar->mapToGlobal(start);
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    // A move has no button that caused it, hence NoButton, but the left one must be listed as held
    // for this to be a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + by), QPointF(globalStart + by), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    // Released through QTest, which otherwise holds the button down for the tests after this one.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(globalStart + by));
  };
  // 10 px sideways is too short and the message stays; 60 px down takes it away and the next
  // follows. Neither may count as a press of the action.
  drag({10, 0});
  EXPECT_EQ(bar->currentText(), QStringLiteral("Vegen"));
  drag({0, 60});
  EXPECT_EQ(bar->currentText(), QStringLiteral("Volgende"));
  EXPECT_EQ(pressed, 0);
}

}  // namespace
}  // namespace quorvel
