/*
 * Tests the dialog for linked calendars against scripted answers of the test server, and the
 * function that turns a calendar's colour text into a colour. A dialog test scripts the list,
 * opens the dialog, waits until a widget found by its key is shown and then acts on it with clicks
 * and keys. Outcomes are read from the widgets, the message bar, the recorded requests and the
 * calendars provider. An answer or a hold has to be in place before the action that sends its
 * request.
 */
#include "tests/screens/settings/settings_fixture.h"

#include "app/screens/linked_calendars/calendars_dialog.h"
#include "app/state/calendars_provider.h"
#include "app/theme/calendar_color.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/switch.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/text_field.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace quorvel {
namespace {

using test::calendarJson;
using test::calendarsJson;

class CalendarsDialog : public test::SettingsTest {
protected:
  // The list's answer is scripted first, because the dialog asks for it once it is shown. The
  // dialog's task is detached so that the test can go on while the dialog is open. One turn of the
  // loop does not promise that the list is in: callers wait for a row or for the empty text
  // themselves.
  void open(const std::string& calendars) {
    answer("GET", "/api/calendars", calendars);
    openFrame();
    detach(showCalendarsDialog(*context));
    QCoreApplication::processEvents();
  }
  // Waits for the last row only. calendarsJson numbers its calendars from c1, so waitForRows(5)
  // waits for calendar-c5; the count has to match the list given to open().
  void waitForRows(int count) {
    test::waitUntil([&] { return shown(QStringLiteral("calendar-c%1").arg(count)); });
  }
  // Adds to what the field already holds, since keys are typed at the cursor and nothing is
  // cleared first.
  void type(const QString& text) {
    QLineEdit* line = key<TextField>(QStringLiteral("calendar-url"))->lineEdit();
    line->setFocus();
    QTest::keyClicks(line, text);
  }
  QString status(const QString& id) { return text(QStringLiteral("calendar-status-") + id); }
};

TEST_F(CalendarsDialog, NoCalendarsShowTheInvitationAndTheAddArea) {
  open("[]");
  test::waitUntil([&] { return shown(QStringLiteral("calendars-empty")); });
  EXPECT_EQ(text(QStringLiteral("calendars-title")), QStringLiteral("Agenda's"));
  EXPECT_TRUE(text(QStringLiteral("calendars-empty")).startsWith(QStringLiteral("Koppel je Google-, Outlook-")));
  EXPECT_TRUE(shown(QStringLiteral("calendar-url")));
  EXPECT_TRUE(shown(QStringLiteral("calendar-add")));
  EXPECT_FALSE(shown(QStringLiteral("calendars-full")));
  EXPECT_FALSE(shown(QStringLiteral("calendar-error")));
  EXPECT_FALSE(shown(QStringLiteral("calendars-loading")));
}

TEST_F(CalendarsDialog, WhileTheListLoadsTheSpinnerStandsAloneAndAFailedLoadReadsAsEmpty) {
  // The hold keeps the list's answer back until release(), so the loading state is looked at while
  // the load cannot have ended.
  auto gate = hold("GET", "/api/calendars");
  answer("GET", "/api/calendars", R"({"error":"kapot"})", 500);
  // open() is no use here: it would script a list of its own over the 500 set above.
  openFrame();
  detach(showCalendarsDialog(*context));
  test::waitUntil([&] { return gate->reached(); });
  EXPECT_TRUE(shown(QStringLiteral("calendars-loading")));
  EXPECT_FALSE(shown(QStringLiteral("calendars-empty")));
  gate->release();
  test::waitUntil([&] { return shown(QStringLiteral("calendars-empty")); });
  EXPECT_FALSE(shown(QStringLiteral("calendars-loading")));
  EXPECT_TRUE(shown(QStringLiteral("calendar-url")));
}

TEST_F(CalendarsDialog, ThreeCalendarsAreRowsInTheHoldersOrderWithTheirControls) {
  // The order given differs from both plain sortings: by id the rows would read a, b, c and by
  // name c, a, b. Only a dialog that leaves the order alone passes the checks on the places below.
  open("[" + calendarJson("b", "Werk") + "," + calendarJson("a", "Thuis") + "," + calendarJson("c", "Club") + "]");
  test::waitUntil([&] { return shown(QStringLiteral("calendar-c")); });
  // The rows are shown before their layout has run; on a busy machine the wait can end in between.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // y() counts from the parent widget, so these numbers can be compared only while the rows share
  // one parent.
  const int yB = key(QStringLiteral("calendar-b"))->y();
  const int yA = key(QStringLiteral("calendar-a"))->y();
  const int yC = key(QStringLiteral("calendar-c"))->y();
  EXPECT_LT(yB, yA);
  EXPECT_LT(yA, yC);
  EXPECT_EQ(key<ElidedLabel>(QStringLiteral("calendar-name-b"))->text(), QStringLiteral("Werk"));
  EXPECT_TRUE(key<Switch>(QStringLiteral("calendar-switch-a"))->isChecked());
  EXPECT_EQ(key(QStringLiteral("calendar-refresh-a"))->toolTip(), QStringLiteral("Nu verversen"));
  EXPECT_EQ(key(QStringLiteral("calendar-remove-a"))->toolTip(), QStringLiteral("Loskoppelen"));
  EXPECT_FALSE(shown(QStringLiteral("calendar-busy-a")));
  EXPECT_TRUE(shown(QStringLiteral("calendar-add")));
  // The dialog grows with its rows while the window has room.
  test::waitUntil(
      [&] { return !key<QScrollArea>(QStringLiteral("calendars-scroll"))->verticalScrollBar()->isVisible(); });
  EXPECT_FALSE(shown(QStringLiteral("calendars-empty")));
}

TEST_F(CalendarsDialog, AtFiveTheAddAreaGivesWayToTheMaximumAndUnlinkingOneBringsItBack) {
  open(calendarsJson(5));
  waitForRows(5);
  EXPECT_TRUE(shown(QStringLiteral("calendars-full")));
  EXPECT_EQ(text(QStringLiteral("calendars-full")), QStringLiteral("Je hebt het maximum van vijf agenda's bereikt."));
  EXPECT_FALSE(shown(QStringLiteral("calendar-url")));
  EXPECT_FALSE(shown(QStringLiteral("calendar-add")));

  // Scripted ahead of the click on the row, though the request leaves only after confirm-ok.
  answer("DELETE", "/api/calendars/c3", "{}");
  click(QStringLiteral("calendar-remove-c3"));
  ASSERT_TRUE(topIs(QStringLiteral("confirm-dialog")));
  EXPECT_EQ(text(QStringLiteral("confirm-title")), QStringLiteral("Agenda 3 loskoppelen?"));
  EXPECT_EQ(text(QStringLiteral("confirm-body")),
            QStringLiteral("De afspraken verdwijnen uit Quorvel. In je eigen agenda verandert niets."));
  // Not busy while the question is open.
  EXPECT_TRUE(shown(QStringLiteral("calendar-remove-c3")));
  click(QStringLiteral("confirm-ok"));
  // The row counts as gone when it is hidden or no longer exists, as a widget waiting for its
  // deferred delete can still be found. flushDeletes() then finishes such deletes before the rest
  // is read.
  test::waitUntil([&] { return !has(QStringLiteral("calendar-c3")) || !shown(QStringLiteral("calendar-c3")); });
  test::flushDeletes();
  EXPECT_EQ(requestsOf("DELETE", "/api/calendars/c3").size(), 1u);
  EXPECT_FALSE(shown(QStringLiteral("calendars-full")));
  EXPECT_TRUE(shown(QStringLiteral("calendar-url")));
  EXPECT_TRUE(shown(QStringLiteral("calendar-add")));
}

TEST_F(CalendarsDialog, UnlinkingRunsOnlyOnTheConfirmButton) {
  open(calendarsJson(1));
  waitForRows(1);
  // Both rounds ask about the same row, so the second one also shows that a question turned down
  // can be asked again.
  for (const bool dismiss : {false, true}) {
    SCOPED_TRACE(dismiss ? "tap outside" : "Annuleren");
    click(QStringLiteral("calendar-remove-c1"));
    ASSERT_TRUE(topIs(QStringLiteral("confirm-dialog")));
    if (dismiss) {
      tapOutside();
    } else {
      click(QStringLiteral("confirm-cancel"));
      test::flushDeletes();
    }
    EXPECT_TRUE(topIs(QStringLiteral("calendars-dialog")));
    EXPECT_TRUE(shown(QStringLiteral("calendar-remove-c1")));
  }
  EXPECT_TRUE(requestsOf("DELETE", "/api/calendars/c1").empty());
}

TEST_F(CalendarsDialog, ALinkOfSpacesSendsNothingAndAPaddedOneIsSentTrimmedAndAdded) {
  open("[]");
  test::waitUntil([&] { return shown(QStringLiteral("calendars-empty")); });
  type(QStringLiteral("    "));
  // Both ways to submit are tried on the spaces, first the button and then Enter.
  click(QStringLiteral("calendar-add"));
  QTest::keyClick(key<TextField>(QStringLiteral("calendar-url"))->lineEdit(), Qt::Key_Return);
  // Gives a request that should not exist the time to be recorded. Checked at once, the list could
  // be empty merely because nothing had run yet.
  waitForIdle();
  EXPECT_TRUE(requestsOf("POST", "/api/calendars").empty());

  answer("POST", "/api/calendars", calendarJson("n1", "Nieuw"));
  auto gate = hold("POST", "/api/calendars");
  // The field is not cleared by the test, so spaces left from the first part stand before the link
  // and two more stand behind it. The body checked below must have neither.
  type(QStringLiteral("webcal://agenda.example.org/a.ics  "));
  QTest::keyClick(key<TextField>(QStringLiteral("calendar-url"))->lineEdit(), Qt::Key_Return);
  test::waitUntil([&] { return gate->reached(); });
  // One add at a time: neither the button nor Enter starts another.
  EXPECT_TRUE(key<Button>(QStringLiteral("calendar-add"))->isBusy());
  QTest::keyClick(key<TextField>(QStringLiteral("calendar-url"))->lineEdit(), Qt::Key_Return);
  gate->release();
  test::waitUntil([&] { return shown(QStringLiteral("calendar-n1")); });
  const auto posts = requestsOf("POST", "/api/calendars");
  // Stops the test when the count is off, because posts[0] is read next. Enter was pressed twice
  // and only the first press may have sent something.
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body, R"({"url":"webcal://agenda.example.org/a.ics"})");
  EXPECT_EQ(key<TextField>(QStringLiteral("calendar-url"))->text(), QString());
  EXPECT_FALSE(key<Button>(QStringLiteral("calendar-add"))->isBusy());
  EXPECT_FALSE(shown(QStringLiteral("calendars-empty")));
}

TEST_F(CalendarsDialog, AFailedAddShowsTheTextForTheServersCodeAndKeepsTheLink) {
  open("[]");
  test::waitUntil([&] { return shown(QStringLiteral("calendars-empty")); });
  struct Case {
    int status;
    const char* body;
    const char* shown;
  };
  // The text follows the error code and not the status: three answers with 400 give three
  // different texts. A code the dialog does not know and a body that is not JSON both end in the
  // general one.
  const Case cases[] = {
      {400, R"({"error":"invalid-url"})", "Dit is geen geldige agenda-link. Hij begint met https:// of webcal://."},
      {400, R"({"error":"too-many-calendars"})", "Je hebt al vijf agenda's gekoppeld."},
      {400, R"({"error":"iets-nieuws"})", "Het koppelen is niet gelukt."},
      {500, "kapot", "Het koppelen is niet gelukt."},
  };
  type(QStringLiteral("https://x.example/a.ics"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    answer("POST", "/api/calendars", c.body, c.status);
    // Requests pile up over the cases, so each case counts on from the number before its own
    // click.
    const size_t before = requestsOf("POST", "/api/calendars").size();
    click(QStringLiteral("calendar-add"));
    test::waitUntil([&] { return requestsOf("POST", "/api/calendars").size() == before + 1; });
    // The server records the request before its answer is back in the dialog, so the error line is
    // read only once the button is no longer busy.
    test::waitUntil([&] { return !key<Button>(QStringLiteral("calendar-add"))->isBusy(); });
    EXPECT_TRUE(shown(QStringLiteral("calendar-error")));
    EXPECT_EQ(text(QStringLiteral("calendar-error")), QString::fromUtf8(c.shown));
    EXPECT_EQ(key<TextField>(QStringLiteral("calendar-url"))->text(), QStringLiteral("https://x.example/a.ics"));
  }
  // The next add clears the text while it runs.
  auto gate = hold("POST", "/api/calendars");
  click(QStringLiteral("calendar-add"));
  test::waitUntil([&] { return gate->reached(); });
  EXPECT_FALSE(shown(QStringLiteral("calendar-error")));
}

TEST_F(CalendarsDialog, AFailedSwitchShowsItsMessageAndFlipsBack) {
  open(calendarsJson(2));
  waitForRows(2);
  answer("PATCH", "/api/calendars/c1", R"({"error":"kapot"})", 500);
  auto gate = hold("PATCH", "/api/calendars/c1");
  click(QStringLiteral("calendar-switch-c1"));
  test::waitUntil([&] { return gate->reached(); });
  EXPECT_TRUE(shown(QStringLiteral("calendar-busy-c1")));
  EXPECT_FALSE(shown(QStringLiteral("calendar-switch-c1")));
  // Another calendar stays usable meanwhile.
  EXPECT_TRUE(shown(QStringLiteral("calendar-switch-c2")));
  // The provider already says off while the request is still held: the change is made first and
  // taken back when the server refuses it.
  EXPECT_FALSE(container.read(calendarsProvider).currentValueOrNone()->first().enabled());
  // What the bar shows meanwhile stays; the failure waits its turn behind it.
  frame->messages().showMessage({.text = QStringLiteral("Kaart gearchiveerd")});
  gate->release();
  test::waitUntil([&] { return shown(QStringLiteral("calendar-switch-c1")); });
  EXPECT_TRUE(key<Switch>(QStringLiteral("calendar-switch-c1"))->isChecked());
  EXPECT_FALSE(shown(QStringLiteral("calendar-busy-c1")));
  // The message can come later than the switch's return, so it is awaited separately. One is
  // waiting because the bar still shows the text put there above.
  test::waitUntil([&] { return frame->messages().waitingCount() == 1; });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Kaart gearchiveerd"));
  frame->messages().dismissCurrent();
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Dat is niet gelukt."));
  EXPECT_EQ(requestsOf("PATCH", "/api/calendars/c1")[0].body, R"({"enabled":false})");
}

TEST_F(CalendarsDialog, FetchingNowReplacesTheRowsStatus) {
  open(calendarsJson(1));
  waitForRows(1);
  // Without a fetched_at the line holds the host alone, which is also the text the wait below
  // watches for a change.
  EXPECT_EQ(status(QStringLiteral("c1")), QStringLiteral("agenda.example.org"));
  answer("POST", "/api/calendars/c1/refresh",
         calendarJson("c1", "Agenda 1", R"(,"fetched_at":"2026-03-02T09:55:00Z")"));
  click(QStringLiteral("calendar-refresh-c1"));
  test::waitUntil([&] { return status(QStringLiteral("c1")) != QStringLiteral("agenda.example.org"); });
  // Fetched at 09:55 UTC and five minutes old: the clock the dialog reads stands around 10:00 UTC
  // on that day, whatever the real time is. The two hours since 08:00 in the next test rest on the
  // same clock.
  EXPECT_EQ(status(QStringLiteral("c1")), QStringLiteral("agenda.example.org · bijgewerkt 5 min geleden"));
  EXPECT_FALSE(frame->messages().hasMessage());
}

TEST_F(CalendarsDialog, TheStatusLineShowsTheHostTheFetchOrTheServersErrorInItsColour) {
  // One row for each kind of status: never fetched, fetched, and fetched with an error. The last
  // has both a time and an error, so it shows that the error takes the place of the host and the
  // time.
  open("[" + calendarJson("a", "Nooit") + "," +
       calendarJson("b", "Vers", R"(,"fetched_at":"2026-03-02T08:00:00Z","color":"#2255aa")") + "," +
       calendarJson("c", "Kapot", R"(,"fetched_at":"2026-03-02T08:00:00Z","error":"not-calendar","color":"rood")") +
       "]");
  test::waitUntil([&] { return shown(QStringLiteral("calendar-c")); });
  EXPECT_EQ(status(QStringLiteral("a")), QStringLiteral("agenda.example.org"));
  EXPECT_EQ(status(QStringLiteral("b")), QStringLiteral("agenda.example.org · bijgewerkt 2 u geleden"));
  EXPECT_EQ(status(QStringLiteral("c")),
            QStringLiteral("Op dit adres staat geen agenda. Heb je de iCal-link gekopieerd?"));
  EXPECT_EQ(key<PlainLabel>(QStringLiteral("calendar-status-c"))->tone(), Tone::danger);
  EXPECT_EQ(key<PlainLabel>(QStringLiteral("calendar-status-b"))->tone(), Tone::muted);
}

TEST(CalendarColor, OnlyHashAndSixHexDigitsGiveTheirOwnColour) {
  const QColor fallback(0x8a, 0x81, 0x78);
  struct Case {
    const char* text;
    QColor shown;
  };
  // Most refused texts miss the form by one thing: too few digits, no hash, two digits too many, a
  // g among the digits, a space in front. QColor's own reading would be too wide, as it accepts
  // #25a and takes the first pair of #2255aa80 as the alpha.
  for (const Case& c : {Case{"#2255aa", QColor(0x22, 0x55, 0xaa)}, Case{"#2255AA", QColor(0x22, 0x55, 0xaa)},
                        Case{"#25a", fallback}, Case{"2255aa", fallback}, Case{"#2255aa80", fallback},
                        Case{"#22g5aa", fallback}, Case{"", fallback}, Case{" #2255aa", fallback}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(calendarColorOf(QString::fromUtf8(c.text)), c.shown);
    EXPECT_EQ(calendarColorOf(QString::fromUtf8(c.text)).alpha(), 255);
  }
}

}  // namespace
}  // namespace quorvel
