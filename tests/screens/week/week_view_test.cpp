#include "app/screens/card/card_detail_sheet.h"
#include "tests/screens/week/week_fixture.h"

#include "app/screens/week/week_card_chip.h"
#include "app/screens/week/week_day_column.h"
#include "app/screens/week/week_event_chip.h"
#include "app/theme/app_palette.h"
#include "app/widgets/drag_controller.h"
#include "app/widgets/option_chip.h"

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

// A full day makes chips and lays out titles only down to what it shows; further down, chips come
// as the list scrolls to them, at their real height, and the stack never overlaps or leaves a gap.
TEST_F(WeekViewScreen, ChipsFarDownComeAtTheirRealHeightAsTheListScrollsToThem) {
  // Narrow letters: the estimate from the title's length is taller than the laid-out title.
  const std::string narrow = QStringLiteral("il ").repeated(14).toStdString();
  for (int i = 0; i < 40; ++i)
    addCard({.id = "c" + std::to_string(i),
             .start = local(2026, 12, 16, 8).addSecs(600 * i),
             .minutes = 10,
             .title = narrow});
  open({1100, 600});
  const QString today = dayKey("week-day-", 0);
  auto* list = key(today)->findChild<QScrollArea*>();
  const int width = list->viewport()->width();
  // The chips made so far, top to bottom.
  const auto chips = [&] {
    std::vector<WeekCardChip*> found;
    for (int i = 0; i < 40; ++i) {
      const QString name = QStringLiteral("week-card-c%1").arg(i);
      if (!test::hasKey(key(today), name)) break;
      found.push_back(keyIn<WeekCardChip>(today, name));
    }
    return found;
  };
  const auto checkStack = [&](const char* where) {
    SCOPED_TRACE(where);
    const std::vector<WeekCardChip*> made = chips();
    ASSERT_FALSE(made.empty());
    const QRect shown(QPoint(0, list->verticalScrollBar()->value()), list->viewport()->size());
    // The list shows no room without its chip.
    EXPECT_TRUE(made.size() == 40 || made.back()->geometry().bottom() >= shown.bottom()) << made.size();
    for (size_t i = 0; i < made.size(); ++i) {
      if (made[i]->geometry().intersects(shown)) EXPECT_EQ(made[i]->height(), made[i]->heightForWidth(width)) << i;
      if (i > 0) EXPECT_EQ(made[i]->y(), made[i - 1]->geometry().bottom() + 1 + 4) << i;
    }
  };
  checkStack("at the top");
  EXPECT_LT(chips().size(), 40u);
  // Down to the end: the range shrinks while the estimates give way, so follow it there.
  QScrollBar* inner = list->verticalScrollBar();
  for (int i = 0; i < 10 && inner->value() != inner->maximum(); ++i) inner->setValue(inner->maximum());
  inner->setValue(inner->maximum());
  checkStack("at the end");
  ASSERT_EQ(chips().size(), 40u);
  WeekCardChip* last = chips().back();
  EXPECT_NE(WeekCardChip::estimatedHeightOf(last->card(), last->day(), width), last->heightForWidth(width));
  EXPECT_EQ(chips().back()->height(), chips().back()->heightForWidth(width));
  EXPECT_EQ(list->widget()->height(), chips().back()->geometry().bottom() + 1 + 8);
}

// Tab walks a full day's chips in order, also those made once the list scrolls to them.
TEST_F(WeekViewScreen, TabWalksAFullDaysChipsInOrderAsTheyAreMade) {
  for (int i = 0; i < 30; ++i)
    addCard({.id = "c" + std::to_string(i), .start = local(2026, 12, 16, 8).addSecs(900 * i), .minutes = 15});
  open({1100, 600});
  const QString today = dayKey("week-day-", 0);
  ASSERT_FALSE(test::hasKey(key(today), QStringLiteral("week-card-c29")));
  QWidget* first = keyIn(today, QStringLiteral("week-card-c0"));
  first->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(first->hasFocus());
  for (int i = 1; i < 30; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("week-card-c%1").arg(i));
  }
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
