/*
 * Pins down the Dutch texts about calendars: how long ago one was fetched and when an event takes
 * place, followed by the dialog that shows an event. The first two tests call the text functions
 * directly with fixed times at the edges where the wording changes. The last one opens the dialog
 * in a frame and reads its labels. Expected local times are those of Amsterdam, so the tests need
 * the process to run in that zone.
 */
#include "tests/screens/settings/settings_fixture.h"

#include "app/screens/common/event_details.h"
#include "app/screens/common/event_when_text.h"
#include "app/screens/linked_calendars/ago_text.h"

namespace quorvel {
namespace {

TEST(AgoText, CountsWholeMinutesThenHoursThenShowsTheDate) {
  const QDateTime fetched(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
  struct Case {
    qint64 seconds;
    const char* text;
  };
  // Units are cut off, not rounded: 59 minutes and 59 seconds is still 59 min, and 86399 seconds
  // is still 23 u. From 86400 seconds, a full day, the date of fetching appears. A negative age,
  // when the clock reads earlier than the fetch, counts as just now.
  for (const Case& c : {Case{-3600, "zojuist"}, Case{0, "zojuist"}, Case{59, "zojuist"}, Case{60, "1 min geleden"},
                        Case{59 * 60 + 59, "59 min geleden"}, Case{3600, "1 u geleden"},
                        Case{1439 * 60 + 59, "23 u geleden"}, Case{1440 * 60, "2 mrt."}, Case{40 * 86400, "2 mrt."}}) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(agoText(fetched, fetched.addSecs(c.seconds)), QString::fromUtf8(c.text));
  }
  // The date is the local one: 23:30 UTC is the next day in Amsterdam.
  const QDateTime late(QDate(2026, 3, 2), QTime(23, 30), Qt::UTC);
  EXPECT_EQ(agoText(late, late.addDays(3)), QStringLiteral("3 mrt."));
}

// Without a location the field holds no value at all, which is different from an empty text; the
// dialog test relies on this.
CalEvent event(bool allDay, QDateTime start, QDateTime end, std::optional<QString> location = std::nullopt) {
  return CalEvent({.calendarId = QStringLiteral("c1"),
                   .calendarName = QStringLiteral("Werk"),
                   .title = QStringLiteral("Overleg"),
                   .location = std::move(location),
                   .allDay = allDay,
                   .start = std::move(start),
                   .end = std::move(end)});
}

QDateTime local(int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 3, day), QTime(hour, minute)); }

TEST(EventWhen, TimedAndAllDayEventsAtTheirBoundaries) {
  struct Case {
    const char* name;
    CalEvent shown;
    const char* text;
  };
  // The end of an all-day event is the first day after it: from the 2nd to the 5th reads as the
  // 2nd to the 4th. If start and end are equal, the start day is shown and not the day before. A
  // timed event ending at 00:00 does name the next day, so both dates are written out.
  const Case cases[] = {
      {"one day", event(false, local(2, 10), local(2, 11, 30)), "maandag 2 maart · 10:00 – 11:30"},
      {"to midnight", event(false, local(2, 22), local(3, 0)), "maandag 2 maart 22:00 – dinsdag 3 maart 00:00"},
      {"over days", event(false, local(2, 9), local(4, 17)), "maandag 2 maart 09:00 – woensdag 4 maart 17:00"},
      {"all day, one", event(true, local(2, 0), local(3, 0)), "Hele dag · maandag 2 maart"},
      {"all day, three", event(true, local(2, 0), local(5, 0)), "Hele dag · maandag 2 maart tot woensdag 4 maart"},
      {"all day, empty end", event(true, local(2, 0), local(2, 0)), "Hele dag · maandag 2 maart"},
      // Held in UTC: shown in local time (Amsterdam is an hour ahead in March).
      {"utc",
       event(false, QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC),
             QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC)),
       "maandag 2 maart · 10:00 – 11:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(eventWhenText(c.shown), QString::fromUtf8(c.text));
  }
}

using EventDetails = test::SettingsTest;

TEST_F(EventDetails, ShowsTitleWhenWhereAndCalendarAsPlainText) {
  openFrame();
  const QString link = QStringLiteral("<a href=\"https://example.org\">https://example.org/kamer</a>");
  CalEvent withPlace = CalEvent({.calendarName = QStringLiteral("<b>Werk</b>"),
                                 .title = QStringLiteral("<i>Overleg</i>"),
                                 .location = link,
                                 .start = local(2, 10),
                                 .end = local(2, 11)});
  // The task is detached and not awaited, because the test itself has to press the close button
  // later on.
  detach(showEventDetails(*context, withPlace));
  QCoreApplication::processEvents();
  EXPECT_EQ(text(QStringLiteral("event-title")), QStringLiteral("<i>Overleg</i>"));
  EXPECT_EQ(text(QStringLiteral("event-when")), QStringLiteral("maandag 2 maart · 10:00 – 11:00"));
  EXPECT_EQ(text(QStringLiteral("event-where")), link);
  EXPECT_EQ(text(QStringLiteral("event-calendar")), QStringLiteral("<b>Werk</b>"));
  for (const char* name : {"event-title", "event-when", "event-where", "event-calendar"}) {
    auto* label = key<QLabel>(QString::fromUtf8(name));
    // A QLabel left on its automatic format would render these tags. Plain text shows names and
    // places from a calendar exactly as they were received.
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
    EXPECT_FALSE(label->openExternalLinks()) << name;
  }
  click(QStringLiteral("event-close"));
  test::flushDeletes();
  // Only the empty page from openFrame is left.
  EXPECT_EQ(routeCount(), 1);

  detach(showEventDetails(*context, event(false, local(2, 10), local(2, 11))));
  QCoreApplication::processEvents();
  EXPECT_TRUE(shown(QStringLiteral("event-when")));
  // Without a location the row is not created, which is stricter than being hidden.
  EXPECT_FALSE(has(QStringLiteral("event-where")));
  EXPECT_TRUE(shown(QStringLiteral("event-calendar")));
}

}  // namespace
}  // namespace quorvel
