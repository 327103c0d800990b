/*
 * Opens the month calendar in a real frame and compares what it requests, paints, lists and tells
 * a screen reader with scripted answers. A test scripts cards and events first, then opens the
 * page and waits for the answers to settle; the helpers of the test class then find widgets by
 * object name and read their state or their grabbed pixels. Selection, shown month and load are
 * checked through the page itself, so clicks and keys go to the same widgets a user reaches. The
 * clock stands at Wednesday 16 December 2026, 10:00, and the expected dates and loads count from
 * there.
 */
#include "tests/screens/calendar/calendar_fixture.h"

#include "app/screens/board/board_screen.h"
#include "app/screens/calendar/calendar_grid.h"
#include "app/screens/calendar/month_cell.h"
#include "app/screens/common/heat_color.h"
#include "app/theme/app_palette.h"
#include "app/widgets/text/plain_label.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>

namespace quorvel {
namespace {

using test::calendarCard;
using test::calendarEvent;
using test::calendarInstant;

using CalendarPage = test::CalendarScreenTest;

// Gives a JSON fragment with a leading comma, to be passed as the `extra` of calendarCard, which
// puts it before the closing brace. Without a time the card is due at local midnight, the form
// used here for a card due on a day rather than at an hour.
std::string calendarDue(QDate day, int hour = 0, int minute = 0) {
  return R"(,"due_date":")" + calendarInstant(day, hour, minute) + R"(")";
}
// The same kind of fragment for a planned card. The duration is a bare JSON number in minutes, so
// 600 means ten hours, and the card gets no due date.
std::string calendarStart(QDate day, int hour, int minute, int duration) {
  return R"(,"start_at":")" + calendarInstant(day, hour, minute) + R"(","duration_minutes":)" +
         std::to_string(duration);
}

// The composed colour of `over` at its alpha on `under`.
QColor calendarOver(const QColor& under, const QColor& over) {
  // Each channel is a weighted mean: at alpha 0.35 the result takes 35 % of `over` and 65 % of
  // `under`, and comes out opaque, as a pixel of the grabbed window does.
  const double a = over.alphaF();
  return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                          float(over.greenF() * a + under.greenF() * (1 - a)),
                          float(over.blueF() * a + under.blueF() * (1 - a)));
}

// Allows two steps of 255 in each channel for rounding while painting: 100 matches 102 but not
// 103. Colours that must differ in a test have to lie further apart than that.
bool calendarNear(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

class CalendarLook : public CalendarPage {
protected:
  CalendarGrid* grid() { return key<CalendarGrid>(QStringLiteral("month-grid")); }
  // Uses EXPECT because the ASSERT macros return void and cannot stand in a function that returns
  // a value. The date is printed, since the failing line is the same for all callers.
  MonthCell* cell(QDate day) {
    MonthCell* found = grid()->cellOf(day);
    EXPECT_NE(found, nullptr) << day.toString(Qt::ISODate).toStdString();
    return found;
  }
  // Visibility is asked relative to the grid, so cells it holds but hides do not count, while the
  // state of the window above it plays no part.
  int shownCells() {
    int count = 0;
    for (MonthCell* c : grid()->findChildren<MonthCell*>()) count += c->isVisibleTo(grid());
    return count;
  }
  // The frame's picture at a point of a cell.
  QColor pixelOf(QDate day, QPoint at) {
    // Grabs the whole frame instead of the cell, so that a translucent fill is seen over the
    // background behind it. The picture is in device pixels and the mapped point in logical ones:
    // at a ratio of 2, point (50, 2) is read at pixel (100, 4).
    const QImage picture = frame->grab().toImage();
    MonthCell* c = cell(day);
    return picture.pixelColor(c->mapTo(frame.get(), at) * picture.devicePixelRatio());
  }
  // A point of the cell's fill below its content.
  static QPoint fillPoint(MonthCell* c) { return {c->width() / 2, c->height() - 6}; }
  // Resizes the window until the grid is `width` wide.
  void gridWidth(int width) {
    // Widens or narrows the frame by what the grid still lacks: a grid of 940 that should be 700
    // takes 240 off the frame. The layout settles after each try before the grid is measured
    // again, and three tries are the limit.
    for (int i = 0; i < 3 && grid()->width() != width; ++i) {
      frame->resize(frame->width() + width - grid()->width(), frame->height());
      waitForIdle();
    }
    // A fatal failure returns from this helper only, not from the test that called it.
    ASSERT_EQ(grid()->width(), width);
  }
  // Looks for one pixel of exactly this colour and ignores alpha. There is no tolerance on
  // purpose: a tint of the colour must not count as the colour.
  bool drawsColour(QWidget* widget, const QColor& colour) {
    const QImage picture = widget->grab().toImage();
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixelColor(x, y).rgb() == colour.rgb()) return true;
    return false;
  }
  QString agendaTitle() { return key<QLabel>(QStringLiteral("day-title"))->text(); }
  // The keys of the agenda's rows, top to bottom.
  QStringList agendaRows() {
    // The rows follow the selection and the answers, so they are read only once the page is idle.
    waitForIdle();
    QList<QWidget*> rows;
    for (QWidget* w : key(QStringLiteral("day-agenda"))->findChildren<QWidget*>()) {
      const QString name = w->objectName();
      if ((name.startsWith(QStringLiteral("day-event-")) || name.startsWith(QStringLiteral("day-card-")) ||
           name == QStringLiteral("day-empty")) &&
          w->isVisibleTo(key(QStringLiteral("day-agenda"))))
        rows.append(w);
    }
    // findChildren does not promise the order on screen, so the rows are sorted by height. y() is
    // relative to the parent, which makes the order meaningful for rows that share one.
    std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QStringList keys;
    for (QWidget* w : rows) keys.append(w->objectName());
    return keys;
  }
  QWidget* loadLine() { return key(QStringLiteral("day-load")); }
  void select(QDate day) {
    click(cell(day));
    waitForIdle();
  }
};

// Steps back one month and forward three. The count of grid requests must rise by exactly one per
// step, also on the return to December, whose window had been answered before.
TEST_F(CalendarLook, StepsMonthsAndAsksForTheEventsOfExactlyTheDaysShown) {
  serveCards({calendarCard("mine", calendarDue({2026, 12, 16}, 15))});
  const std::string meeting =
      calendarEvent("e1", "Overleg", false, calendarInstant({2026, 12, 16}, 9), calendarInstant({2026, 12, 16}, 10));
  // The fixture finds scripted events by the first instant of the window alone, so the grid from
  // 30 November and the single day from 16 December each need their own entry.
  serveEvents({2026, 11, 30}, {meeting});
  // The selected day's own window, asked for while it lies outside the grid.
  serveEvents({2026, 12, 16}, {meeting});
  open();
  struct Case {
    const char* button;
    const char* title;
    QDate start;
    int rows;
  };
  const Case cases[] = {
      {nullptr, "December 2026", {2026, 11, 30}, 5},
      // 30 days from a Sunday.
      {"month-previous", "November 2026", {2026, 10, 26}, 6},
      {"month-next", "December 2026", {2026, 11, 30}, 5},
      // Over the year's end.
      {"month-next", "Januari 2027", {2026, 12, 28}, 5},
      // 28 days from a Monday.
      {"month-next", "Februari 2027", {2027, 2, 1}, 4},
  };
  std::size_t asked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.button) click(QString::fromLatin1(c.button));
    // The end is exclusive, the midnight after the last day shown: 30 November plus 5 rows of 7
    // days gives 4 January.
    const QDate end = c.start.addDays(7 * c.rows);
    waitSettled(c.start, end);
    EXPECT_EQ(key<QLabel>(QStringLiteral("month-title"))->text(), QString::fromLatin1(c.title));
    EXPECT_EQ(shownCells(), 7 * c.rows);
    // The name ends in the day's load, as in "cell-2026-11-30-level-0". The part from "-level-" is
    // cut off, so this checks the date only.
    EXPECT_EQ(cell(c.start)->objectName().section(QStringLiteral("-level-"), 0, 0),
              QStringLiteral("cell-%1-%2-%3").arg(c.start.year()).arg(c.start.month()).arg(c.start.day()));
    std::vector<std::pair<QString, QString>> queries;
    // Leaves out the requests for the selected day's own window. None of the grids here starts on
    // 16 December, so no grid request is lost with them.
    for (const auto& query : eventQueries())
      if (query.first.toStdString() != calendarInstant({2026, 12, 16})) queries.push_back(query);
    // Fatal, as the lines below read the last element.
    ASSERT_EQ(queries.size(), ++asked);
    EXPECT_EQ(queries.back().first.toStdString(), calendarInstant(c.start));
    EXPECT_EQ(queries.back().second.toStdString(), calendarInstant(end));
  }
  // The selection stays on a day outside the grid: its cards and the events of its own day, so it
  // reads the same whichever month is shown.
  EXPECT_EQ(screen->selected().date(), QDate(2026, 12, 16));
  EXPECT_EQ(agendaTitle(), QStringLiteral("Woensdag 16 december"));
  // February is shown by now, and waitSettled waited for the grid's window only. The events of 16
  // December come with a separate request, so the second row is polled for.
  test::waitUntil([&] { return agendaRows().size() == 2; });
  EXPECT_EQ(agendaRows(), (QStringList{QStringLiteral("day-event-cal1-e1"), QStringLiteral("day-card-mine")}));
  const auto queries = eventQueries();
  EXPECT_TRUE(std::any_of(queries.begin(), queries.end(), [](const auto& q) {
    return q.first.toStdString() == calendarInstant({2026, 12, 16}) &&
           q.second.toStdString() == calendarInstant({2026, 12, 17});
  }));

  click(QStringLiteral("month-today"));
  waitSettled({2026, 11, 30}, {2027, 1, 4});
  EXPECT_EQ(key<QLabel>(QStringLiteral("month-title"))->text(), QStringLiteral("December 2026"));
  EXPECT_EQ(agendaRows(), (QStringList{QStringLiteral("day-event-cal1-e1"), QStringLiteral("day-card-mine")}));
  EXPECT_TRUE(cell({2026, 12, 16})->look().selected);
}

// Five cards on one day are more than either form has room for: chips show two and count three
// more, dots stop at four.
TEST_F(CalendarLook, WideCellsShowChipsAndNarrowOnesDots) {
  std::vector<std::string> cards;
  for (const char* id : {"a", "b", "c", "d", "e"}) cards.push_back(calendarCard(id, calendarDue({2026, 12, 17})));
  serveCards(cards);
  open({1000, 1600});
  waitSettled({2026, 11, 30}, {2027, 1, 4});
  struct Case {
    int width;
    bool wide;
    int cellWidth;
    int cellHeight;
  };
  // 630 px: cells of 90 by 94.5, rounded row by row.
  for (const Case& c : {Case{700, true, 100, 92}, Case{630, false, 90, 94}}) {
    SCOPED_TRACE(c.width);
    gridWidth(c.width);
    MonthCell* day = cell({2026, 12, 17});
    EXPECT_EQ(day->width(), c.cellWidth);
    // One pixel of slack, because a height of 94.5 comes out as 94 in some rows and 95 in others.
    EXPECT_NEAR(day->height(), c.cellHeight, 1);
    EXPECT_EQ(day->isWide(), c.wide);
    // Chips and dots are both filled in at either width; the width decides only which of them is
    // painted, and that is what the colour check below tells apart.
    ASSERT_EQ(day->look().chips.size(), 2u);
    EXPECT_EQ(day->look().chips[0].title, QStringLiteral("Kaart a"));
    EXPECT_EQ(day->look().more, 3);
    EXPECT_EQ(day->look().dots.size(), 4u);
    // Dots are the board's colour itself; chips only a tint of it.
    EXPECT_EQ(drawsColour(day, QColor(0x3f, 0xa6, 0x6b)), !c.wide);
  }
}

TEST_F(CalendarLook, ATapRestylesTheOldAndTheNewCellAndShowsThatDay) {
  // Friday 18 December is over-full: 10 hours against 8.
  serveCards({calendarCard("big", calendarStart({2026, 12, 18}, 9, 0, 600))});
  open();
  waitSettled({2026, 11, 30}, {2027, 1, 4});
  const AppPalette& palette = AppPalette::of(screen);
  // The fill of a selected cell as it ends up on screen, with the translucent accent laid over the
  // page background.
  const QColor selectedFill = calendarOver(palette.background, withOpacity(palette.accentSoft, 0.35));
  MonthCell* today = cell({2026, 12, 16});
  MonthCell* full = cell({2026, 12, 18});
  // Friday's window runs from 09:00 to 17:00, 480 minutes, against 600 planned. The name must
  // carry level 4 before the colours below mean anything.
  ASSERT_EQ(full->objectName(), QStringLiteral("cell-2026-12-18-level-4"));
  EXPECT_TRUE(calendarNear(pixelOf({2026, 12, 16}, fillPoint(today)), selectedFill));
  EXPECT_TRUE(calendarNear(pixelOf({2026, 12, 18}, fillPoint(full)), heatColor(palette, 4)));
  // Today's border, 1.5 px inside the cell's margin.
  EXPECT_TRUE(calendarNear(pixelOf({2026, 12, 16}, {today->width() / 2, 2}), palette.accent));
  // The same spot on a day that is not today shows plain fill, so the accent found above is a
  // border of today alone.
  EXPECT_TRUE(calendarNear(pixelOf({2026, 12, 18}, {full->width() / 2, 2}), heatColor(palette, 4)));

  select({2026, 12, 18});
  EXPECT_EQ(agendaTitle(), QStringLiteral("Vrijdag 18 december"));
  EXPECT_EQ(agendaRows(), QStringList{QStringLiteral("day-card-big")});
  // The same cells, restyled: the selection's fill whatever the load, today back to its tint.
  EXPECT_EQ(cell({2026, 12, 16}), today);
  // Selecting changes the paint, not the load, so the name keeps its level.
  EXPECT_EQ(full->objectName(), QStringLiteral("cell-2026-12-18-level-4"));
  EXPECT_TRUE(calendarNear(pixelOf({2026, 12, 18}, fillPoint(full)), selectedFill));
  EXPECT_TRUE(calendarNear(pixelOf({2026, 12, 16}, fillPoint(today)), heatColor(palette, 0)));
  EXPECT_TRUE(calendarNear(pixelOf({2026, 12, 16}, {today->width() / 2, 2}), palette.accent));

  // A day of the month before: selected at full strength, the month stays.
  select({2026, 11, 30});
  EXPECT_EQ(key<QLabel>(QStringLiteral("month-title"))->text(), QStringLiteral("December 2026"));
  EXPECT_EQ(agendaTitle(), QStringLiteral("Maandag 30 november"));
  EXPECT_FALSE(cell({2026, 11, 30})->look().inMonth);
  // The same fill as for a selected day of the shown month, so lying outside the month does not
  // fade it.
  EXPECT_TRUE(calendarNear(pixelOf({2026, 11, 30}, fillPoint(cell({2026, 11, 30}))), selectedFill));

  // Arrow keys move the selection within the grid's days.
  grid()->setFocus(Qt::TabFocusReason);
  struct Step {
    Qt::Key key;
    QDate selected;
  };
  // Up from 30 November would reach 23 November, outside the grid, so the selection stays. Right
  // then gives 1 December, Down adds a week to the 8th, and Left goes back to the 7th.
  for (const Step& s : {Step{Qt::Key_Up, {2026, 11, 30}}, Step{Qt::Key_Right, {2026, 12, 1}},
                        Step{Qt::Key_Down, {2026, 12, 8}}, Step{Qt::Key_Left, {2026, 12, 7}}}) {
    QTest::keyClick(grid(), s.key);
    EXPECT_EQ(screen->selected().date(), s.selected) << s.selected.toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(cell(s.selected)->look().selected);
  }
  EXPECT_FALSE(cell({2026, 11, 30})->look().selected);
  // The keyboard's day wears the ring; a click takes it away, also one on that same day, though the
  // grid keeps the focus.
  EXPECT_TRUE(cell({2026, 12, 7})->focusMark());
  select({2026, 12, 7});
  EXPECT_TRUE(grid()->hasFocus());
  EXPECT_FALSE(cell({2026, 12, 7})->focusMark());
  // The next arrow key brings the ring back, on the day it moves to.
  QTest::keyClick(grid(), Qt::Key_Right);
  EXPECT_TRUE(cell({2026, 12, 8})->focusMark());
}

// The grid keeps the focus while the arrows move the chosen day: the day they reach reads as the
// focus (the bridge tells a reader so as it moves), and the weekdays painted over the columns read
// as their headers.
TEST_F(CalendarLook, ArrowsInTheGridMoveTheReadersFocusFromDayToDay) {
  // Starts from 16 December, the day selected on opening: Right reaches the 17th and Down, a week
  // on, the 24th.
  serveCards({});
  open();
  waitSettled({2026, 11, 30}, {2027, 1, 4});
  grid()->setFocus(Qt::TabFocusReason);
  QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(grid());
  struct Step {
    Qt::Key key;
    QDate day;
  };
  for (const auto& [pressed, day] : {Step{Qt::Key_Right, {2026, 12, 17}}, Step{Qt::Key_Down, {2026, 12, 24}}}) {
    QTest::keyClick(grid(), pressed);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(cell(day))->state().focused)
        << day.toString(Qt::ISODate).toStdString();
    // Qt keeps one accessible interface per object, so comparing the pointers compares the cells.
    EXPECT_EQ(reading->focusChild(), QAccessible::queryAccessibleInterface(cell(day)));
  }
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(cell({2026, 12, 17}))->state().focused);
  // Once the grid itself loses the focus, the chosen day may no longer read as focused either.
  grid()->clearFocus();
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(cell({2026, 12, 24}))->state().focused);

  // Children 0 to 6 of the grid are the weekday headers, Monday first.
  QAccessibleInterface* monday = reading->child(0);
  QAccessibleInterface* sunday = reading->child(6);
  EXPECT_EQ(monday->text(QAccessible::Name), QStringLiteral("maandag"));
  EXPECT_EQ(sunday->text(QAccessible::Name), QStringLiteral("zondag"));
  EXPECT_EQ(sunday->role(), QAccessible::ColumnHeader);
  // Over its column's cells.
  const QRect column = QRect(cell({2026, 12, 20})->mapToGlobal(QPoint(0, 0)), cell({2026, 12, 20})->size());
  // Accessible rectangles are in screen coordinates, which is why the cell was mapped to them. One
  // pixel is allowed for halving the widths.
  EXPECT_LE(std::abs(sunday->rect().center().x() - column.center().x()), 1);
  EXPECT_LE(sunday->rect().bottom(), column.top());
}

TEST_F(CalendarLook, TheAgendaListsEventsThenCardsWithTheDaysLoad) {
  serveCards({
      calendarCard("timed", calendarStart({2026, 12, 17}, 14, 30, 60)),
      calendarCard("due", calendarDue({2026, 12, 17}, 17)),
      calendarCard("done", calendarDue({2026, 12, 17}) + R"(,"completed":true)"),
      calendarCard("big", calendarStart({2026, 12, 18}, 9, 0, 600)),
      // Sunday has no time for tasks.
      calendarCard("sunday", calendarDue({2026, 12, 20})),
      calendarCard("late", calendarDue({2026, 12, 10}) + R"(,"duration_minutes":240)"),
  });
  // The all-day event is served last but must be listed first. Its end date is exclusive, so 18
  // December lists its card and no event.
  serveEvents({2026, 11, 30}, {calendarEvent("e2", "Overleg", false, calendarInstant({2026, 12, 17}, 9),
                                             calendarInstant({2026, 12, 17}, 10)),
                               calendarEvent("e1", "Kerstmarkt", true, "2026-12-17", "2026-12-18")});
  open();
  waitSettled({2026, 11, 30}, {2027, 1, 4});
  EXPECT_TRUE(cell({2026, 12, 17})->findChild<QWidget*>(QStringLiteral("event-dots"))->isVisible());
  EXPECT_FALSE(cell({2026, 12, 18})->findChild<QWidget*>(QStringLiteral("event-dots"))->isVisible());

  struct Case {
    QDate day;
    QStringList rows;
    QString load;  // empty: no line
    Tone tone;
  };
  // The loads follow from the fixture's hours. On the 17th, 8 hours less the one-hour meeting
  // leave 7, the all-day event takes nothing, and 60 minutes plus 30 for the card without a
  // duration make 1 u 30; the completed card does not count. On the 16th it is already 10:00, so 7
  // hours remain until 17:00, against the 4 of the overdue card.
  const Case cases[] = {
      {{2026, 12, 17},
       {"day-event-cal1-e1", "day-event-cal1-e2", "day-card-timed", "day-card-due", "day-card-done"},
       "1 u 30 van 7 u beschikbaar · nog 5 u 30 ruimte",
       Tone::muted},
      {{2026, 12, 18}, {"day-card-big"}, "10 u van 8 u beschikbaar · 2 u te veel", Tone::danger},
      {{2026, 12, 20}, {"day-card-sunday"}, "Geen tijd voor taken op deze dag · 30 min te doen", Tone::muted},
      // The overdue card weighs on today but stands on its own date.
      {{2026, 12, 16}, {"day-empty"}, "4 u van 7 u beschikbaar · nog 3 u ruimte", Tone::muted},
      {{2026, 12, 10}, {"day-card-late"}, "4 u van 8 u beschikbaar · nog 4 u ruimte", Tone::muted},
      {{2026, 12, 22}, {"day-empty"}, "", Tone::muted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
    select(c.day);
    EXPECT_EQ(agendaRows(), c.rows);
    // A day with time but nothing to do, such as the 22nd, has no load line at all.
    EXPECT_EQ(loadLine()->isVisibleTo(screen), !c.load.isEmpty());
    if (c.load.isEmpty()) continue;
    EXPECT_EQ(static_cast<QLabel*>(loadLine())->text(), c.load);
    EXPECT_EQ(static_cast<PlainLabel*>(loadLine())->tone(), c.tone);
  }
  // With no window there is nothing to measure 30 minutes against; such a day gets level 2.
  EXPECT_EQ(cell({2026, 12, 20})->objectName(), QStringLiteral("cell-2026-12-20-level-2"));
  // The overdue card tints today without a chip in its cell, matching the empty agenda above.
  EXPECT_NE(cell({2026, 12, 16})->look().level, 0);
  EXPECT_TRUE(cell({2026, 12, 16})->look().chips.empty());
}

// A card that cannot be read is left out of the month; the others show, and the page says how many
// were left out.
TEST_F(CalendarLook, UnreadableCardsAreLeftOutAndCounted) {
  // Two different faults: a card with nothing but an id, and a complete one whose due date lies in
  // the year 10000. Both must be counted.
  serveCards({calendarCard("ok", calendarDue({2026, 12, 17})), R"({"id":"bad"})",
              calendarCard("far", R"(,"due_date":"10000-01-01T00:00:00Z")")});
  open();
  waitSettled({2026, 11, 30}, {2027, 1, 4});
  EXPECT_TRUE(key(QStringLiteral("calendar-unreadable"))->isVisibleTo(frame.get()));
  EXPECT_EQ(key<PlainLabel>(QStringLiteral("calendar-unreadable"))->text(),
            QStringLiteral("2 kaarten konden niet worden gelezen."));
}

TEST_F(CalendarLook, ACardRowOpensItsBoardAndAnEventRowItsDetails) {
  // The card sits on b2 instead of the helper's default b1, so the board id checked below must
  // come from the card.
  serveCards({calendarCard("c1", calendarDue({2026, 12, 16}, 15), "b2")});
  const std::string meeting =
      calendarEvent("e1", "Overleg", false, calendarInstant({2026, 12, 16}, 9), calendarInstant({2026, 12, 16}, 10));
  serveEvents({2026, 11, 30}, {meeting});
  // The selected day's own window, asked for while it lies outside the grid.
  serveEvents({2026, 12, 16}, {meeting});
  open();
  waitSettled({2026, 11, 30}, {2027, 1, 4});
  Navigator& navigator = frame->navigator();

  click(QStringLiteral("day-card-c1"));
  auto* board = key<BoardScreen>(QStringLiteral("board-screen"));
  EXPECT_TRUE(navigator.isTop(Route::of(board)));
  EXPECT_EQ(board->boardId(), QStringLiteral("b2"));
  // The transition is finished and pending deletes are flushed before the calendar is expected on
  // top again. `board` is not used after this.
  Route::of(board)->close();
  navigator.finishTransition();
  test::flushDeletes();
  ASSERT_TRUE(navigator.isTop(Route::of(screen)));

  // By the keyboard too.
  QWidget* row = key(QStringLiteral("day-event-cal1-e1"));
  row->setFocus(Qt::TabFocusReason);
  QTest::keyClick(row, Qt::Key_Return);
  // The dialog need not be there as soon as the key is handled, so it is polled for.
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("event-dialog")); });
  EXPECT_FALSE(navigator.isTop(Route::of(screen)));
}

TEST_F(CalendarLook, FailuresShowTheirTextAndLeaveTheRestUsable) {
  // Holds for the whole test and for any window, so the first two parts run with failing events as
  // well. The parts share one container; each drops its frame at the end, and the cards are
  // invalidated so that the next part loads them anew.
  failEvents();
  {
    SCOPED_TRACE("the cards");
    // The gate keeps the answer back so that the loading state can be seen. That is also why open
    // must not wait for the grid here.
    const auto gate = holdCards({});
    open({1000, 900}, false);
    EXPECT_TRUE(key(QStringLiteral("calendar-loading"))->isVisible());
    answer("GET", "/api/cards/calendar", R"({"error":"kapot"})", 500);
    gate->release();
    // The first page goes before the cards are invalidated, so the error is read from a page
    // opened on the failing answer.
    frame.reset();
    container.invalidate(calendarCardsProvider);
    open({1000, 900}, false);
    test::waitUntil([&] { return key(QStringLiteral("calendar-error"))->isVisible(); });
    EXPECT_EQ(key<QLabel>(QStringLiteral("calendar-error"))->text(), QStringLiteral("Kon kalender niet laden."));
    // Stepping months needs no cards and must still work under the error.
    click(QStringLiteral("month-next"));
    EXPECT_EQ(key<QLabel>(QStringLiteral("month-title"))->text(), QStringLiteral("Januari 2027"));
    frame.reset();
  }
  {
    SCOPED_TRACE("a reload of the cards");
    container.invalidate(calendarCardsProvider);
    serveCards({calendarCard("c1", calendarDue({2026, 12, 16}, 15))});
    open({1000, 900}, false);
    test::waitUntil([&] { return key(QStringLiteral("calendar-scroll"))->isVisible(); });
    // An edit elsewhere discards the cards and their reload fails: the month it showed is not current any more.
    answer("GET", "/api/cards/calendar", R"({"error":"kapot"})", 500);
    // The page stays open this time and has to notice the discarded cards by itself.
    container.invalidate(calendarCardsProvider);
    test::waitUntil([&] { return key(QStringLiteral("calendar-error"))->isVisible(); });
    EXPECT_TRUE(key<QLabel>(QStringLiteral("calendar-error"))->text() == QStringLiteral("Kon kalender niet laden."));
    EXPECT_FALSE(key(QStringLiteral("calendar-scroll"))->isVisible());
    frame.reset();
  }
  {
    SCOPED_TRACE("the events");
    container.invalidate(calendarCardsProvider);
    serveCards({calendarCard("c1", calendarDue({2026, 12, 16}, 15))});
    open();
    waitSettled({2026, 11, 30}, {2027, 1, 4});
    // waitSettled is satisfied by an error too. This makes sure the events really failed, so that
    // the missing dots below are not just an empty answer.
    ASSERT_TRUE(container.read(eventsProvider({localMidnight(QDate(2026, 11, 30)), localMidnight(QDate(2027, 1, 4))}))
                    .isError());
    for (MonthCell* c : grid()->findChildren<MonthCell*>())
      EXPECT_FALSE(c->findChild<QWidget*>(QStringLiteral("event-dots"))->isVisibleTo(c));
    EXPECT_EQ(agendaRows(), QStringList{QStringLiteral("day-card-c1")});
  }
}

}  // namespace
}  // namespace quorvel
