/*
 * Drives the day page of a calendar application through its widgets and checks what it shows, what
 * it sends and what it repaints. A test first sets the server's answers and the clock, then opens
 * the page, clicks widgets found by key and waits for the result. Results are read from widget
 * texts and geometry, from providers in the shared container, and from the requests the test
 * server recorded. Answers must stand before the page opens or a provider is invalidated, because
 * that is when they are fetched. The last tests count painted pixels through an event filter on
 * the application.
 */
#include "tests/screens/today/today_fixture.h"

#include "app/screens/today/day_view.h"
#include "app/screens/today/timeline_block.h"
#include "app/state/agenda_provider.h"
#include "app/state/briefing_folded_provider.h"
#include "app/state/energy_today_provider.h"
#include "app/state/undo_provider.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/text/text_field.h"
#include "tests/support/await.h"
#include "tests/support/manual_animation_clock.h"
#include "tests/support/request_faults.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <chrono>

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::RecordedRequest;
using test::TodayCard;
using test::utcOf;
using test::waitUntil;

// Shared base of the day tests. Days are reckoned from the test clock, never from the machine's,
// so the fixed labels hold: the day after today reads donderdag 12 maart and four days on is
// zondag 15 maart.
class DayPage : public test::TodayTest {
protected:
  // Reads the clock at the moment of the call, so a test that sets clockNow from today() keeps its
  // date and changes only the time.
  QDate today() const { return clockNow.date(); }
  // Builds a card's time from a local hour and a day offset: at(9, 0, 4) is nine o'clock four days
  // on, at(0, 0, -1) is yesterday's midnight.
  std::string at(int hour, int minute = 0, int days = 0) const {
    return utcOf(today().addDays(days), QTime(hour, minute));
  }
  DayView* view() { return key<DayView>(QStringLiteral("day-view")); }
  // Serves the cards before opening, since the page fetches as it opens. The wait for the summary
  // shows that the day has loaded, and the idle wait lets the remaining work settle before a test
  // measures or clicks.
  void openDay(const std::vector<TodayCard>& cards) {
    serveDay(cards);
    open();
    waitUntil([&] { return shows("day-summary"); });
    waitForIdle();
  }
  // The local time a request body names at `field`.
  static QDateTime bodyTime(const RecordedRequest& request, const char* field) {
    // at() and get throw when the field is missing or null, so a wrong body fails the test instead
    // of giving an empty date. A body that may hold a null start has to be parsed directly, as the
    // undo check does.
    const auto body = nlohmann::json::parse(request.body);
    return QDateTime::fromString(QString::fromStdString(body.at(field).get<std::string>()), Qt::ISODateWithMs)
        .toLocalTime();
  }
  // The newest entry is the last one, which is why tests look at undos().last() after an action.
  QList<UndoEntry> undos() { return container.read(undoProvider); }
};

// Runs its test once for each value of requestFaults(), so a new kind of fault is covered without
// a new test.
class DayTypedText : public test::WithRequestFaults<DayPage>,
                     public ::testing::WithParamInterface<test::RequestFault> {};

// Whatever way the server fails a card at a tapped time, its dialog is back with what was typed
// and the length chosen, and no block stands for it.
TEST_P(DayTypedText, ARefusedCardAtATappedTimeIsBackInItsDialog) {
  openDay({});
  auto* scroll = key<QAbstractScrollArea>(QStringLiteral("timeline-scroll"));
  QWidget* ground = key(QStringLiteral("timeline-ground"));
  // The ground is the scrolled content, so the viewport's centre is mapped into the ground's
  // coordinates. A fixed point on the ground could lie scrolled out of sight.
  QTest::mouseClick(ground, Qt::LeftButton, {},
                    ground->mapFrom(scroll->viewport(), scroll->viewport()->rect().center()));
  waitUntil([&] { return has("day-new-card-dialog"); });
  // The dialog must have finished its transition before its chips and field are used. The same
  // call follows the failure, when the dialog comes back.
  frame->navigator().finishTransition();
  click("duration-60");
  QTest::keyClicks(key<TextField>(QStringLiteral("day-new-card-field"))->lineEdit(), QStringLiteral("Bellen"));
  // The fault is armed just before the add, so it strikes the card's own request and nothing sent
  // while the page was opening.
  failNext("POST /api/lists/l1/cards", GetParam());
  click("day-new-card-add");
  outlast(GetParam());
  frame->navigator().finishTransition();
  ASSERT_TRUE(has("day-new-card-dialog"));
  EXPECT_EQ(key<TextField>(QStringLiteral("day-new-card-field"))->text(), QStringLiteral("Bellen"));
  EXPECT_TRUE(key<OptionChip>(QStringLiteral("duration-60"))->isSelected());
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Toevoegen is niet gelukt."));
  // With an empty day served, a block left here could only be the one drawn for the refused card.
  EXPECT_TRUE(frame->findChildren<TimelineBlock*>().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Faults, DayTypedText, ::testing::ValuesIn(test::requestFaults()), test::requestFaultName);

TEST_F(DayPage, TheSummaryCountsOpenCardsPlannedTimeAndDeadlines) {
  // The planned time is 45 + 30 = 75 minutes, shown as 1 u 15. The card with only a due time adds
  // to the count and the deadlines but not to the planned time.
  openDay({{.id = "a", .start = at(11), .minutes = 45},
           {.id = "b", .start = at(13), .minutes = 30},
           {.id = "due", .due = at(0)}});
  EXPECT_EQ(text("day-summary"), QStringLiteral("3 taken · 1 u 15 gepland · 1 deadline"));
  EXPECT_FALSE(shows("all-day-row"));

  // It follows the day's holder when an edit elsewhere discards it.
  serveDay({});
  // The new answer is served before the holder is discarded; in the other order the refetch could
  // still bring the old cards.
  container.invalidate(agendaProvider);
  waitUntil([&] { return text("day-summary") == QStringLiteral("Niets gepland"); });
}

TEST_F(DayPage, TheDaysAllDayEventsArePillsThatShowTheEvent) {
  const std::string day = today().toString(Qt::ISODate).toStdString();
  const std::string next = today().addDays(1).toString(Qt::ISODate).toStdString();
  // The JSON stands in raw strings, so the escapes in the second title reach the parser as written
  // and become a right-to-left override and a line break there. An all-day event ends on the
  // following date, so one day runs from day to next.
  answer("GET", "/api/calendars/events",
         R"([{"calendar_id":"k1","color":"#3c8ce0","uid":"u1","title":"Studiedag","start":")" + day + R"(","end":")" +
             next +
             R"(","all_day":true},{"calendar_id":"k1","color":"#3c8ce0","uid":"u2","title":"\u202Enoh\nrt","start":")" +
             day + R"(","end":")" + next + R"(","all_day":true}])");
  openDay({});
  waitUntil([&] { return shows("all-day-k1-u1"); });
  EXPECT_EQ(text("all-day-k1-u1"), QStringLiteral("Hele dag · Studiedag"));
  // An override in the feed's title ends with the title.
  EXPECT_EQ(text("all-day-k1-u2"), QStringLiteral("Hele dag · \u2068\u202Enoh rt\u2069"));
}

TEST_F(DayPage, AFailedDayShowsItsFailureAndKeepsTheNavigation) {
  answer("GET", "/api/cards/agenda", R"({"message":"kapot"})", 500);
  // Opens directly because openDay would serve a day and wait for its summary.
  open();
  waitUntil([&] { return shows("day-error"); });
  EXPECT_EQ(text("day-error"), QStringLiteral("Kon de dag niet laden."));
  // The label has to move on even though the day on show never loaded, so navigation may not
  // depend on the cards.
  click("day-next");
  EXPECT_EQ(text("day-label"), QStringLiteral("donderdag 12 maart"));
}

TEST_F(DayPage, TheDatePickerOpensInsideItsRangeWhateverDayIsShown) {
  std::vector<QDate> initial;
  // Stands in for the date picker: it records the day the picker is asked to start on and answers
  // with a day just before the first one allowed.
  pickers.date = [&](QWidget*, QDate first, const DateChoice& choice) -> QCoro::Task<std::optional<QDate>> {
    initial.push_back(first);
    EXPECT_EQ(choice.first, QDate(2020, 1, 1));
    EXPECT_EQ(choice.last, QDate(2100, 1, 1));
    co_return QDate(2019, 12, 31);
  };
  openDay({});
  click("day-label");
  waitForIdle();
  EXPECT_EQ(text("day-label"), QStringLiteral("dinsdag 31 december"));
  click("day-label");
  waitForIdle();
  // The page accepted 31 December 2019, but the second picker starts on 1 January 2020, the
  // nearest day in its range. The first one started on today, which already lay within it.
  EXPECT_EQ(initial, (std::vector<QDate>{today(), QDate(2020, 1, 1)}));
}

TEST_F(DayPage, AnOverFullDayAheadIsNamedAndATapShowsIt) {
  // Sunday 15 March, the fourth day on, holds more than its twelve hours.
  answer("GET", "/api/cards/upcoming", test::todayCards({{.id = "big", .start = at(9, 0, 4), .minutes = 800}}));
  openDay({});
  waitUntil([&] { return shows("overload-banner"); });
  const QString message = key<QLabel>(QStringLiteral("overload-message"))->text();
  // Only the beginning and end of the sentence are fixed here, which leaves the amounts between
  // them free to change.
  EXPECT_TRUE(message.startsWith(QStringLiteral("Zondag is te vol: "))) << message.toStdString();
  EXPECT_TRUE(message.endsWith(QStringLiteral(" beschikbaar."))) << message.toStdString();
  click("overload-banner");
  waitForIdle();
  EXPECT_EQ(text("day-label"), QStringLiteral("zondag 15 maart"));
}

TEST_F(DayPage, FoldingTheBriefingHidesTheArcAndWarnsOfTodayInTheBanner) {
  openDay({{.id = "big", .start = at(9), .minutes = 800}});
  // While the briefing is open its headline carries today's load, so the banner stays away
  // although the day is over full.
  EXPECT_FALSE(shows("overload-banner"));
  EXPECT_TRUE(shows("load-headline"));
  EXPECT_EQ(key(QStringLiteral("briefing-fold"))->toolTip(), QStringLiteral("Inklappen"));
  click("briefing-fold");
  waitForIdle();
  // The fold is kept in a provider and not just in the widget, so other code can read it or set it
  // before the page opens, as the column test does.
  EXPECT_TRUE(container.read(briefingFoldedProvider));
  EXPECT_FALSE(shows("day-arc"));
  EXPECT_FALSE(shows("load-headline"));
  EXPECT_EQ(key(QStringLiteral("briefing-fold"))->toolTip(), QStringLiteral("Uitklappen"));
  ASSERT_TRUE(shows("overload-banner"));
  const QString message = key<QLabel>(QStringLiteral("overload-message"))->text();
  EXPECT_TRUE(message.startsWith(QStringLiteral("Vandaag is te vol: "))) << message.toStdString();
  EXPECT_TRUE(message.endsWith(QStringLiteral(" door.")));
}

TEST_F(DayPage, TheGapUnderTheBannerGoesWithItAndTheTimelineFollowsTheBriefing) {
  openDay({{.id = "big", .start = at(9), .minutes = 800}});
  // geometry() is relative to the parent, so top and bottom may be compared only between widgets
  // that share one. QRect's bottom() is the last row inside the rectangle, hence the added 1 to
  // get the edge below it.
  const auto top = [&](const char* name) { return key(QString::fromLatin1(name))->geometry().top(); };
  const auto bottom = [&](const char* name) { return key(QString::fromLatin1(name))->geometry().bottom() + 1; };
  EXPECT_FALSE(shows("overload-banner"));
  // With no banner the arc follows the summary after 8 pixels; a gap kept for the hidden banner
  // would show up here.
  EXPECT_EQ(top("day-arc"), bottom("day-summary") + 8);
  EXPECT_EQ(top("day-timeline"), bottom("briefing-scroll"));
  click("briefing-fold");
  waitForIdle();
  ASSERT_TRUE(shows("overload-banner"));
  EXPECT_EQ(top("briefing-scroll"), bottom("overload-banner") + 10);
  EXPECT_EQ(top("day-timeline"), bottom("briefing-scroll"));
}

TEST_F(DayPage, TheEnergyChipsSetTodaysEnergy) {
  openDay({});
  click("energy-hoog");
  waitForIdle();
  // The energy is held as a number, and the chip hoog stands for 3.
  EXPECT_EQ(container.read(energyTodayProvider), 3);
  EXPECT_TRUE(key<OptionChip>(QStringLiteral("energy-hoog"))->isSelected());
  EXPECT_FALSE(key<OptionChip>(QStringLiteral("energy-normaal"))->isSelected());
}

TEST_F(DayPage, OneMinuteTimerRenewsTheTimeAndRefreshesTheDay) {
  openDay({});
  click("view-list");
  waitForIdle();
  // Counts the timers that run without the day view, so the check below does not depend on how
  // many the rest of the page uses.
  const int withoutDay = timers.running();
  click("view-day");
  waitUntil([&] { return shows("day-summary"); });
  EXPECT_EQ(timers.running(), withoutDay + 2);  // the minute clock and the refresh
  const std::size_t fetches = requests("GET", "/api/cards/agenda").size();
  // The clock moves before the timers fire, because the tick reads the time as it runs. Otherwise
  // now() would keep the old minute.
  clockNow = clockNow.addSecs(60);
  timers.advance(60s);
  EXPECT_EQ(view()->now(), clockNow);
  waitUntil([&] { return requests("GET", "/api/cards/agenda").size() > fetches; });
}

// Under a dialog the refresh waits, but the minute clock goes on: the now line and the evening are
// right the moment the dialog closes.
TEST_F(DayPage, TheMinuteClockTicksUnderADialog) {
  openDay({{.id = "d", .due = at(17), .minutes = 60}});
  click("tray-d");
  waitUntil([&] { return has("plan-dialog"); });
  const std::size_t fetches = requests("GET", "/api/cards/agenda").size();
  clockNow = clockNow.addSecs(60);
  timers.advance(60s);
  EXPECT_EQ(view()->now(), clockNow);
  // The idle wait gives a wrongly started refresh the time to send its request before the count is
  // compared.
  waitForIdle();
  EXPECT_EQ(requests("GET", "/api/cards/agenda").size(), fetches);
}

TEST_F(DayPage, TheTrayOpensForTwoCardsClosesFromThreeAndKeepsTheUsersChoice) {
  // The tray takes cards that are due but have no start. Two of them leave it open by default.
  openDay({{.id = "d1", .due = at(0)}, {.id = "d2", .due = at(17)}});
  EXPECT_TRUE(shows("tray-list"));
  serveDay({{.id = "d1", .due = at(0)}, {.id = "d2", .due = at(17)}, {.id = "d3", .due = at(0, 0, -1)}});
  container.invalidate(agendaProvider);
  // Waits for the card to exist, not to be shown, because it arrives in a list that is closed by
  // then.
  waitUntil([&] { return has("tray-d3"); });
  EXPECT_FALSE(shows("tray-list"));
  // From here on the user's choice outranks the rule of three, and it has to survive leaving the
  // day and coming back.
  click("tray-toggle");
  waitForIdle();
  EXPECT_TRUE(shows("tray-list"));
  click("day-next");
  click("day-previous");
  waitUntil([&] { return shows("tray-d3"); });
  EXPECT_TRUE(shows("tray-list"));
}

// The timeline's items are one Tab stop, so the tray is as near on a full day as on a light one.
TEST_F(DayPage, TheTrayIsAsManyTabsAwayOnAFullDayAsOnALightOne) {
  const auto day = [&](int planned) {
    std::vector<TodayCard> cards{{.id = "d1", .due = at(0)}, {.id = "d2", .due = at(17)}};
    for (int i = 0; i < planned; ++i)
      cards.push_back({.id = "p" + std::to_string(i), .start = at(8 + i), .minutes = 45});
    return cards;
  };
  // Counts the Tab presses from the previous-day button to the tray's toggle. The limit of 60 ends
  // the loop if focus never gets there, and -1 reports that.
  const auto tabsToTray = [&] {
    key(QStringLiteral("day-previous"))->setFocus(Qt::TabFocusReason);
    for (int tabs = 1; tabs <= 60; ++tabs) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      if (QApplication::focusWidget()->objectName() == QStringLiteral("tray-toggle")) return tabs;
    }
    return -1;
  };
  openDay(day(2));
  const int light = tabsToTray();
  // Without this check two failed searches would both give -1 and the comparison below would pass.
  ASSERT_GT(light, 0);
  serveDay(day(8));
  container.invalidate(agendaProvider);
  waitUntil([&] { return has("block-p7"); });
  waitForIdle();
  EXPECT_EQ(tabsToTray(), light);
}

TEST_F(DayPage, PlanningATrayCardWritesItsPlaceWithAnUndoEntry) {
  openDay({{.id = "d", .due = at(17), .minutes = 60}});
  click("tray-d");
  waitUntil([&] { return has("plan-dialog"); });
  EXPECT_EQ(text("suggestion-chip"), QStringLiteral("Eerste vrije plek 10:00"));
  EXPECT_EQ(text("time-chip"), QStringLiteral("Kies tijd…"));
  EXPECT_TRUE(key<OptionChip>(QStringLiteral("duration-60"))->isSelected());

  // 23:30 for an hour runs past midnight; half an hour ends on it.
  pickers.time = [](QWidget*, QTime, const QString&) -> QCoro::Task<std::optional<QTime>> { co_return QTime(23, 30); };
  click("time-chip");
  waitForIdle();
  EXPECT_EQ(text("time-chip"), QStringLiteral("23:30"));
  EXPECT_TRUE(shows("plan-overflow"));
  EXPECT_FALSE(key(QStringLiteral("plan-confirm"))->isEnabled());
  click("duration-30");
  EXPECT_FALSE(shows("plan-overflow"));
  EXPECT_TRUE(key(QStringLiteral("plan-confirm"))->isEnabled());
  // Taking the suggestion drops the picked time but keeps the length, so the request below carries
  // 10:00 with 30 minutes.
  click("suggestion-chip");
  EXPECT_EQ(text("time-chip"), QStringLiteral("Kies tijd…"));

  click("plan-confirm");
  waitUntil([&] { return !requests("PATCH", "/api/cards/d").empty(); });
  const RecordedRequest patch = requests("PATCH", "/api/cards/d").front();
  EXPECT_EQ(bodyTime(patch, "startAt"), QDateTime(today(), QTime(10, 0)));
  EXPECT_EQ(nlohmann::json::parse(patch.body).at("durationMinutes"), 30);
  waitUntil([&] { return !undos().isEmpty(); });
  EXPECT_EQ(undos().last().label(), QStringLiteral("Ingepland om 10:00"));
  EXPECT_TRUE(undos().last().announce());

  // Undo gives the card back its empty start and length.
  test::await(undos().last().undo());
  // back() is the undo's own request, which came after the one that planned the card. The length
  // returns to 60, the value the card had before the dialog changed it to 30.
  const auto restore = nlohmann::json::parse(requests("PATCH", "/api/cards/d").back().body);
  EXPECT_TRUE(restore.at("startAt").is_null());
  EXPECT_EQ(restore.at("durationMinutes"), 60);
}

TEST_F(DayPage, AViewersTrayCardHasNoCheckAndOpensNoPlanDialog) {
  openDay({{.id = "v", .due = at(17), .role = "viewer"}, {.id = "o", .due = at(17)}});
  // The check exists in both cards and is only hidden for the viewer, so visibility is tested and
  // not presence.
  EXPECT_FALSE(key(QStringLiteral("tray-v"))->findChild<QWidget*>(QStringLiteral("tray-complete"))->isVisible());
  EXPECT_TRUE(key(QStringLiteral("tray-o"))->findChild<QWidget*>(QStringLiteral("tray-complete"))->isVisible());
  click("tray-v");
  waitForIdle();
  EXPECT_FALSE(has("plan-dialog"));
}

TEST_F(DayPage, ReplanningProposesTheMissedCardAgainAndAppliesItAsOneUndoableBatch) {
  // The clock is set before the page opens. At 14:10 the card of 09:00 to 10:00 is over and not
  // done, which makes it missed.
  clockNow = QDateTime(today(), QTime(14, 10));
  openDay({{.id = "m", .start = at(9), .minutes = 60}});
  click("replan");
  waitUntil([&] { return has("proposal-dialog"); });
  QStringList texts;
  // findChildren follows the order of the children, so this checks the sequence of title, old
  // time, arrow and new time as well as the texts.
  for (QLabel* label : key(QStringLiteral("move-m"))->findChildren<QLabel*>()) texts << label->text();
  EXPECT_EQ(texts, (QStringList{"Kaart m", "09:00", "→", "14:15"}));
  EXPECT_EQ(text("confirm-proposal"), QStringLiteral("Herplannen"));
  click("confirm-proposal");
  waitUntil([&] { return !undos().isEmpty(); });
  EXPECT_EQ(undos().last().label(), QStringLiteral("Dag opnieuw gepland"));
  EXPECT_EQ(bodyTime(requests("PATCH", "/api/cards/m").front(), "startAt"), QDateTime(today(), QTime(14, 15)));
}

TEST_F(DayPage, InTheEveningTheDayClosesByMovingItsOpenCardsToTomorrow) {
  clockNow = QDateTime(today(), QTime(21, 30));
  // Only the open card may move. The done one must be missing from both the count and the
  // proposal.
  openDay({{.id = "open", .due = at(0)}, {.id = "done", .start = at(9), .minutes = 30, .done = true}});
  EXPECT_FALSE(shows("focus-empty"));
  EXPECT_EQ(text("closing-open"), QStringLiteral("1 kaart staat nog open."));
  click("close-day");
  waitUntil([&] { return has("proposal-dialog"); });
  EXPECT_TRUE(shows("postponed-open"));
  EXPECT_FALSE(has("postponed-done"));
  EXPECT_EQ(text("postponed-note"), QStringLiteral("Ze schuiven naar morgen, op dezelfde tijd."));
  click("confirm-proposal");
  waitUntil([&] { return !undos().isEmpty(); });
  EXPECT_EQ(undos().last().label(), QStringLiteral("1 kaart naar morgen"));
  EXPECT_EQ(bodyTime(requests("PATCH", "/api/cards/open").front(), "dueDate").date(), today().addDays(1));
}

TEST_F(DayPage, ReplanningWithNothingMissedSaysSoAndOpensNoDialog) {
  // The card still lies ahead of the clock, so nothing was missed and the answer is a message
  // instead of an empty proposal.
  openDay({{.id = "later", .start = at(15), .minutes = 60}});
  click("replan");
  waitForIdle();
  EXPECT_FALSE(has("proposal-dialog"));
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Er is niets om te herplannen."));
}

// The day column divides its height: the briefing at its own height up to 0.42 of it, the tray up
// to its limit, the timeline the rest. The tray stands below the column's scrolling part, so its
// header shows however low the window. Only when the rest is under two hours of the grid does the
// part above the tray scroll, with the timeline at five hours and the briefing's buttons whole and
// reachable (never shut in a sliver of the briefing).
TEST_F(DayPage, TheDayColumnDividesItsHeightAndTheTraysHeaderAlwaysShows) {
  // One window size with the fold to set and the expected outcome: scrolls says whether the
  // column's upper part must have a scroll range.
  struct Case {
    const char* name;
    QSize window;
    bool folded;
    bool scrolls;
  };
  const Case cases[] = {
      // A full day: the arc, a warning, a long briefing and an open tray.
      {"a large window", {1400, 900}, false, false},
      {"a large window, folded", {1400, 900}, true, false},
      {"a small window", {900, 700}, false, true},
      {"a small window, folded", {900, 700}, true, false},
      {"a narrow window", {480, 800}, false, true},
      {"a low window", {1000, 520}, false, true},
      {"a very low window, folded", {1000, 420}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer("GET", "/api/cards/upcoming", test::todayCards({{.id = "big", .start = at(9, 0, 2), .minutes = 800}}));
    std::vector<TodayCard> cards;
    // Fifteen cards of 90 minutes start an hour apart, so neighbours overlap and the timeline must
    // place blocks side by side while today is over full.
    for (int hour = 7; hour < 22; ++hour)
      cards.push_back({.id = "p" + std::to_string(hour), .start = at(hour), .minutes = 90});
    cards.push_back({.id = "late", .due = at(0, 0, -1)});
    cards.push_back({.id = "due", .due = at(0)});
    // Set for each case before opening, since the container outlives the page and would carry the
    // previous case's fold along.
    container.notifier(briefingFoldedProvider)->set(c.folded);
    serveDay(cards);
    open(c.window);
    // The two unplanned cards are few enough for the tray to open by itself, so its list takes its
    // height in the measurements.
    waitUntil([&] { return shows("overload-banner") && shows("tray-list"); });
    waitForIdle();

    auto* scroll = key<QScrollArea>(QStringLiteral("day-column-scroll"));
    QWidget* column = key(QStringLiteral("day-column"));
    QWidget* tray = key(QStringLiteral("tray"));
    const int h = key(QStringLiteral("day-area"))->height();
    // Rectangles relative to the column do not change when it scrolls. The tray is not inside the
    // column, so it is measured against the whole frame by onPage.
    const auto box = [&](QWidget* w) { return QRect(w->mapTo(column, QPoint(0, 0)), w->size()); };
    const auto onPage = [&](QWidget* w) { return QRect(w->mapTo(frame.get(), QPoint(0, 0)), w->size()); };
    QWidget* viewport = key<QAbstractScrollArea>(QStringLiteral("timeline-scroll"))->viewport();
    std::vector<std::pair<const char*, QRect>> parts;
    EXPECT_EQ(shows("day-arc"), !c.folded);
    if (shows("day-arc")) parts.emplace_back("arc", box(key(QStringLiteral("day-arc"))));
    parts.emplace_back("briefing", box(key(QStringLiteral("briefing-scroll"))));
    parts.emplace_back("timeline", box(viewport));
    // The parts are listed from top to bottom, so comparing each with those after it checks both
    // their order and that they do not cover one another.
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_TRUE(column->rect().contains(parts[i].second)) << parts[i].first;
      for (std::size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_LE(parts[i].second.bottom(), parts[j].second.top()) << parts[i].first << " over " << parts[j].first;
    }
    EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, c.scrolls);
    // The tray whole on the page, under the column, at most its share.
    EXPECT_TRUE(frame->rect().contains(onPage(tray)));
    EXPECT_GE(onPage(tray).top(), onPage(scroll).bottom() + 1);
    EXPECT_FALSE(key(QStringLiteral("tray-toggle"))->visibleRegion().isEmpty());
    // The tray's limit is 0.36 of the day area but at least 120 pixels: an area of 300 would give
    // 108, so 120 applies. The extra pixel allows for rounding.
    EXPECT_LE(tray->height(), std::max(int(0.36 * h), 120) + 1);
    if (c.scrolls) {
      // An hour of the grid is 56 pixels, so five hours are 280 here and the two hours below are
      // 112.
      EXPECT_GE(viewport->height(), 5 * 56);
    } else {
      // The briefing within its share and the timeline the rest, down to the column's end.
      EXPECT_GE(viewport->height(), 2 * 56);
      EXPECT_LE(key(QStringLiteral("briefing-scroll"))->height(), int(0.42 * h) + 1);
      EXPECT_EQ(box(key(QStringLiteral("day-timeline"))).bottom(), column->rect().bottom());
    }

    // The timeline's blocks stay inside its viewport, once the column shows it.
    scroll->ensureWidgetVisible(viewport, 0, 0);
    waitForIdle();
    const QRect inside(viewport->mapTo(frame.get(), QPoint(0, 0)), viewport->size());
    int shown = 0;
    for (TimelineBlock* block : view()->findChildren<TimelineBlock*>()) {
      // visibleRegion() is already clipped by the block's ancestors but is in the block's own
      // coordinates, so it is moved to the frame's before the comparison.
      const QRegion visible = block->visibleRegion();
      if (!block->isVisible() || visible.isEmpty()) continue;
      ++shown;
      const QRect seen = visible.boundingRect().translated(block->mapTo(frame.get(), QPoint(0, 0)));
      EXPECT_TRUE(inside.contains(seen)) << block->objectName().toStdString();
    }
    // Keeps the loop above from passing merely because it found no visible block.
    EXPECT_GT(shown, 0);

    // Each of the briefing's buttons is whole inside the briefing, and brought into view by
    // scrolling the column.
    auto* briefing = key<QScrollArea>(QStringLiteral("briefing-scroll"));
    for (const char* name : {"replan", "plan-focus", "briefing-fold"}) {
      QWidget* button = view()->findChild<QWidget*>(QString::fromUtf8(name));
      // Which buttons are there depends on the day and the fold, so an absent or hidden one is
      // passed over.
      if (!button || !button->isVisibleTo(view())) continue;
      SCOPED_TRACE(name);
      // When the column scrolls, the briefing has its full height and no scroll range of its own,
      // so the column must bring the button into view. Otherwise the column stands still and the
      // briefing scrolls.
      if (c.scrolls) EXPECT_EQ(briefing->verticalScrollBar()->maximum(), 0);
      if (c.scrolls) scroll->ensureWidgetVisible(button, 0, 0);
      if (!c.scrolls) briefing->ensureWidgetVisible(button, 0, 0);
      waitForIdle();
      // This rectangle hides the fixture's at() for the rest of the loop body.
      const QRect at(button->mapTo(frame.get(), QPoint(0, 0)), button->size());
      const QRect inBriefing(briefing->viewport()->mapTo(frame.get(), QPoint(0, 0)), briefing->viewport()->size());
      const QRect onColumn(scroll->viewport()->mapTo(frame.get(), QPoint(0, 0)), scroll->viewport()->size());
      EXPECT_TRUE(onColumn.contains(at));
      EXPECT_TRUE(inBriefing.contains(at));
      EXPECT_FALSE(button->visibleRegion().isEmpty());
    }

    // Closes this case's page so that the next one opens afresh at its own window size.
    frame.reset();
  }
}

// Pixels that paint events asked each widget (by key) to paint.
class DayPaints final : public QObject {
public:
  std::map<QString, long> pixels;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
        pixels[watched->objectName()] += long(r.width()) * r.height();
    }
    // Returning false passes the event on; true would keep the widgets from painting at all.
    return false;
  }
};

// A minute on a full day repaints what changed: the sun's square, the now line's strip and the
// texts that name the time left, never the whole arc for every frame of the sun's glide, nor the
// strips and pills that say the same as before.
TEST_F(DayPage, AMinutePaintsOnlyWhatMoved) {
  std::vector<TodayCard> cards;
  for (int hour = 7; hour < 22; hour += 2)
    cards.push_back({.id = "p" + std::to_string(hour), .start = at(hour), .minutes = 60});
  cards.push_back({.id = "done", .start = at(8), .minutes = 30, .done = true});
  cards.push_back({.id = "due", .due = at(0)});
  const std::string day = today().toString(Qt::ISODate).toStdString();
  const std::string next = today().addDays(1).toString(Qt::ISODate).toStdString();
  answer("GET", "/api/calendars/events",
         R"([{"calendar_id":"k1","color":"#3c8ce0","uid":"u1","title":"Studiedag","start":")" + day + R"(","end":")" +
             next +
             R"(","all_day":true},{"calendar_id":"k1","color":"#3c8ce0","uid":"u2","title":"Overleg","start":")" +
             utcOf(today(), QTime(13, 0)) + R"(","end":")" + utcOf(today(), QTime(14, 30)) + R"(","all_day":false}])");
  answer("GET", "/api/cards/upcoming", test::todayCards({{.id = "big", .start = at(9, 0, 2), .minutes = 800}}));
  openDay(cards);
  ASSERT_TRUE(shows("overload-banner"));
  ASSERT_TRUE(shows("all-day-k1-u1"));
  // The column scrolled to the timeline's now line.
  key<QScrollArea>(QStringLiteral("day-column-scroll"))->ensureWidgetVisible(key(QStringLiteral("now-line")));
  test::ManualAnimationClock clock;
  // Lets animations take their time while the manual clock drives them. The two seconds that
  // follow let those begun by opening finish before counting starts.
  motion::setDurationScale(1);
  clock.advanceBy(2000ms);
  waitForIdle();

  DayPaints paints;
  qApp->installEventFilter(&paints);
  clockNow = clockNow.addSecs(60);
  timers.advance(60s);
  waitForIdle();
  // Fifty steps of 16 ms cover 800 ms of the glide. Events are processed after each step so that
  // its paints are delivered and counted separately and not merged into one.
  for (int frame = 0; frame < 50; ++frame) {
    clock.advanceBy(16ms);
    QCoreApplication::processEvents();
  }
  waitForIdle();
  qApp->removeEventFilter(&paints);
  // The duration scale is global, so it is put back to 0 before the checks and does not reach
  // later tests.
  motion::setDurationScale(0);

  QWidget* canvas = key(QStringLiteral("day-arc-canvas"));
  const long arc = long(canvas->width()) * canvas->height();
  EXPECT_GT(paints.pixels[QStringLiteral("day-arc-canvas")], 0);  // the sun moved
  // The sum over all the frames must stay under a quarter of one full canvas. Repainting the whole
  // arc just once would already break this.
  EXPECT_LT(paints.pixels[QStringLiteral("day-arc-canvas")], arc / 4);
  EXPECT_GT(paints.pixels[QStringLiteral("now-line")], 0);
  for (const char* still : {"overload-banner", "all-day-k1-u1", "briefing-fold", "day-summary", "tray"})
    EXPECT_EQ(paints.pixels[QString::fromLatin1(still)], 0) << still;
}

// A refresh that brings back the day as it is shown paints nothing.
TEST_F(DayPage, ARefreshOfAnUnchangedDayPaintsNothing) {
  openDay({{.id = "p9", .start = at(9), .minutes = 60}, {.id = "due", .due = at(0)}});
  waitForIdle();
  // Counts GET requests of any path, as a refresh fetches more than the cards.
  const auto fetches = [this] {
    int count = 0;
    for (const auto& request : server.requests()) count += request.method == "GET";
    return count;
  };
  const int before = fetches();
  DayPaints paints;
  qApp->installEventFilter(&paints);
  // clockNow is left as it is, so the minute tick finds the same time and a paint could only come
  // from the refresh.
  timers.advance(60s);  // the refresh's tick; the clock stays within the minute
  waitForIdle();
  QCoreApplication::processEvents();
  qApp->removeEventFilter(&paints);
  // Painting nothing proves something only if a refresh took place, so this must hold before the
  // pixels are summed.
  ASSERT_GT(fetches(), before);  // the day and its events were fetched again
  long painted = 0;
  // Sums over widgets of any name, so a repaint in an unnamed one fails the test too.
  for (const auto& [name, pixels] : paints.pixels) painted += pixels;
  EXPECT_EQ(painted, 0);
}

}  // namespace
}  // namespace quorvel
