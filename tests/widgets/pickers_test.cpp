/*
 * Opens the date and time pickers and the confirmation as a user would, by pointer and keys, and
 * checks the answer that comes back. start() runs the asynchronous call in the background and
 * leaves its result in a shared Picked. A test waits until the dialog's key is in the frame before
 * it looks anything up, then changes the choice, leaves the dialog and expects the answer at once,
 * without a second wait. Where one test opens several dialogs, flushDeletes() stands between them,
 * because the next one is found by the same keys.
 */
#include "tests/widgets/glass_fixture.h"

#include "app/widgets/controls/pickers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>

namespace quorvel::test {
namespace {

// Holds the answer of one picker call. An empty value is itself an answer, the one a cancelled
// dialog gives, so done tells it apart from a dialog that is still open.
template <typename T>
struct Picked {
  bool done = false;
  std::optional<T> value;
};

// The answer outlives the test, since a picker left open ends with the frame.
template <typename T, typename F>
std::shared_ptr<Picked<T>> start(F pick) {
  auto into = std::make_shared<Picked<T>>();
  // The lambda takes both as parameters and captures nothing: a coroutine keeps its parameters in
  // its own frame, while a capture would die with the lambda at the end of this statement.
  detach([](F f, std::shared_ptr<Picked<T>> out) -> QCoro::Task<void> {
    out->value = co_await f();
    out->done = true;
  }(std::move(pick), into));
  return into;
}

class PickersTest : public GlassTest {
protected:
  // Far from the machine's own date, so a picker that read that would show.
  QDateTime now = QDateTime(QDate(2031, 5, 10), QTime(9, 0));
  // The function reads now when a picker asks for the time and not here, so a test can still
  // change it before opening one.
  Pickers pickers = Pickers::real([this] { return now; });
  void click(const QString& key) { QTest::mouseClick(byKey<QAbstractButton>(frame.get(), key), Qt::LeftButton); }
};

TEST_F(PickersTest, TheDatePickerReturnsTheDayChosenAndNoneWhenCancelledOrDismissed) {
  auto chosen = start<QDate>([&] { return pickers.date(page, QDate(2026, 12, 30), {}); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("date-picker")); });
  EXPECT_EQ(byKey<QLabel>(frame.get(), QStringLiteral("date-picker-month"))->text(), QStringLiteral("december 2026"));
  // Two days on crosses into the next year; the month shown follows.
  auto* grid = byKey(frame.get(), QStringLiteral("date-picker-grid"));
  // 30 December goes to the 31st and then to 1 January, so day, month and year all have to change.
  QTest::keyClick(grid, Qt::Key_Right);
  QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_EQ(byKey<QLabel>(frame.get(), QStringLiteral("date-picker-month"))->text(), QStringLiteral("januari 2027"));
  click(QStringLiteral("picker-ok"));
  ASSERT_TRUE(chosen->done);
  EXPECT_EQ(chosen->value, QDate(2027, 1, 1));
  flushDeletes();

  for (const char* way : {"cancel", "escape", "barrier"}) {
    SCOPED_TRACE(way);
    auto none = start<QDate>([&] { return pickers.date(page, QDate(2026, 3, 29), {}); });
    waitUntil([&] { return hasKey(frame.get(), QStringLiteral("date-picker")); });
    // The choice is touched before leaving, so a picker that handed out its current day on the way
    // out would fail here.
    QTest::keyClick(byKey(frame.get(), QStringLiteral("date-picker-grid")), Qt::Key_Down);
    if (std::string(way) == "cancel") {
      click(QStringLiteral("picker-cancel"));
    } else if (std::string(way) == "escape") {
      QTest::keyClick(byKey(frame.get(), QStringLiteral("date-picker-grid")), Qt::Key_Escape);
    } else {
      // The barrier is looked up in the top route, the one the picker is in, and not in the whole
      // frame. mouseClick would by default aim at the widget's centre; (4, 4) is close to its
      // corner.
      QTest::mouseClick(byKey(frame->navigator().top(), QStringLiteral("route-barrier")), Qt::LeftButton, {},
                        QPoint(4, 4));
    }
    ASSERT_TRUE(none->done);
    EXPECT_EQ(none->value, std::nullopt);
    flushDeletes();
  }
}

TEST_F(PickersTest, ADayPickedWithTheMouseInAnotherMonth) {
  auto chosen = start<QDate>([&] { return pickers.date(page, QDate(2026, 3, 10), {}); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("date-picker")); });
  click(QStringLiteral("date-picker-previous"));
  EXPECT_EQ(byKey<QLabel>(frame.get(), QStringLiteral("date-picker-month"))->text(), QStringLiteral("februari 2026"));
  // February 2026 starts on a Sunday: the 2nd is the Monday of the second week.
  auto* grid = byKey(frame.get(), QStringLiteral("date-picker-grid"));
  const int cell = grid->width() / 7;
  // The y falls in the third band of cell height while the 2nd is in the second week, so one band
  // lies above the weeks. The x is the middle of the first column, Monday.
  QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(cell / 2, cell * 2 + cell / 2));
  click(QStringLiteral("picker-ok"));
  ASSERT_TRUE(chosen->done);
  EXPECT_EQ(chosen->value, QDate(2026, 2, 2));
}

TEST_F(PickersTest, TheTimePickerWrapsTwentyFourHoursAndReturnsNoneOnCancel) {
  auto chosen = start<QTime>([&] { return pickers.time(page, QTime(23, 58), QStringLiteral("Starttijd")); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("time-picker")); });
  EXPECT_EQ(byKey<QLabel>(frame.get(), QStringLiteral("time-picker-title"))->text(), QStringLiteral("Starttijd"));
  click(QStringLiteral("time-picker-hours-up"));
  click(QStringLiteral("time-picker-hours-up"));
  // 58 goes to the next multiple of 5, which is 60 and shows as 0. The hour does not move with it:
  // the two clicks took 23 to 0 and then 1, so the answer is 01:00 and not 02:00.
  QTest::keyClick(byKey(frame.get(), QStringLiteral("time-picker-minutes")), Qt::Key_Up);
  click(QStringLiteral("picker-ok"));
  ASSERT_TRUE(chosen->done);
  EXPECT_EQ(chosen->value, QTime(1, 0));
  flushDeletes();

  auto none = start<QTime>([&] { return pickers.time(page, QTime(9, 30), {}); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("time-picker")); });
  click(QStringLiteral("time-picker-minutes-down"));
  click(QStringLiteral("picker-cancel"));
  ASSERT_TRUE(none->done);
  EXPECT_EQ(none->value, std::nullopt);
}

// Digits typed into the hours hand on to the minutes once the hour is whole; the minutes step to
// the next multiple of 5 with the arrows and the wheel; Enter takes the time.
TEST_F(PickersTest, HoursAndMinutesAreTypedOrSteppedByFiveMinutes) {
  struct Case {
    const char* name;
    QTime initial;
    QString typed;       // into the hours; digits after a whole hour land in the minutes
    int minuteKeys = 0;  // Up (above 0) or Down presses on the minutes
    int wheel = 0;       // wheel notches on the minutes, up above 0
    QTime want;
  };
  // In "745" the 7 is a whole hour at once, as no hour has 7 for its tens, and 45 goes to the
  // minutes. In "25" the 2 waits, 25 is refused and the 5 alone becomes the hour, with the minutes
  // left at 07. Down twice from 07 gives 05 and then 00. Minutes that wrap leave the hour at 9.
  const Case cases[] = {
      {"typed 1430", QTime(9, 7), QStringLiteral("1430"), 0, 0, QTime(14, 30)},
      {"a first digit no second can follow", QTime(9, 7), QStringLiteral("745"), 0, 0, QTime(7, 45)},
      {"25 is no hour: the 5 starts again", QTime(9, 7), QStringLiteral("25"), 0, 0, QTime(5, 7)},
      {"up from 07", QTime(9, 7), {}, 1, 0, QTime(9, 10)},
      {"down from 07, then on", QTime(9, 7), {}, -2, 0, QTime(9, 0)},
      {"down from 00 wraps", QTime(9, 0), {}, -1, 0, QTime(9, 55)},
      {"the wheel up from 55 wraps", QTime(9, 55), {}, 0, 1, QTime(9, 0)},
      {"the wheel down twice", QTime(9, 30), {}, 0, -2, QTime(9, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto chosen = start<QTime>([&] { return pickers.time(page, c.initial, {}); });
    waitUntil([&] { return hasKey(frame.get(), QStringLiteral("time-picker")); });
    QWidget* hours = byKey(frame.get(), QStringLiteral("time-picker-hours"));
    QWidget* minutes = byKey(frame.get(), QStringLiteral("time-picker-minutes"));
    EXPECT_TRUE(hours->hasFocus());
    // The focus is asked for again at each digit, because the hand-over to the minutes happens
    // between two of them; sent to hours throughout, the later digits would miss it.
    for (const QChar digit : c.typed) QTest::keyClicks(QApplication::focusWidget(), QString(digit));
    for (int i = 0; i < std::abs(c.minuteKeys); ++i)
      QTest::keyClick(minutes, c.minuteKeys > 0 ? Qt::Key_Up : Qt::Key_Down);
    for (int i = 0; i < std::abs(c.wheel); ++i) {
      const QPoint at = minutes->rect().center();
      // Qt counts a wheel turn in eighths of a degree, so 120 is one notch of 15 degrees. The
      // pixel delta stays empty and the step has to come from the angle.
      QWheelEvent wheel(at, minutes->mapToGlobal(at), {}, QPoint(0, c.wheel > 0 ? 120 : -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(minutes, &wheel);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(chosen->done);
    EXPECT_EQ(chosen->value, c.want);
    flushDeletes();
  }
}

// The bounds hold in the picker itself: an initial day outside them, the arrow keys, the month
// buttons and a click on a day beyond the last all stay inside.
TEST_F(PickersTest, TheDatePickerKeepsEveryChoiceInsideItsBounds) {
  const DateChoice choice{.title = QStringLiteral("Deadline"), .first = QDate(2026, 3, 5), .last = QDate(2026, 4, 10)};
  auto chosen = start<QDate>([&] { return pickers.date(page, QDate(2026, 1, 20), choice); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("date-picker")); });
  EXPECT_EQ(byKey<QLabel>(frame.get(), QStringLiteral("date-picker-title"))->text(), QStringLiteral("Deadline"));
  EXPECT_EQ(byKey<QLabel>(frame.get(), QStringLiteral("date-picker-month"))->text(), QStringLiteral("maart 2026"));
  auto* grid = byKey(frame.get(), QStringLiteral("date-picker-grid"));
  auto* previous = byKey<QAbstractButton>(frame.get(), QStringLiteral("date-picker-previous"));
  auto* next = byKey<QAbstractButton>(frame.get(), QStringLiteral("date-picker-next"));
  // February lies wholly before the first day, while April has ten days within the bounds.
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_TRUE(next->isEnabled());
  QTest::keyClick(grid, Qt::Key_Left);
  QTest::keyClick(grid, Qt::Key_Up);
  click(QStringLiteral("picker-ok"));
  ASSERT_TRUE(chosen->done);
  EXPECT_EQ(chosen->value, QDate(2026, 3, 5));
  flushDeletes();

  chosen = start<QDate>([&] { return pickers.date(page, QDate(2026, 3, 20), choice); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("date-picker")); });
  // The earlier grid belonged to the first picker, so its pointer has to be replaced.
  grid = byKey(frame.get(), QStringLiteral("date-picker-grid"));
  // A month on from 20 March is 20 April, past the last day, and the second press asks for a month
  // beyond that.
  QTest::keyClick(grid, Qt::Key_PageDown);
  QTest::keyClick(grid, Qt::Key_PageDown);
  EXPECT_EQ(byKey<QLabel>(frame.get(), QStringLiteral("date-picker-month"))->text(), QStringLiteral("april 2026"));
  EXPECT_FALSE(byKey<QAbstractButton>(frame.get(), QStringLiteral("date-picker-next"))->isEnabled());
  // April 2026 starts on a Wednesday: the 20th, beyond the last day, is a Monday of the fourth week.
  const int cell = grid->width() / 7;
  // With one band above the weeks, the fifth band is the fourth week. Clicking there leaves the
  // choice at 10 April.
  QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(cell / 2, cell * 4 + cell / 2));
  click(QStringLiteral("picker-ok"));
  ASSERT_TRUE(chosen->done);
  EXPECT_EQ(chosen->value, QDate(2026, 4, 10));
}

// An invalid QDate stands for a date not set. The picker falls back on the injected clock and
// already has that day chosen, so confirming straight away gives 10 May 2031.
TEST_F(PickersTest, ADateNotYetSetOpensOnTheClocksToday) {
  auto chosen = start<QDate>([&] { return pickers.date(page, QDate(), {}); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("date-picker")); });
  EXPECT_EQ(byKey<QLabel>(frame.get(), QStringLiteral("date-picker-month"))->text(), QStringLiteral("mei 2031"));
  click(QStringLiteral("picker-ok"));
  ASSERT_TRUE(chosen->done);
  EXPECT_EQ(chosen->value, QDate(2031, 5, 10));
}

TEST_F(PickersTest, TheConfirmationIsTrueOnlyWhenConfirmed) {
  for (const auto& [button, answer] : {std::pair{"confirm-ok", true}, std::pair{"confirm-cancel", false}}) {
    SCOPED_TRACE(button);
    auto asked = start<bool>([&] {
      return pickers.confirm(page, {.title = QStringLiteral("Weg?"), .body = {}, .confirm = QStringLiteral("Ja")});
    });
    waitUntil([&] { return hasKey(frame.get(), QStringLiteral("confirm-dialog")); });
    EXPECT_EQ(byKey<QLabel>(frame.get(), QStringLiteral("confirm-title"))->text(), QStringLiteral("Weg?"));
    click(QString::fromLatin1(button));
    ASSERT_TRUE(asked->done);
    // An empty optional is not equal to false, so cancelling must give a real false here, unlike
    // the pickers' none.
    EXPECT_EQ(asked->value, answer);
    flushDeletes();
  }
}

TEST_F(PickersTest, AnOriginGoneWhileThePickerIsOpenGetsNone) {
  auto* field = new QWidget(page);
  auto chosen = start<QTime>([&] { return pickers.time(field, QTime(8, 0), {}); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("time-picker")); });
  // The origin goes after the dialog is up and before it is answered. Confirming would otherwise
  // give 08:00.
  delete field;
  click(QStringLiteral("picker-ok"));
  ASSERT_TRUE(chosen->done);
  EXPECT_EQ(chosen->value, std::nullopt);
}

}  // namespace
}  // namespace quorvel::test
