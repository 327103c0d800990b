#include "app/screens/card/card_detail_sheet.h"
#include "tests/screens/week/week_fixture.h"

#include "app/screens/week/week_card_chip.h"
#include "app/screens/week/week_day_column.h"
#include "app/screens/week/week_event_chip.h"
#include "app/services/record_facts.h"
#include "app/theme/app_palette.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/drag/drag_controller.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::local;

using WeekViewScreen = test::WeekViewTest;

const QDate kWednesday(2026, 12, 16);

nlohmann::json bodyOf(const test::RecordedRequest& request) { return nlohmann::json::parse(request.body); }

QString dayKey(const char* prefix, int offset) { return test::weekKey(prefix, kWednesday.addDays(offset)); }

TEST_F(WeekViewScreen, ColumnsShareTheWidthAndTheRowScrollsBelowItsMinimum) {
  struct Case {
    int viewWidth;
    int column;
    bool scrolls;
  };
  for (const Case& c : {Case{1000, 136, false}, Case{900, 128, true}}) {
    SCOPED_TRACE(c.viewWidth);
    open({c.viewWidth + 32, 720});
    ASSERT_EQ(view->width(), c.viewWidth);
    waitForIdle();
    EXPECT_EQ(key(dayKey("week-day-", 0))->width(), c.column);
    auto* scroll = key<QScrollArea>(QStringLiteral("week-scroll"));
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum() > 0, c.scrolls);
    EXPECT_EQ(key(dayKey("week-day-", 1))->x() - key(dayKey("week-day-", 0))->x(), c.column + 8);
    frame.reset();
  }
}

// A row too narrow for the week opens on today, wherever in the week it falls; another week opens
// on its Monday, and "Deze week" brings today back into view.
TEST_F(WeekViewScreen, ANarrowWeekOpensOnToday) {
  now = local(2026, 12, 19, 10);  // a Saturday
  open({480, 760});
  auto* scroll = key<QScrollArea>(QStringLiteral("week-scroll"));
  ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0);
  const auto inView = [&](const QDate& day) {
    QWidget* column = key(test::weekKey("week-day-", day));
    const QRect shown(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
    return shown.contains(QRect(column->mapToGlobal(QPoint(0, 0)), column->size()));
  };
  EXPECT_TRUE(inView(QDate(2026, 12, 19)));
  EXPECT_FALSE(inView(QDate(2026, 12, 14)));

  click(key(QStringLiteral("week-next")));
  waitForWeek();
  EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(inView(QDate(2026, 12, 21)));

  click(key(QStringLiteral("week-this-week")));
  waitForWeek();
  EXPECT_TRUE(inView(QDate(2026, 12, 19)));
}

// The header steps by whole weeks and offers the way back only away from the current week; a
// day's header opens that day.
TEST_F(WeekViewScreen, TheHeaderStepsWeeksAndComesBackToThisWeek) {
  open();
  EXPECT_EQ(key<QLabel>(QStringLiteral("week-label"))->text(), QStringLiteral("14 – 20 dec."));
  EXPECT_FALSE(key(QStringLiteral("week-this-week"))->isVisible());
  // 16 px after the step buttons.
  QWidget* next = key(QStringLiteral("week-next"));
  EXPECT_EQ(key(QStringLiteral("week-plan"))->mapTo(next->parentWidget(), QPoint()).x() - next->geometry().right() - 1,
            16);

  click(key(QStringLiteral("week-next")));
  ASSERT_EQ(dateRequests.size(), 1u);
  EXPECT_EQ(dateRequests.back(), local(2026, 12, 23));
  waitForWeek();
  EXPECT_EQ(key<QLabel>(QStringLiteral("week-label"))->text(), QStringLiteral("21 – 27 dec."));
  EXPECT_TRUE(test::hasKey(view, QStringLiteral("week-day-2026-12-27")));
  ASSERT_TRUE(key(QStringLiteral("week-this-week"))->isVisible());

  click(key(QStringLiteral("week-this-week")));
  EXPECT_EQ(dateRequests.back(), local(2026, 12, 16));
  waitForWeek();
  EXPECT_FALSE(key(QStringLiteral("week-this-week"))->isVisible());

  click(key(QStringLiteral("week-previous")));
  EXPECT_EQ(dateRequests.back(), local(2026, 12, 9));
  waitForWeek();
  click(key(QStringLiteral("week-open-2026-12-10")));
  ASSERT_EQ(openedDays.size(), 1u);
  EXPECT_EQ(openedDays.front(), local(2026, 12, 10));
}

// What a column shows from its agenda, the week's events and the availability.
TEST_F(WeekViewScreen, AColumnShowsItsEventsThenItsCardsItsCountAndItsEmptyLine) {
  // Sunday is a day off.
  setAvailability(
      R"({"1":[540,1020],"2":[540,1020],"3":[540,1020],"4":[540,1020],"5":[540,1020],"6":[540,1020],"7":null})");
  setEvents(R"([{"calendar_id":"k1","uid":"u1","title":"Overleg","start":"2026-12-16T13:00:00.000Z",)"
            R"("end":"2026-12-16T14:00:00.000Z"},)"
            R"({"calendar_id":"k1","uid":"u2","title":"Studiedag","all_day":true,"start":"2026-12-16",)"
            R"("end":"2026-12-17"}])");
  addCard({.id = "plan", .start = local(2026, 12, 16, 15), .minutes = 45, .title = "Rapport"});
  addCard({.id = "late", .due = local(2026, 12, 14, 17), .title = "Offerte"});
  addCard({.id = "sun", .due = local(2026, 12, 20), .title = "Verjaardag"});
  open();
  const QString wed = dayKey("week-day-", 0);
  QStringList order;
  QList<QWidget*> chips;
  for (QWidget* w : key(wed)->findChildren<QWidget*>()) {
    if ((w->objectName().startsWith(QStringLiteral("week-card-")) ||
         w->objectName().startsWith(QStringLiteral("week-event-"))) &&
        w->isVisibleTo(key(wed)))
      chips.append(w);
  }
  std::sort(chips.begin(), chips.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
  for (QWidget* w : chips) order.append(w->objectName());
  EXPECT_EQ(order, (QStringList{"week-event-k1-u2", "week-event-k1-u1", "week-card-plan", "week-card-late"}));
  EXPECT_EQ(keyIn<QLabel>(wed, dayKey("week-count-", 0))->text(), QStringLiteral("2"));
  auto* todayTitle = keyIn<QWidget>(wed, dayKey("week-open-", 0))->findChild<QLabel*>();
  EXPECT_EQ(todayTitle->text(), QStringLiteral("Wo 16"));
  // The colour the label paints with, not only the one it was given.
  EXPECT_EQ(todayTitle->palette().color(todayTitle->foregroundRole()), AppPalette::of(todayTitle).accent);
  const auto& column = *static_cast<WeekDayColumn*>(key(wed));
  EXPECT_TRUE(column.shownColumn().isToday);
  // An overdue card stands on today's column as late, and not on the days it passed.
  EXPECT_EQ(cardChipLine(column.shownColumn().agenda.due.front(), column.day()).text, QStringLiteral("Te laat"));
  EXPECT_FALSE(test::hasKey(key(dayKey("week-day-", 1)), QStringLiteral("week-card-late")));

  EXPECT_TRUE(keyIn(dayKey("week-day-", 1), dayKey("week-empty-", 1))->isVisible());
  EXPECT_EQ(keyIn<QLabel>(dayKey("week-day-", 1), dayKey("week-empty-", 1))->text(), QStringLiteral("Niets gepland"));
  // The day off shows its card and no fill.
  EXPECT_TRUE(test::hasKey(key(dayKey("week-day-", 4)), QStringLiteral("week-card-sun")));
  const auto& sunday = *static_cast<WeekDayColumn*>(key(dayKey("week-day-", 4)));
  EXPECT_EQ(loadBarFill(sunday.shownColumn().load).fraction, 0.0);

  // An event chip opens its details.
  click(keyIn(wed, QStringLiteral("week-event-k1-u1")));
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("event-dialog")); });
}

// A long press lifts a card; only another day lights up; the drop sends one update that keeps the
// time of day, with its undo entry; the card then stands on its new day.
TEST_F(WeekViewScreen, ADragToAnotherDaySendsOneUpdateAndDroppingOnItsOwnDaySendsNone) {
  addCard({.id = "a", .start = local(2026, 12, 16, 14, 30), .minutes = 60});
  open();
  const QString today = dayKey("week-day-", 0);
  const QString friday = dayKey("week-day-", 2);
  QWidget* chip = keyIn(today, QStringLiteral("week-card-a"));

  // Held for less than the press time it is a tap, not a drag.
  QTest::mousePress(window(), Qt::LeftButton, {}, inWindow(chip));
  timers.advance(249ms);
  EXPECT_FALSE(dragActive());
  QTest::mouseRelease(window(), Qt::LeftButton, {}, inWindow(chip));
  // The tap opens the card's sheet; it closes again before the drag.
  test::waitUntil([&] { return !frame->findChildren<CardDetailSheet*>().isEmpty(); });
  Route::of(frame->findChildren<CardDetailSheet*>().first())->close();
  frame->navigator().finishTransition();
  test::waitUntil([&] {
    test::flushDeletes();
    return frame->findChildren<CardDetailSheet*>().isEmpty();
  });
  waitForIdle();

  pickUp(chip);
  ASSERT_TRUE(dragActive());
  moveOver(key(friday));
  EXPECT_TRUE(static_cast<WeekDayColumn*>(key(friday))->isDropTarget());
  moveOver(key(today));
  EXPECT_FALSE(static_cast<WeekDayColumn*>(key(today))->isDropTarget());
  EXPECT_FALSE(static_cast<WeekDayColumn*>(key(friday))->isDropTarget());
  release();
  waitForIdle();
  EXPECT_FALSE(dragActive());
  EXPECT_TRUE(writes().empty());

  pickUp(keyIn(today, QStringLiteral("week-card-a")));
  moveOver(key(friday));
  release();
  EXPECT_FALSE(dragActive());
  test::waitUntil([&] { return writes().size() == 1; });
  EXPECT_EQ(writes().front().method, "PATCH");
  EXPECT_EQ(writes().front().path, "/api/cards/a");
  const nlohmann::json body = bodyOf(writes().front());
  EXPECT_EQ(body.size(), 1u) << body.dump();
  EXPECT_EQ(test::weekInstantOf(body["startAt"]), local(2026, 12, 18, 14, 30));
  test::waitUntil([&] { return !undoEntries().isEmpty(); });
  ASSERT_EQ(undoEntries().size(), 1);
  EXPECT_EQ(undoEntries().front().label(), QStringLiteral("Verplaatst naar vrijdag"));
  EXPECT_TRUE(undoEntries().front().announce());
  test::waitUntil([&] { return test::hasKey(key(friday), QStringLiteral("week-card-a")); });
  test::waitUntil([&] { return !test::hasKey(key(today), QStringLiteral("week-card-a")); });
  waitForIdle();
  EXPECT_EQ(writes().size(), 1u);

  // The undo puts the start back.
  test::waitUntil([&] { return !container.read(boardWorkspaceProvider(QStringLiteral("b1"))).isLoading(); });
  detach(container.notifier(undoProvider)->undoLast());
  test::waitUntil([&] { return writes().size() == 2; });
  EXPECT_EQ(test::weekInstantOf(bodyOf(writes().back())["startAt"]), local(2026, 12, 16, 14, 30));
}

// At a narrow width the row scrolls sideways while a lifted card is held near its edge, so every
// day can be reached.
TEST_F(WeekViewScreen, ADragNearTheRowsEdgeScrollsItSideways) {
  addCard({.id = "a", .start = local(2026, 12, 14, 9)});
  now = local(2026, 12, 14, 8);
  open({480, 720});
  auto* scroll = key<QScrollArea>(QStringLiteral("week-scroll"));
  ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
  pickUp(keyIn(dayKey("week-day-", -2), QStringLiteral("week-card-a")));
  QWidget* viewport = scroll->viewport();
  QTest::mouseMove(window(), viewport->mapTo(frame.get(), QPoint(viewport->width() - 10, viewport->height() / 2)));
  timers.advance(160ms);
  EXPECT_GT(scroll->horizontalScrollBar()->value(), 0);
  QTest::keyClick(window(), Qt::Key_Escape);
  release();
  EXPECT_FALSE(dragActive());
}

// A full day scrolls its own list, by the wheel or by the bar at its edge, and the chips keep the
// list's whole width.
TEST_F(WeekViewScreen, AFullDayScrollsItsList) {
  for (int i = 0; i < 20; ++i)
    addCard({.id = "c" + std::to_string(i), .start = local(2026, 12, 16, 8).addSecs(1800 * i), .minutes = 30});
  open({1100, 600});
  const QString today = dayKey("week-day-", 0);
  auto* bar = key(today)->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  auto* list = key(today)->findChild<QScrollArea*>();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(keyIn(today, QStringLiteral("week-card-c0"))->width(), list->viewport()->width());
  QWheelEvent wheel(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(list->viewport(), &wheel);
  EXPECT_GT(bar->value(), 0);
  EXPECT_EQ(list->verticalScrollBar()->value(), bar->value());
  // A day with room shows no bar.
  EXPECT_FALSE(key(dayKey("week-day-", 1))->findChild<QScrollBar*>()->isVisible());
}

// A long day: cards three minutes apart from midnight, every seventh with a title of several
// lines, so the chips differ in height.
class WeekLongDay : public WeekViewScreen {
protected:
  static constexpr int kCards = 400;
  static QString title(int i) {
    QString text = QStringLiteral("Kaart %1").arg(i);
    if (i % 7 == 3) text += QStringLiteral(" met een titel die over meer dan een regel doorloopt");
    return text;
  }
  static QDateTime startOf(int i) { return local(2026, 12, 16, 0).addSecs(180 * i); }
  void setTitle(int i, const QString& shown) {
    addCard({.id = "c" + std::to_string(i), .start = startOf(i), .minutes = 3, .title = shown.toStdString()});
  }
  void openLongDay() {
    for (int i = 0; i < kCards; ++i) setTitle(i, title(i));
    open({1100, 600});
  }
  // A refresh of the week from the server, awaited.
  void refresh() {
    const std::size_t before = agendaFetches(kWednesday);
    container.invalidate(agendaProvider);
    test::waitUntil([&] { return agendaFetches(kWednesday) > before; });
    waitForWeek();
  }

  QScrollArea* list() { return key(dayKey("week-day-", 0))->findChild<QScrollArea*>(); }
  QScrollBar* bar() { return list()->verticalScrollBar(); }
  QRect shown() { return {QPoint(0, bar()->value()), list()->viewport()->size()}; }
  std::vector<WeekCardChip*> standing() {
    std::vector<WeekCardChip*> chips;
    for (auto* chip : list()->widget()->findChildren<WeekCardChip*>(QString(), Qt::FindDirectChildrenOnly))
      if (chip->isVisibleTo(list())) chips.push_back(chip);
    std::sort(chips.begin(), chips.end(), [](WeekCardChip* a, WeekCardChip* b) { return a->y() < b->y(); });
    return chips;
  }
  std::vector<WeekCardChip*> inView() {
    std::vector<WeekCardChip*> chips = standing();
    std::erase_if(chips, [&](WeekCardChip* chip) { return !chip->geometry().intersects(shown()); });
    return chips;
  }
  static int indexOf(const WeekCardChip* chip) { return idOf(chip->card()).mid(1).toInt(); }

  // What the list shows is the run of cards at its place, each chip with its own card and title at
  // its real height, 4 px apart, from the view's top to its bottom.
  void expectViewShowsItsCards(const std::function<QString(int)>& titleOf = title) {
    const std::vector<WeekCardChip*> chips = inView();
    ASSERT_FALSE(chips.empty());
    const int first = indexOf(chips.front());
    const int width = list()->viewport()->width();
    for (size_t k = 0; k < chips.size(); ++k) {
      const int i = first + int(k);
      ASSERT_LT(i, kCards);
      EXPECT_EQ(chips[k]->objectName(), QStringLiteral("week-card-c%1").arg(i));
      EXPECT_EQ(idOf(chips[k]->card()), QStringLiteral("c%1").arg(i));
      EXPECT_EQ(chips[k]->shown().title, titleOf(i));
      EXPECT_EQ(chips[k]->geometry().size(), QSize(width, chips[k]->heightForWidth(width))) << i;
      if (k > 0) EXPECT_EQ(chips[k]->y(), chips[k - 1]->geometry().bottom() + 1 + 4) << i;
    }
    if (first > 0) EXPECT_LE(chips.front()->y(), shown().top() + 4);
    if (indexOf(chips.back()) < kCards - 1) EXPECT_GE(chips.back()->geometry().bottom(), shown().bottom() - 4);
  }
  void scrollToEnd() {
    // The range settles as the heights out of view are measured.
    for (int i = 0; i < 20 && bar()->value() != bar()->maximum(); ++i) bar()->setValue(bar()->maximum());
  }
};

// Scrolled to the end and back, with and without turns of the event loop between steps (while
// heights out of view are still being measured), the list shows the right cards at every step,
// and only the chips near the view stand.
TEST_F(WeekLongDay, ScrolledToTheEndAndBackTheListShowsTheRightCardsAtEveryStep) {
  openLongDay();
  EXPECT_EQ(keyIn<QLabel>(dayKey("week-day-", 0), dayKey("week-count-", 0))->text(), QStringLiteral("400"));
  expectViewShowsItsCards();
  const int step = list()->viewport()->height() / 3 + 7;
  int steps = 0;
  const auto check = [&](int value) {
    SCOPED_TRACE(value);
    bar()->setValue(value);
    if (++steps % 4 == 0) QCoreApplication::processEvents();
    expectViewShowsItsCards();
    EXPECT_LT(standing().size(), 60u);
  };
  for (int value = 0; value < bar()->maximum(); value += step) check(value);
  scrollToEnd();
  check(bar()->maximum());
  ASSERT_EQ(inView().back()->objectName(), QStringLiteral("week-card-c399"));
  // Below the last chip the column's padding.
  EXPECT_EQ(list()->widget()->height(), inView().back()->geometry().bottom() + 1 + 8);
  for (int value = bar()->maximum(); value > 0; value -= step) check(value);
  check(0);
  EXPECT_EQ(inView().front()->objectName(), QStringLiteral("week-card-c0"));
}

// Tab walks every chip of a long day in order, each coming into view; after the last the next
// day's header, and Backtab from there comes back to the last chip.
TEST_F(WeekLongDay, TabWalksEveryChipInOrderAndBacktabComesBackFromTheNextDay) {
  openLongDay();
  key(dayKey("week-open-", 0))->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < kCards; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* chip = qobject_cast<WeekCardChip*>(QApplication::focusWidget());
    ASSERT_NE(chip, nullptr) << i;
    ASSERT_EQ(chip->objectName(), QStringLiteral("week-card-c%1").arg(i));
    ASSERT_EQ(chip->shown().title, title(i));
    ASSERT_TRUE(shown().contains(chip->geometry())) << i;
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), dayKey("week-open-", 1));
  bar()->setValue(0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("week-card-c399"));
  EXPECT_TRUE(shown().contains(QApplication::focusWidget()->geometry()));
}

// A card at the end of a long day, lifted there, stays lifted while the list scrolls away and
// lands on another day; a card let go over the long day scrolled to its end lands there.
TEST_F(WeekLongDay, DragsReachTheEndOfALongDayBothWays) {
  addCard({.id = "thu", .start = local(2026, 12, 17, 9), .title = "Donderdag"});
  openLongDay();
  const QString today = dayKey("week-day-", 0);
  scrollToEnd();
  pickUp(keyIn(today, QStringLiteral("week-card-c398")));
  ASSERT_TRUE(dragActive());
  bar()->setValue(0);
  ASSERT_TRUE(test::hasKey(key(today), QStringLiteral("week-card-c398")));
  ASSERT_TRUE(dragActive());
  moveOver(key(dayKey("week-day-", 2)));
  release();
  test::waitUntil([&] { return writes().size() == 1; });
  EXPECT_EQ(writes().back().path, "/api/cards/c398");
  EXPECT_EQ(test::weekInstantOf(bodyOf(writes().back())["startAt"]), startOf(398).addDays(2));
  test::waitUntil([&] { return !test::hasKey(key(today), QStringLiteral("week-card-c398")); });
  waitForIdle();

  scrollToEnd();
  pickUp(keyIn(dayKey("week-day-", 1), QStringLiteral("week-card-thu")));
  moveOver(inView().back());
  EXPECT_TRUE(static_cast<WeekDayColumn*>(key(today))->isDropTarget());
  release();
  test::waitUntil([&] { return writes().size() == 2; });
  EXPECT_EQ(writes().back().path, "/api/cards/thu");
  EXPECT_EQ(test::weekInstantOf(bodyOf(writes().back())["startAt"]), local(2026, 12, 16, 9));
  test::waitUntil([&] { return undoEntries().size() == 2; });
}

// A refresh in which one card out of view changed rebuilds no chip, moves none and measures only
// that card; scrolled to, the card shows its new title. A change in view rebuilds that one chip.
TEST_F(WeekLongDay, ARefreshThatChangesOneCardRebuildsAtMostItsChip) {
  openLongDay();
  const std::vector<WeekCardChip*> before = inView();
  std::vector<int> tops;
  for (WeekCardChip* chip : before) tops.push_back(chip->y());
  std::set<int> changed{300};
  const auto renamed = [&](int i) {
    return changed.contains(i) ? QStringLiteral("Kaart %1, hernoemd").arg(i) : title(i);
  };
  setTitle(300, renamed(300));
  int looks = WeekCardChip::lookCount();
  const int measures = WeekCardChip::measureCount();
  refresh();
  EXPECT_EQ(WeekCardChip::lookCount(), looks);
  // Of the 400 cards, only the one whose title changed is measured again.
  EXPECT_LE(WeekCardChip::measureCount() - measures, 1);
  EXPECT_EQ(inView(), before);
  for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(before[k]->y(), tops[k]);
  expectViewShowsItsCards(renamed);

  changed.insert(1);
  setTitle(1, renamed(1));
  looks = WeekCardChip::lookCount();
  refresh();
  EXPECT_EQ(WeekCardChip::lookCount() - looks, 1);
  expectViewShowsItsCards(renamed);

  for (int value = 0; value < bar()->maximum() && !test::hasKey(list(), QStringLiteral("week-card-c300")); value += 200)
    bar()->setValue(value);
  ASSERT_TRUE(test::hasKey(list(), QStringLiteral("week-card-c300")));
  EXPECT_EQ(keyIn<WeekCardChip>(dayKey("week-day-", 0), QStringLiteral("week-card-c300"))->shown().title, renamed(300));
  expectViewShowsItsCards(renamed);
}

// The start of an event and its title are joined into one line; the title, from outside, keeps its
// direction to itself and stays on one line.
TEST_F(WeekViewScreen, AnEventChipIsolatesItsTitleFromTheTimeBeforeIt) {
  const QString fsi(QChar(0x2068));
  const QString pdi(QChar(0x2069));
  struct Case {
    const char* title;
    bool allDay;
    QString shown;
  };
  const Case cases[] = {
      {"Overleg", false, QStringLiteral("14:00 Overleg")},
      {"Over\u202eleg", false, QStringLiteral("14:00 ") + fsi + QString::fromUtf8("Over\u202Eleg") + pdi},
      {"\u05e9\u05dc\u05d5\u05dd 2", false,
       QStringLiteral("14:00 ") + fsi + QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD 2") + pdi},
      {"Regel een\nregel twee", false, QStringLiteral("14:00 Regel een regel twee")},
      {"Stu\u202ediedag", true, fsi + QString::fromUtf8("Stu\u202Ediedag") + pdi},
  };
  nlohmann::json events = nlohmann::json::array();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    nlohmann::json event = {{"calendar_id", "k"}, {"uid", "e" + std::to_string(i)}, {"title", c.title}};
    if (c.allDay) {
      event.update({{"all_day", true}, {"start", "2026-12-16"}, {"end", "2026-12-17"}});
    } else {
      event.update(
          {{"start", test::weekInstant(local(2026, 12, 16, 14))}, {"end", test::weekInstant(local(2026, 12, 16, 15))}});
    }
    events.push_back(event);
  }
  setEvents(events.dump());
  open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].title);
    auto* chip = keyIn<WeekEventChip>(dayKey("week-day-", 0), QStringLiteral("week-event-k-e%1").arg(i));
    EXPECT_EQ(chip->text(), cases[i].shown);
  }
}

// Cards that arrive while the view is hidden stand in their place once it shows again.
TEST_F(WeekViewScreen, ChipsThatArriveWhileHiddenArePlacedWhenShown) {
  addCard({.id = "a", .start = local(2026, 12, 16, 9)});
  open();
  view->hide();
  addCard({.id = "b", .start = local(2026, 12, 16, 11)});
  container.invalidate(agendaProvider);
  test::waitUntil([&] { return test::hasKey(view, QStringLiteral("week-card-b")); });
  waitForWeek();
  view->show();
  waitForIdle();
  QWidget* a = keyIn(dayKey("week-day-", 0), QStringLiteral("week-card-a"));
  QWidget* b = keyIn(dayKey("week-day-", 0), QStringLiteral("week-card-b"));
  EXPECT_EQ(b->width(), a->width());
  EXPECT_GE(b->y(), a->y() + a->height());
}

// Completed cards and a viewer's cards stay where they are under a long press.
TEST_F(WeekViewScreen, CompletedAndViewedCardsCannotBeLiftedButStillOpen) {
  addCard({.id = "done", .start = local(2026, 12, 16, 9), .completed = true});
  addCard({.id = "view", .start = local(2026, 12, 16, 11), .role = "viewer"});
  open();
  for (const char* id : {"done", "view"}) {
    SCOPED_TRACE(id);
    QWidget* chip = keyIn(dayKey("week-day-", 0), QStringLiteral("week-card-") + QString::fromLatin1(id));
    pickUp(chip);
    EXPECT_FALSE(dragActive());
    EXPECT_FALSE(DragController::of(chip)->isPressed());
    release();
    waitForIdle();
  }
  EXPECT_TRUE(writes().empty());
}

// A refused move is not left on screen: both days load again from the server and the failure says so.
TEST_F(WeekViewScreen, AMoveTheServerRefusesReloadsBothDaysAndSaysSo) {
  addCard({.id = "a", .due = local(2026, 12, 16)});
  refuse("a");
  open();
  const std::size_t todayBefore = agendaFetches(kWednesday);
  const std::size_t thursdayBefore = agendaFetches(kWednesday.addDays(1));
  const std::size_t mondayBefore = agendaFetches(kWednesday.addDays(-2));
  pickUp(keyIn(dayKey("week-day-", 0), QStringLiteral("week-card-a")));
  moveOver(key(dayKey("week-day-", 1)));
  release();
  test::waitUntil([&] { return frame->messages().currentText() == QStringLiteral("Dat is niet gelukt."); });
  test::waitUntil(
      [&] { return agendaFetches(kWednesday) > todayBefore && agendaFetches(kWednesday.addDays(1)) > thursdayBefore; });
  waitForWeek();
  EXPECT_EQ(agendaFetches(kWednesday.addDays(-2)), mondayBefore);
  EXPECT_TRUE(test::hasKey(key(dayKey("week-day-", 0)), QStringLiteral("week-card-a")));
  EXPECT_FALSE(test::hasKey(key(dayKey("week-day-", 1)), QStringLiteral("week-card-a")));
  EXPECT_TRUE(undoEntries().isEmpty());
  EXPECT_FALSE(dragActive());
}

// Leaving during a drag ends it, and the board's refresh guard hears that.
TEST_F(WeekViewScreen, TheViewGoingAwayDuringADragEndsIt) {
  addCard({.id = "a", .start = local(2026, 12, 16, 14)});
  open();
  pickUp(keyIn(dayKey("week-day-", 0), QStringLiteral("week-card-a")));
  ASSERT_TRUE(dragActive());
  delete view;
  view = nullptr;
  EXPECT_FALSE(dragActive());
  release();
  waitForIdle();
  EXPECT_TRUE(writes().empty());
}

// The 60-second renewal moves today's frame at midnight.
TEST_F(WeekViewScreen, TheMinuteRenewalMovesToday) {
  now = local(2026, 12, 16, 23, 59, 30);
  open();
  EXPECT_TRUE(static_cast<WeekDayColumn*>(key(dayKey("week-day-", 0)))->shownColumn().isToday);
  now = local(2026, 12, 17, 0, 0, 30);
  timers.advance(60s);
  EXPECT_FALSE(static_cast<WeekDayColumn*>(key(dayKey("week-day-", 0)))->shownColumn().isToday);
  EXPECT_TRUE(static_cast<WeekDayColumn*>(key(dayKey("week-day-", 1)))->shownColumn().isToday);
}

}  // namespace
}  // namespace quorvel
