/*
 * Opens the date, time and confirm dialogs in a test frame, works them with simulated keys and
 * clicks, and checks the answer each coroutine hands back. A test launches its picker through
 * start, which runs the coroutine detached and returns a shared record. It then waits until the
 * picker's key is in the frame, acts on the widgets, and reads the record right after the closing
 * click, with no further wait. Where several pickers follow one another in a frame, flushDeletes
 * comes between them, because they use the same keys.
 */
#include "tests/glass/glass_fixture.h"

#include "app/widgets/pickers.h"

#include <QAbstractButton>
#include <QTest>

namespace quorvel::test {
namespace {

// A separate done flag is needed because an empty value is a real answer. A picker still open has
// done false and no value; a cancelled one has done true and no value.
template <typename T>
struct Picked {
  bool done = false;
  std::optional<T> value;
};

// The answer outlives the test, since a picker left open ends with the frame.
template <typename T, typename F>
std::shared_ptr<Picked<T>> start(F pick) {
  auto into = std::make_shared<Picked<T>>();
  // The lambda captures nothing and takes both objects as parameters, which are kept in the
  // coroutine frame. Captures would live in the temporary closure, gone at the end of this
  // statement while the coroutine is still suspended. A QCoro task starts running at once, so f
  // reads its by-reference captures before start returns.
  detach([](F f, std::shared_ptr<Picked<T>> out) -> QCoro::Task<void> {
    out->value = co_await f();
    // Set after the value is stored, so done being true means the value is final.
    out->done = true;
  }(std::move(pick), into));
  return into;
}

class PickersTest : public GlassTest {
protected:
  // Far from the machine's own date, so a picker that read that would show.
  QDateTime now = QDateTime(QDate(2031, 5, 10), QTime(9, 0));
  // The clock reads the member each time it is called, so a change to now reaches the pickers. now
  // is declared first so that it is initialised before pickers exists.
  Pickers pickers = Pickers::real([this] { return now; });
  void click(const QString& key) { QTest::mouseClick(byKey<QAbstractButton>(frame.get(), key), Qt::LeftButton); }
};

TEST_F(PickersTest, TheDatePickerReturnsTheDayChosenAndNoneWhenCancelledOrDismissed) {
  // Starts on 30 December: one Right gives the 31st, the second 1 January 2027.
  auto chosen = start<QDate>([&] { return pickers.date(page, QDate(2026, 12, 30)); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("date-picker")); });
  EXPECT_EQ(byKey<QLabel>(frame.get(), QStringLiteral("date-picker-month"))->text(), QStringLiteral("december 2026"));
  // Two days on crosses into the next year; the month shown follows.
  auto* grid = byKey(frame.get(), QStringLiteral("date-picker-grid"));
  QTest::keyClick(grid, Qt::Key_Right);
  QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_EQ(byKey<QLabel>(frame.get(), QStringLiteral("date-picker-month"))->text(), QStringLiteral("januari 2027"));
  click(QStringLiteral("picker-ok"));
  ASSERT_TRUE(chosen->done);
  EXPECT_EQ(chosen->value, QDate(2027, 1, 1));
  flushDeletes();

  for (const char* way : {"cancel", "escape", "barrier"}) {
    SCOPED_TRACE(way);
    auto none = start<QDate>([&] { return pickers.date(page, QDate(2026, 3, 29)); });
    waitUntil([&] { return hasKey(frame.get(), QStringLiteral("date-picker")); });
    // Moves the choice first, so that each way out has a pending change to drop.
    QTest::keyClick(byKey(frame.get(), QStringLiteral("date-picker-grid")), Qt::Key_Down);
    if (std::string(way) == "cancel") {
      click(QStringLiteral("picker-cancel"));
    } else if (std::string(way) == "escape") {
      QTest::keyClick(byKey(frame.get(), QStringLiteral("date-picker-grid")), Qt::Key_Escape);
    } else {
      // The barrier is sought under the topmost route, since routes beneath it could carry the
      // same key. The click goes near the corner because mouseClick otherwise aims at the widget's
      // centre, which the picker is likely to cover.
      QTest::mouseClick(byKey(frame->navigator().top(), QStringLiteral("route-barrier")), Qt::LeftButton, {},
                        QPoint(4, 4));
    }
    ASSERT_TRUE(none->done);
    EXPECT_EQ(none->value, std::nullopt);
    // The next pass waits for the same date-picker key, and a leftover of this picker would end
    // that wait too early.
    flushDeletes();
  }
}

TEST_F(PickersTest, ADayPickedWithTheMouseInAnotherMonth) {
  auto chosen = start<QDate>([&] { return pickers.date(page, QDate(2026, 3, 10)); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("date-picker")); });
  click(QStringLiteral("date-picker-previous"));
  EXPECT_EQ(byKey<QLabel>(frame.get(), QStringLiteral("date-picker-month"))->text(), QStringLiteral("februari 2026"));
  // February 2026 starts on a Sunday: the 2nd is the Monday of the second week.
  auto* grid = byKey(frame.get(), QStringLiteral("date-picker-grid"));
  // Cells are taken as square, so the width of one also measures the rows.
  const int cell = grid->width() / 7;
  // Half a cell in is the Monday column. Two and a half cells down is row index 2, the second
  // week, which leaves row 0 above the weeks and row 1 for the week holding only Sunday the 1st.
  QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(cell / 2, cell * 2 + cell / 2));
  click(QStringLiteral("picker-ok"));
  ASSERT_TRUE(chosen->done);
  EXPECT_EQ(chosen->value, QDate(2026, 2, 2));
}

TEST_F(PickersTest, TheTimePickerWrapsTwentyFourHoursAndReturnsNoneOnCancel) {
  auto chosen = start<QTime>([&] { return pickers.time(page, QTime(23, 58)); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("time-picker")); });
  // The hours go 23, 0, 1 and the minutes 58, 59, 0. The expected 1:00 shows that minutes wrap
  // without carrying; a carry would give 2:00.
  click(QStringLiteral("time-picker-hours-up"));
  click(QStringLiteral("time-picker-hours-up"));
  QTest::keyClick(byKey(frame.get(), QStringLiteral("time-picker-minutes")), Qt::Key_Up);
  QTest::keyClick(byKey(frame.get(), QStringLiteral("time-picker-minutes")), Qt::Key_Up);
  click(QStringLiteral("picker-ok"));
  ASSERT_TRUE(chosen->done);
  EXPECT_EQ(chosen->value, QTime(1, 0));
  flushDeletes();

  auto none = start<QTime>([&] { return pickers.time(page, QTime(9, 30)); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("time-picker")); });
  click(QStringLiteral("time-picker-minutes-down"));
  click(QStringLiteral("picker-cancel"));
  ASSERT_TRUE(none->done);
  EXPECT_EQ(none->value, std::nullopt);
}

TEST_F(PickersTest, ADateNotYetSetOpensOnTheClocksToday) {
  auto chosen = start<QDate>([&] { return pickers.date(page, QDate()); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("date-picker")); });
  EXPECT_EQ(byKey<QLabel>(frame.get(), QStringLiteral("date-picker-month"))->text(), QStringLiteral("mei 2031"));
  // OK without any move returns the day the picker opened on, so an unset date becomes 10 May 2031
  // here.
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
    // An empty optional is not equal to false, so cancelling must give a real false, unlike the
    // date and time pickers, which give no value.
    EXPECT_EQ(asked->value, answer);
    flushDeletes();
  }
}

TEST_F(PickersTest, AnOriginGoneWhileThePickerIsOpenGetsNone) {
  auto* field = new QWidget(page);
  auto chosen = start<QTime>([&] { return pickers.time(field, QTime(8, 0)); });
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("time-picker")); });
  // The field goes while the coroutine is suspended in the picker. The picker stays up, as its OK
  // button is still found below, but the caller gets no value instead of 8:00.
  delete field;
  click(QStringLiteral("picker-ok"));
  ASSERT_TRUE(chosen->done);
  EXPECT_EQ(chosen->value, std::nullopt);
}

}  // namespace
}  // namespace quorvel::test
